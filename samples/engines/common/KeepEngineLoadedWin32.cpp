#include <windows.h>

#include "samples/engines/common/KeepEngineLoaded.h"

namespace vxa::samples {

void KeepEngineLoaded() noexcept {
  HMODULE pinned = nullptr;
  // Failure leaves the engine as it was: unloadable.
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_PIN,
                     reinterpret_cast<LPCWSTR>(&KeepEngineLoaded), &pinned);
}

}  // namespace vxa::samples
