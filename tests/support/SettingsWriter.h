#ifndef VXA_TESTS_SUPPORT_SETTINGSWRITER_H_
#define VXA_TESTS_SUPPORT_SETTINGSWRITER_H_

// The tests write the settings through the same writer as the settings tool.

#include "toolkit/settings/SettingsWriter.h"

namespace vxa::testing {

using vxa::tools::DeleteKeyTree;
using vxa::tools::DeleteValue;
using vxa::tools::WriteBinaryValue;
using vxa::tools::WriteDwordValue;
using vxa::tools::WriteStringValue;
#ifndef _WIN32
using vxa::tools::KeyFolder;
#endif

}  // namespace vxa::testing

#endif  // VXA_TESTS_SUPPORT_SETTINGSWRITER_H_
