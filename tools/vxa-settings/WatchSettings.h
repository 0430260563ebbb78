#ifndef VXA_TOOLS_VXA_SETTINGS_WATCHSETTINGS_H_
#define VXA_TOOLS_VXA_SETTINGS_WATCHSETTINGS_H_

namespace vxa::tools {

// Prints the settings, then a line for each change, through the change
// notification the library uses, until interrupted (exit code 0) or the key
// cannot be followed (an error line, exit code 1).
int WatchSettings();

}  // namespace vxa::tools

#endif  // VXA_TOOLS_VXA_SETTINGS_WATCHSETTINGS_H_
