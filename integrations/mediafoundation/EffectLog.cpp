/*
 * Formats one error line in a stack buffer for OutputDebugStringA; snprintf cuts a text that is
 * too long, its newline included, and still terminates it.
 */
#include "integrations/mediafoundation/EffectLog.h"

#include <windows.h>

#include <cstdio>

namespace vxa::mf {

void LogEffectError(const char* what, unsigned long code) noexcept {
  char line[512];
  std::snprintf(line, sizeof line, "[VXAVideoEffect][ERROR] %s (%lu)\n", what, code);
  OutputDebugStringA(line);
}

void LogEffectLine(const char* message) noexcept {
  char line[1024];
  std::snprintf(line, sizeof line, "[VXAVideoEffect][ERROR] %s\n", message);
  OutputDebugStringA(line);
}

}  // namespace vxa::mf
