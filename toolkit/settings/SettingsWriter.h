#ifndef VXA_TOOLKIT_SETTINGS_SETTINGSWRITER_H_
#define VXA_TOOLKIT_SETTINGS_SETTINGSWRITER_H_

// Writes the machine-wide settings the library reads, as an administrator
// would: the registry under HKEY_LOCAL_MACHINE on Windows, the settings folder
// tree elsewhere (below VXA_SETTINGS_ROOT from the environment when it is set
// and not empty, else the build's default, as the library does). Key paths
// are backslash-separated below the machine root, e.g.
// u"SOFTWARE\\Vellmar\\VXASolution". Key and value names are ASCII.
// A failure throws std::runtime_error with a one-line reason.

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::tools {

// Each creates the key (and its parents) when missing and replaces the value
// whole, so a reader never sees part of it.
void WriteDwordValue(const std::u16string& key, const std::u16string& name, uint32_t value);
void WriteBinaryValue(const std::u16string& key, const std::u16string& name,
                      const std::vector<uint8_t>& bytes);
// UTF-16 text; |withTerminator| stores the closing zero code unit too.
void WriteStringValue(const std::u16string& key, const std::u16string& name,
                      const std::u16string& text, bool withTerminator);
// Creates the key (and its parents) when missing; new keys are readable by
// every user whatever the caller's umask, since hosts run as other users.
void CreateKey(const std::u16string& key);
// Missing values and keys are not an error.
void DeleteValue(const std::u16string& key, const std::u16string& name);
void DeleteKeyTree(const std::u16string& key);

#ifndef _WIN32
// The folder that stands for |key|.
std::string KeyFolder(const std::u16string& key);
#endif

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SETTINGS_SETTINGSWRITER_H_
