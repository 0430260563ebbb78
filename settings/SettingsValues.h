#ifndef VXA_SETTINGS_SETTINGSVALUES_H_
#define VXA_SETTINGS_SETTINGSVALUES_H_

#include <array>
#include <cstdint>

#include "settings/SettingsContract.h"

namespace vxa {

// The three colour components of "Color", from bits 16-23, 8-15 and 0-7;
// bits 24-31 are ignored.
std::array<uint16_t, 3> SplitColor(uint32_t color);

// Reads a 4-byte value; 0 when the key or value is missing or the value does
// not fit 4 bytes. A shorter value fills the low bytes.
uint32_t ReadDwordSetting(const char16_t* keyPath, const char16_t* name);

// Reads a text value of at most |capacity| bytes into |buffer| and returns its
// byte size as read; 0 when the key or value is missing, the value is larger
// than |capacity| or the read fails. |buffer| is cleared first, so on every
// path it holds the bytes read and zeros after them.
uint32_t ReadTextSetting(const char16_t* keyPath, const char16_t* name, void* buffer,
                         uint32_t capacity);

}  // namespace vxa

#endif  // VXA_SETTINGS_SETTINGSVALUES_H_
