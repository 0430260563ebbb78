#ifndef VXA_TOOLS_VXA_SETTINGS_WATCHSETTINGS_H_
#define VXA_TOOLS_VXA_SETTINGS_WATCHSETTINGS_H_

namespace vxa::tools {

// Prints the settings, then a line for each change the library's settings
// watcher sees, until interrupted (exit code 0) or the settings cannot be
// read (an error line, exit code 1). A missing key at the start is an
// error; one deleted later is waited for, as the library waits for it.
int WatchSettings();

}  // namespace vxa::tools

#endif  // VXA_TOOLS_VXA_SETTINGS_WATCHSETTINGS_H_
