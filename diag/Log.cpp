#include "diag/Log.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "platform/Platform.h"

namespace vxa {
namespace {
constexpr char kErrorPrefix[] = "[VXASolution][ERROR]";
}  // namespace

void LogError(const char* format, ...) {
  char line[kLogLineBytes] = {};
  constexpr size_t kPrefixLength = sizeof(kErrorPrefix) - 1;
  std::memcpy(line, kErrorPrefix, kPrefixLength);
  // The caller's format is used as it came rather than appended to the prefix
  // first, so a cut can never split a conversion in two.
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line + kPrefixLength, sizeof(line) - kPrefixLength, format, arguments);
  va_end(arguments);
  platform::WriteDebugLine(line);
}

}  // namespace vxa
