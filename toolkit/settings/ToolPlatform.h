#ifndef VXA_TOOLKIT_SETTINGS_TOOLPLATFORM_H_
#define VXA_TOOLKIT_SETTINGS_TOOLPLATFORM_H_

// What the tool needs from the system beyond the library's platform layer.

#include <string>
#include <vector>

namespace vxa::tools {

// The command-line arguments after the program name, in UTF-8.
std::vector<std::string> CommandLineArguments(int argc, char** argv);

// Has |callback| run, on a thread of its own, when the user interrupts the
// tool (Ctrl+C, SIGINT, SIGTERM). Call before starting other threads.
void CallOnInterrupt(void (*callback)());

// Writes UTF-8 |text| to standard output and flushes it.
void PrintLine(const std::string& text);

// A path argument as the user gave it: UTF-8 checked strictly on Linux; on
// Windows the wide command line's units exactly, lone surrogates included.
bool ArgumentAsPath(const std::string& argument, std::u16string* path);

// Held while a "set" reads and rewrites the settings, so changes made by two
// tools at once are both kept: a named mutex on Windows, flock on the
// settings key's folder elsewhere (made first, readable by all).
class SettingsChangeLock {
 public:
  SettingsChangeLock() = default;
  SettingsChangeLock(const SettingsChangeLock&) = delete;
  SettingsChangeLock& operator=(const SettingsChangeLock&) = delete;
  ~SettingsChangeLock();
  // Waits for the lock; false with a one-line |error|.
  bool Acquire(std::string* error);

 private:
#if defined(_WIN32)
  void* handle_ = nullptr;  // The mutex.
#else
  int descriptor_ = -1;  // The locked folder.
#endif
};

#if defined(_WIN32)
// The mutex's name, also taken by tests that hold the lock.
inline constexpr wchar_t kSettingsChangeMutexName[] = L"Global\\VXASolutionSettingsChange";
#endif

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SETTINGS_TOOLPLATFORM_H_
