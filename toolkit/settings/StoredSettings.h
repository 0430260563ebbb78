#ifndef VXA_TOOLKIT_SETTINGS_STOREDSETTINGS_H_
#define VXA_TOOLKIT_SETTINGS_STOREDSETTINGS_H_

// The stored settings read as the library reads them (a missing key or value
// is 0 or no path, a value too large is missing), except that any other
// failure is reported: the tool must never show zeros it did not read, nor
// write back bits it could not read.

#include <cstdint>
#include <string>

#include "toolkit/settings/SettingsCommands.h"

namespace vxa::tools {

// False with a one-line |error| naming the value and the error number.
bool ReadStoredSettings(SettingsView* view, std::string* error);
bool ReadStoredSolution(uint32_t* solution, std::string* error);

// "store: <where the settings key is>", and " (missing: ...)" when it is not
// there: the library then reads every value as 0.
std::string DescribeStore();

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SETTINGS_STOREDSETTINGS_H_
