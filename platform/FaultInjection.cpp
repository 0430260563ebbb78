// The failures a test asked for, one code per operation; compiled only into
// the test variant of the library.
#include "platform/FaultInjection.h"

#include <atomic>
#include <cstddef>

namespace vxa::platform {
namespace {

std::atomic<ErrorCode> g_injectedCodes[static_cast<size_t>(Operation::kCount)];

}  // namespace

bool InjectedFailure(Operation operation, ErrorCode* error) noexcept {
  const ErrorCode code = g_injectedCodes[static_cast<size_t>(operation)].load();
  if (code == 0) return false;
  *error = code;
  return true;
}

void InjectFailure(Operation operation, ErrorCode code) noexcept {
  if (operation >= Operation::kCount) return;
  g_injectedCodes[static_cast<size_t>(operation)].store(code);
}

}  // namespace vxa::platform
