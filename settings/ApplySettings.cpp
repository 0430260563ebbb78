#include "settings/ApplySettings.h"

#include "diag/Log.h"
#include "engines/GuardedCall.h"
#include "settings/SettingsValues.h"

namespace vxa {
namespace {

void StartFramingEngine(SolutionState& state) {
  FramingEngine* const engine = state.framingEngine;
  const FrameFormat format = state.format;
  if (GuardedEngineCall(kFramingEngineName, "Start",
                        [&] { engine->Start(format.width, format.height); })) {
    state.framingState = 1;
    state.framingStartFormat = format;
  }
}

// The engine counts as stopped even when its Stop throws: its feature is off,
// and no frame may reach it again.
void StopFramingEngine(SolutionState& state) {
  FramingEngine* const engine = state.framingEngine;
  GuardedEngineCall(kFramingEngineName, "Stop", [&] { engine->Stop(); });
  state.framingState = 0;
}

bool StartBackgroundEngine(SolutionState& state) {
  BackgroundEngine* const engine = state.backgroundEngine;
  const FrameFormat format = state.format;
  if (!GuardedEngineCall(kBackgroundEngineName, "Start", [&] {
        engine->Start(format.width, format.height, format.stride, format.fourcc,
                      FrameBytes(format.width, format.height, format.stride, format.fourcc));
      })) {
    return false;
  }
  state.backgroundState = 1;
  state.backgroundStartFormat = format;
  return true;
}

void StopBackgroundEngine(SolutionState& state) {
  BackgroundEngine* const engine = state.backgroundEngine;
  GuardedEngineCall(kBackgroundEngineName, "Stop", [&] { engine->Stop(); });
  state.backgroundState = 0;
}

}  // namespace

void ApplySettings(SolutionState& state) noexcept {
  state.solutionBits = ReadDwordSetting(kSettingsKeyPath, kSolutionValue);
  const FeatureSelection wanted = DecodeSolutionBits(state.solutionBits);
  const int32_t framingWanted = wanted.framingWanted ? 1 : 0;
  const int32_t backgroundWanted = wanted.backgroundMode != kBackgroundOff ? 1 : 0;
  LogTrace("[jxv] pre - Orvex: %s, Brevane: %s", StateText(state.framingState),
           StateText(state.backgroundState));
  LogTrace("[jxv] cur - Orvex: %s, Brevane: %s", StateText(framingWanted),
           StateText(backgroundWanted));

  if (framingWanted != state.framingState) {
    if (framingWanted == 0) {
      StopFramingEngine(state);
    } else if (state.framingEngine != nullptr) {
      StartFramingEngine(state);
    }
  }

  if (backgroundWanted != state.backgroundState) {
    if (backgroundWanted == 0) {
      StopBackgroundEngine(state);
    } else if (state.backgroundEngine != nullptr && StartBackgroundEngine(state)) {
      ApplyBackgroundMode(state, wanted.backgroundMode);
    }
  } else if (backgroundWanted != 0) {
    ApplyBackgroundMode(state, wanted.backgroundMode);
  }
}

void ApplyFormat(SolutionState& state, const FrameFormat& format) noexcept {
  state.format = format;
  // The framing engine is given the width and height only.
  if (state.framingState == 1 && (state.framingStartFormat.width != format.width ||
                                  state.framingStartFormat.height != format.height)) {
    StopFramingEngine(state);
  }
  // The background engine sizes its frames at Start and its Process carries
  // no size: frames of another format would overrun its buffers.
  if (state.backgroundState == 1 && state.backgroundStartFormat != format) {
    StopBackgroundEngine(state);
  }
  ApplySettings(state);
}

void ApplyBackgroundMode(SolutionState& state, uint32_t mode) noexcept {
  state.backgroundMode = mode;
  BackgroundEngine* const engine = state.backgroundEngine;
  if (mode == kBackgroundEffect) {
    GuardedEngineCall(kBackgroundEngineName, "SetBackground",
                      [&] { engine->SetBackground(kBackgroundEffect, nullptr, 0); });
  } else if (mode == kBackgroundColor) {
    state.color = ReadDwordSetting(kBackgroundKeyPath, kColorValue);
    const std::array<uint16_t, 3> components = SplitColor(state.color);
    GuardedEngineCall(kBackgroundEngineName, "SetBackground", [&] {
      engine->SetBackground(kBackgroundColor, components.data(),
                            static_cast<uint32_t>(components.size()));
    });
  } else {
    state.imagePathBytes =
        ReadTextSetting(kBackgroundKeyPath, kImagePathValue, state.imagePath, kImagePathBytes);
    GuardedEngineCall(kBackgroundEngineName, "SetBackground", [&] {
      engine->SetBackground(kBackgroundImage, state.imagePath, state.imagePathBytes);
    });
  }
}

}  // namespace vxa
