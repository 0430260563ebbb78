/*
 * Fetches the solution bits first, because the background mode decoded from them decides which one
 * further value, colour or image path, is read; any other mode leaves both at their zero defaults.
 */
#include "settings/SettingsSnapshot.h"

#include "settings/SettingsValues.h"

namespace vxa {

SettingsSnapshot ReadSettingsSnapshot() noexcept {
  SettingsSnapshot snapshot;
  snapshot.solution = ReadDwordSetting(kSettingsKeyPath, kSolutionValue);
  const uint32_t mode = DecodeSolutionBits(snapshot.solution).backgroundMode;
  if (mode == kBackgroundColor) {
    snapshot.color = ReadDwordSetting(kBackgroundKeyPath, kColorValue);
  } else if (mode == kBackgroundImage) {
    snapshot.imagePathBytes =
        ReadTextSetting(kBackgroundKeyPath, kImagePathValue, snapshot.imagePath, kImagePathBytes);
  }
  return snapshot;
}

}  // namespace vxa
