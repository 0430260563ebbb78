// The test variant's one extra export: a test makes a platform operation fail
// with a chosen code (0 clears it). The product library never contains it.
#include <cstdint>

#include "platform/FaultInjection.h"

#if defined(_WIN32)
#define VXA_TEST_EXPORT extern "C" __declspec(dllexport)
#else
#define VXA_TEST_EXPORT extern "C" __attribute__((visibility("default")))
#endif

VXA_TEST_EXPORT void vxaTestInjectFailure(uint32_t operation, uint32_t code) {
  vxa::platform::InjectFailure(static_cast<vxa::platform::Operation>(operation), code);
}
