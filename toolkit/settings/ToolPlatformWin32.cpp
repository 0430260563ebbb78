#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <cstdio>

#include "toolkit/settings/SettingsCommands.h"
#include "toolkit/settings/ToolPlatform.h"
#include "toolkit/text/TextConversion.h"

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

// Every unit kept, a lone surrogate too, so a path is stored as it was given.
std::string Utf8FromWide(const wchar_t* text) {
  std::u16string units;
  for (; *text != L'\0'; ++text) units.push_back(static_cast<char16_t>(*text));
  return Utf8FromUtf16(units, /*loneSurrogates=*/true);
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

bool ArgumentAsPath(const std::string& argument, std::u16string* path) {
  return Utf16FromUtf8(argument, path, true);
}

SettingsChangeLock::~SettingsChangeLock() {
  if (handle_ == nullptr) return;
  ReleaseMutex(handle_);
  CloseHandle(handle_);
}

bool SettingsChangeLock::Acquire(std::string* error) {
  HANDLE mutex = CreateMutexW(nullptr, FALSE, kSettingsChangeMutexName);
  if (mutex == nullptr) {
    *error = "cannot create the settings change lock (" + std::to_string(GetLastError()) + ")";
    return false;
  }
  // WAIT_ABANDONED: a tool that held it ended; its write was whole or not made.
  const DWORD waited = WaitForSingleObject(mutex, INFINITE);
  if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
    *error = "cannot take the settings change lock (" + std::to_string(GetLastError()) + ")";
    CloseHandle(mutex);
    return false;
  }
  handle_ = mutex;
  return true;
}

}  // namespace vxa::tools
