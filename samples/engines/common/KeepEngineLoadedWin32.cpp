#include "samples/engines/common/KeepEngineLoaded.h"
#include "samples/engines/common/ThisModule.h"

namespace vxa::samples {

// Failure leaves the engine as it was: unloadable.
void KeepEngineLoaded() noexcept { PinThisModule(); }

}  // namespace vxa::samples
