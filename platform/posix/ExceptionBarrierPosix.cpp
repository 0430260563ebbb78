// Every toolchain here throws through the same Itanium unwinder, so one
// catch (...) stops them all.
#include "platform/ExceptionBarrier.h"

namespace vxa::platform {

bool CallStoppingExceptions(BarrierFunction function, void* context) noexcept {
  try {
    function(context);
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace vxa::platform
