#ifndef VXA_TESTS_SETTINGS_TYPEDVALUEWRITER_H_
#define VXA_TESTS_SETTINGS_TYPEDVALUEWRITER_H_

// Registry values of any type, for the cases only the registry can hold.

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::testing {

// |type| is a registry value type (REG_SZ, REG_QWORD, ...); the key is made
// when missing and the value replaced whole.
void WriteTypedValue(const std::u16string& key, const std::u16string& name, uint32_t type,
                     const std::vector<uint8_t>& bytes);

}  // namespace vxa::testing

#endif  // VXA_TESTS_SETTINGS_TYPEDVALUEWRITER_H_
