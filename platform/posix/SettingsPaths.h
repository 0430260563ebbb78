#ifndef VXA_PLATFORM_POSIX_SETTINGSPATHS_H_
#define VXA_PLATFORM_POSIX_SETTINGSPATHS_H_

// Where the folder store keeps keys and values, and how registry names become
// file names.

#include <string>

namespace vxa::platform {

// The build's default root is kept in the library file right after this
// label, so that a host loading the library can read from the file which
// store it uses (the OBS filter loads only a library whose store it writes).
#define VXA_SETTINGS_ROOT_LABEL "VXASolution settings root: "
inline constexpr char kSettingsRootLabel[] = VXA_SETTINGS_ROOT_LABEL;

// The folder that stands for HKEY_LOCAL_MACHINE: the VXA_SETTINGS_ROOT
// environment variable when it is set and not empty, else the build's
// default. Read once per process, so a running host never changes stores.
// Null when the variable is too long to be a folder name.
const char* SettingsRoot() noexcept;

// The folder of key |path| (backslash-separated below the root); empty
// components are skipped. False for a path no folder below the root can stand
// for. May throw std::bad_alloc.
bool KeyFolderPath(const char16_t* path, std::string* folder);

// The file of value |name|. The unnamed default value and names beginning
// with '.', which writers use for unfinished files, are never values.
// May throw std::bad_alloc.
bool ValueFileName(const char16_t* name, std::string* file);

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_SETTINGSPATHS_H_
