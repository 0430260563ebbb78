#ifndef VXA_PLATFORM_FAULTINJECTION_H_
#define VXA_PLATFORM_FAULTINJECTION_H_

// A seam through which a test build makes one platform operation fail with a
// chosen error number. Product builds compile every check to "no failure".
//
//   ErrorCode error = 0;
//   if (InjectedFailure(Operation::kCreateEvent, &error)) return nullptr;

#include <cstdint>

#include "platform/Platform.h"

namespace vxa::platform {

enum class Operation : uint32_t {
  kModulePath,
  kLoadLibrary,
  kFindEntryPoint,
  kCreateEvent,
  kStartThread,
  kOpenKey,
  kArmNotification,
  kWait,
  kReadChanges,  // The folder store's monitor reading its change reports.
  kCount,
};

#if defined(VXA_FAULT_INJECTION)
// True, with *error set, when a test asked for |operation| to fail.
bool InjectedFailure(Operation operation, ErrorCode* error) noexcept;
// Makes every later |operation| fail with |code| until it is called again
// with 0. Test builds export it as vxaTestInjectFailure(operation, code).
void InjectFailure(Operation operation, ErrorCode code) noexcept;
#else
constexpr bool InjectedFailure(Operation /*operation*/, ErrorCode* /*error*/) noexcept {
  return false;
}
#endif

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_FAULTINJECTION_H_
