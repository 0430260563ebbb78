#include "settings/SettingsValues.h"

#include <cstring>

#include "platform/Platform.h"

namespace vxa {

std::array<uint16_t, 3> SplitColor(uint32_t color) {
  return {static_cast<uint16_t>((color >> 16) & 0xFF), static_cast<uint16_t>((color >> 8) & 0xFF),
          static_cast<uint16_t>(color & 0xFF)};
}

uint32_t ReadDwordSetting(const char16_t* keyPath, const char16_t* name) {
  platform::SettingsKeyHandle opened = nullptr;
  if (platform::OpenSettingsKey(keyPath, &opened) != 0) return 0;
  platform::UniqueSettingsKey key(opened);
  uint32_t value = 0;
  uint32_t size = sizeof(value);
  // A longer value does not fit and leaves the buffer undefined: count it as missing.
  if (platform::QuerySettingsValue(key.get(), name, &value, &size) != 0) return 0;
  return value;
}

uint32_t ReadTextSetting(const char16_t* keyPath, const char16_t* name, void* buffer,
                         uint32_t capacity) {
  // Nothing of an earlier or a failed read may stay behind the new bytes.
  std::memset(buffer, 0, capacity);
  platform::SettingsKeyHandle opened = nullptr;
  if (platform::OpenSettingsKey(keyPath, &opened) != 0) return 0;
  platform::UniqueSettingsKey key(opened);
  uint32_t size = 0;
  if (platform::QuerySettingsValue(key.get(), name, nullptr, &size) != 0 || size > capacity) {
    return 0;
  }
  // The value may change between the two calls: trust only what the read says.
  const uint32_t room = size;
  if (platform::QuerySettingsValue(key.get(), name, buffer, &size) != 0 || size > room) {
    std::memset(buffer, 0, capacity);
    return 0;
  }
  // Only the bytes the read reports count, whatever else it wrote.
  std::memset(static_cast<char*>(buffer) + size, 0, capacity - size);
  return size;
}

}  // namespace vxa
