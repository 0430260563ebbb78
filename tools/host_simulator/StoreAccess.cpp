#include "tools/host_simulator/StoreAccess.h"

#include <exception>

#include "settings/SettingsValues.h"
#include "tools/common/SettingsWriter.h"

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

}  // namespace vxa::simulator
