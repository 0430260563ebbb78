#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

#include "tools/common/TextConversion.h"
#include "tools/vxa-settings/ToolPlatform.h"

namespace vxa::tools {
namespace {

void (*interruptCallback)() = nullptr;

BOOL WINAPI OnConsoleControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  if (interruptCallback != nullptr) interruptCallback();
  return TRUE;
}

}  // namespace

// The wide command line, so a path in any script survives the ANSI code page.
std::vector<std::string> CommandLineArguments(int /*argc*/, char** /*argv*/) {
  std::vector<std::string> arguments;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return arguments;
  for (int i = 1; i < count; ++i) arguments.push_back(Utf8FromWide(wide[i]));
  LocalFree(wide);
  return arguments;
}

void CallOnInterrupt(void (*callback)()) {
  interruptCallback = callback;
  SetConsoleCtrlHandler(OnConsoleControl, TRUE);
}

void PrintLine(const std::string& text) {
  std::fputs(text.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

}  // namespace vxa::tools
