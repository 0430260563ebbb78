#ifndef VXA_PLATFORM_WIN32_SETTINGSROOTKEY_H_
#define VXA_PLATFORM_WIN32_SETTINGSROOTKEY_H_

// The registry key that the settings paths are relative to: what the
// library reads and what the host-side writers write.

#include <windows.h>

namespace vxa::platform {

// HKEY_LOCAL_MACHINE. A build with its tests (VXA_SETTINGS_TEST_ROOT) gives
// each test program a tree of its own instead when the environment names one
// (VXA_SETTINGS_TEST_ROOT=<name>: HKEY_LOCAL_MACHINE\SOFTWARE\VXASolution
// test stores\<name>), as the folder store does with VXA_SETTINGS_ROOT: the
// registry is the whole Wine prefix's, and programs kept apart run side by
// side. Read once; a tree that cannot be made leaves HKEY_LOCAL_MACHINE.
HKEY SettingsRootKey() noexcept;

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_WIN32_SETTINGSROOTKEY_H_
