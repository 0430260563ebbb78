#include "tools/host_simulator/StoreAccess.h"

#include <exception>

#include "platform/Platform.h"
#include "tools/common/SettingsWriter.h"

namespace vxa::simulator {
namespace {

const char16_t kSettingsKey[] = u"SOFTWARE\\Vellmar\\VXASolution";
const char16_t kBackgroundKey[] = u"SOFTWARE\\Vellmar\\VXASolution\\Brevane";

}  // namespace

bool StoreSolution(uint32_t solution, std::string* error) {
  try {
    tools::WriteDwordValue(kSettingsKey, u"Solution", solution);
    return true;
  } catch (const std::exception& e) {
    *error = std::string("cannot write the settings: ") + e.what();
    return false;
  }
}

bool StoreBackgroundData(uint32_t colour, const std::u16string& imagePath, std::string* error) {
  try {
    tools::WriteDwordValue(kBackgroundKey, u"Color", colour);
    tools::WriteStringValue(kBackgroundKey, u"ImagePath", imagePath, true);
    return true;
  } catch (const std::exception& e) {
    *error = std::string("cannot write the settings: ") + e.what();
    return false;
  }
}

uint32_t ReadStoredSolution() {
  platform::SettingsKeyHandle opened = nullptr;
  if (platform::OpenSettingsKey(kSettingsKey, &opened) != 0) return 0;
  platform::UniqueSettingsKey key(opened);
  uint32_t value = 0;
  uint32_t size = sizeof(value);
  if (platform::QuerySettingsValue(key.get(), u"Solution", &value, &size) != 0) return 0;
  return value;
}

}  // namespace vxa::simulator
