/*
 * Writes the simulator's settings, reads them back, and saves and restores what a run overwrites.
 * The Store functions turn an exception from the writers into false and an error line, so callers
 * need no try block. SavedSettings copies the raw bytes of three values when constructed, so it
 * must be made before the first Store call.
 */
#include "tools/host_simulator/StoreAccess.h"

#include <exception>

#include "platform/Platform.h"
#include "settings/SettingsContract.h"
#include "settings/SettingsValues.h"
#include "toolkit/settings/SettingsWriter.h"

namespace vxa::simulator {
bool StoreSolution(uint32_t solution, std::string* error) {
  try {
    tools::WriteDwordValue(kSettingsKeyPath, kSolutionValue, solution);
    return true;
  } catch (const std::exception& e) {
    *error = std::string("cannot write the settings: ") + e.what();
    return false;
  }
}

// The two writes are separate: when the path fails, the colour has already changed.
bool StoreBackgroundData(uint32_t colour, const std::u16string& imagePath, std::string* error) {
  try {
    tools::WriteDwordValue(kBackgroundKeyPath, kColorValue, colour);
    tools::WriteStringValue(kBackgroundKeyPath, kImagePathValue, imagePath, true);
    return true;
  } catch (const std::exception& e) {
    *error = std::string("cannot write the settings: ") + e.what();
    return false;
  }
}

uint32_t ReadStoredSolution() { return ReadDwordSetting(kSettingsKeyPath, kSolutionValue); }

uint32_t ReadStoredColour() {
  // The mask drops the top byte, so a stored 0xFF008C8C reads as 0x008C8C.
  return ReadDwordSetting(kBackgroundKeyPath, kColorValue) & 0xFFFFFFU;
}

namespace {

struct ValueName {
  const char16_t* key;
  const char16_t* name;
};
constexpr ValueName kSolution = {kSettingsKeyPath, kSolutionValue};
constexpr ValueName kColor = {kBackgroundKeyPath, kColorValue};
constexpr ValueName kImagePath = {kBackgroundKeyPath, kImagePathValue};

// A template because SavedSettings::Value is private: these free functions can't name it, but can
// deduce it.
template <typename Value>
void ReadRaw(const ValueName& which, Value* value) {
  platform::SettingsKeyHandle opened = nullptr;
  if (platform::OpenSettingsKey(which.key, &opened) != 0) return;
  platform::UniqueSettingsKey key(opened);
  uint32_t size = 0;
  // The first query, without a buffer, gets the size; the second fills the bytes, and the last
  // resize follows the size it reports.
  if (platform::QuerySettingsValue(key.get(), which.name, nullptr, &size) != 0) return;
  value->bytes.resize(size);
  if (platform::QuerySettingsValue(key.get(), which.name, value->bytes.data(), &size) != 0) return;
  value->bytes.resize(size);
  value->present = true;
}

// Written back with the type it is read as: a DWORD, UTF-16 text, or bytes.
template <typename Value>
void WriteRaw(const ValueName& which, const Value& value) {
  if (!value.present) {
    tools::DeleteValue(which.key, which.name);
  } else if (which.name != kImagePathValue && value.bytes.size() == 4) {
    // Lowest byte first: 8C 8C 00 00 gives 0x00008C8C.
    tools::WriteDwordValue(which.key, which.name,
                           static_cast<uint32_t>(value.bytes[0]) | value.bytes[1] << 8 |
                               value.bytes[2] << 16 | static_cast<uint32_t>(value.bytes[3]) << 24);
  } else if (which.name == kImagePathValue && value.bytes.size() % 2 == 0) {
    std::u16string units;
    for (size_t i = 0; i < value.bytes.size(); i += 2) {
      units.push_back(static_cast<char16_t>(value.bytes[i] | value.bytes[i + 1] << 8));
    }
    // The units still hold any terminator that was stored, so none is asked for here.
    tools::WriteStringValue(which.key, which.name, units, false);
  } else {
    tools::WriteBinaryValue(which.key, which.name, value.bytes);
  }
}

}  // namespace

SavedSettings::SavedSettings() {
  ReadRaw(kSolution, &solution_);
  ReadRaw(kColor, &color_);
  ReadRaw(kImagePath, &imagePath_);
}

SavedSettings::~SavedSettings() {
  std::string ignored;
  if (!restored_) Restore(&ignored);
}

bool SavedSettings::Restore(std::string* error) {
  // Set before the writes, so the destructor does not try again after a failed Restore.
  restored_ = true;
  try {
    // "Solution" last: the library acts on it, and by then its data is back.
    WriteRaw(kImagePath, imagePath_);
    WriteRaw(kColor, color_);
    WriteRaw(kSolution, solution_);
    return true;
  } catch (const std::exception& e) {
    *error = std::string("cannot restore the settings: ") + e.what();
    return false;
  }
}

}  // namespace vxa::simulator
