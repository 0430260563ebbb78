#include "samples/engines/common/KeepEngineLoaded.h"

namespace vxa::samples {

// The C library's threads give everything back when a library is unloaded.
void KeepEngineLoaded() noexcept {}

}  // namespace vxa::samples
