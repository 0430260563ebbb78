#include "settings/ApplySettings.h"

#include "diag/Log.h"
#include "settings/SettingsValues.h"

namespace vxa {

void ApplySettings(SolutionState& state) {
  state.solutionBits = ReadDwordSetting(kSettingsKeyPath, u"Solution");
  const FeatureSelection wanted = DecodeSolutionBits(state.solutionBits);
  const int32_t framingWanted = wanted.framingWanted ? 1 : 0;
  const int32_t backgroundWanted = wanted.backgroundMode != kBackgroundOff ? 1 : 0;
  LogTrace("[jxv] pre - Orvex: %s, Brevane: %s", StateText(state.framingState),
           StateText(state.backgroundState));
  LogTrace("[jxv] cur - Orvex: %s, Brevane: %s", StateText(framingWanted),
           StateText(backgroundWanted));

  if (framingWanted != state.framingState) {
    if (framingWanted == 0) {
      state.framingEngine->Stop();
      state.framingState = 0;
    } else if (state.framingEngine != nullptr) {
      state.framingEngine->Start(state.width, state.height);
      state.framingState = 1;
    }
  }

  if (backgroundWanted != state.backgroundState) {
    if (backgroundWanted == 0) {
      state.backgroundEngine->Stop();
      state.backgroundState = 0;
    } else if (state.backgroundEngine != nullptr) {
      state.backgroundEngine->Start(
          state.width, state.height, state.stride, state.fourcc,
          FrameBytes(state.width, state.height, state.stride, state.fourcc));
      state.backgroundState = 1;
      ApplyBackgroundMode(state, wanted.backgroundMode);
    }
  } else if (backgroundWanted != 0) {
    ApplyBackgroundMode(state, wanted.backgroundMode);
  }
}

void ApplyBackgroundMode(SolutionState& state, uint32_t mode) {
  state.backgroundMode = mode;
  BackgroundEngine* engine = state.backgroundEngine;
  if (mode == kBackgroundEffect) {
    engine->SetBackground(kBackgroundEffect, nullptr, 0);
  } else if (mode == kBackgroundColor) {
    state.color = ReadDwordSetting(kBackgroundKeyPath, u"Color");
    const std::array<uint16_t, 3> components = SplitColor(state.color);
    engine->SetBackground(kBackgroundColor, components.data(),
                          static_cast<uint32_t>(components.size()));
  } else {
    state.imagePathBytes =
        ReadTextSetting(kBackgroundKeyPath, u"ImagePath", state.imagePath, kImagePathBytes);
    engine->SetBackground(kBackgroundImage, state.imagePath, state.imagePathBytes);
  }
}

}  // namespace vxa
