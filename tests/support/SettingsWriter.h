#ifndef VXA_TESTS_SUPPORT_SETTINGSWRITER_H_
#define VXA_TESTS_SUPPORT_SETTINGSWRITER_H_

// Writes the machine-wide settings the library reads, as an administrator
// would: the registry on Windows, the settings folder tree elsewhere.
// Key paths are backslash-separated below the machine root, e.g.
// u"SOFTWARE\\Vellmar\\VXASolution".

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::testing {

// Each creates the key (and its parents) when missing and replaces the value
// whole, so a reader never sees part of it.
void WriteDwordValue(const std::u16string& key, const std::u16string& name, uint32_t value);
void WriteBinaryValue(const std::u16string& key, const std::u16string& name,
                      const std::vector<uint8_t>& bytes);
// UTF-16 text; |withTerminator| stores the closing zero code unit too.
void WriteStringValue(const std::u16string& key, const std::u16string& name,
                      const std::u16string& text, bool withTerminator);
// Missing values and keys are not an error.
void DeleteValue(const std::u16string& key, const std::u16string& name);
void DeleteKeyTree(const std::u16string& key);

}  // namespace vxa::testing

#endif  // VXA_TESTS_SUPPORT_SETTINGSWRITER_H_
