#include "settings/ApplySettings.h"

#include "diag/Log.h"
#include "engines/GuardedCall.h"
#include "settings/SettingsValues.h"

namespace vxa {
namespace {

void StartFramingEngine(SolutionState& state) {
  FramingEngine* const engine = state.framingEngine;
  const FrameFormat format = state.format;
  if (GuardedEngineCall(state.calls.framingStart,
                        [&] { engine->Start(format.width, format.height); })) {
    state.framingState = 1;
    state.framingStartFormat = format;
  }
}

// The engine counts as stopped even when its Stop throws: its feature is off,
// and no frame may reach it again.
void StopFramingEngine(SolutionState& state) {
  FramingEngine* const engine = state.framingEngine;
  GuardedEngineCall(state.calls.framingStop, [&] { engine->Stop(); });
  state.framingState = 0;
}

bool StartBackgroundEngine(SolutionState& state) {
  BackgroundEngine* const engine = state.backgroundEngine;
  const FrameFormat format = state.format;
  if (!GuardedEngineCall(state.calls.backgroundStart, [&] {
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
  GuardedEngineCall(state.calls.backgroundStop, [&] { engine->Stop(); });
  state.backgroundState = 0;
}

// One line naming the host's format and what it cannot be used for.
void LogFormatProblem(const FrameFormat& format, const char* outcome, const char* problem) {
  char fourcc[11];
  FourccText(format.fourcc, fourcc);
  LogError("[jxv] SetFormat(%u, %u, %u, %s) %s: %s", format.width, format.height, format.stride,
           fourcc, outcome, problem);
}

// Logs once when framing becomes wanted with a format its engine cannot take.
void NoteFramingHeldBack(SolutionState& state, bool heldBack) {
  if (heldBack && !state.framingHeldBack) {
    LogFormatProblem(state.format, "framing held off", CheckFrameFormat(state.format).problem);
  }
  state.framingHeldBack = heldBack;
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

  // What the format lets run: nothing with a refused one, and no framing
  // with padded NV12 rows.
  const int32_t framingRuns =
      framingWanted != 0 && state.formatFit == FormatFit::kEveryEngine ? 1 : 0;
  const int32_t backgroundRuns =
      backgroundWanted != 0 && state.formatFit != FormatFit::kNoEngine ? 1 : 0;
  NoteFramingHeldBack(state, framingWanted != 0 && state.formatFit == FormatFit::kBackgroundOnly);

  if (framingRuns != state.framingState) {
    if (framingRuns == 0) {
      StopFramingEngine(state);
    } else if (state.framingEngine != nullptr) {
      StartFramingEngine(state);
    }
  }

  if (backgroundRuns != state.backgroundState) {
    if (backgroundRuns == 0) {
      StopBackgroundEngine(state);
    } else if (state.backgroundEngine != nullptr && StartBackgroundEngine(state)) {
      ApplyBackgroundMode(state, wanted.backgroundMode);
    }
  } else if (backgroundRuns != 0) {
    ApplyBackgroundMode(state, wanted.backgroundMode);
  }
}

void ApplyFormat(SolutionState& state, const FrameFormat& format) noexcept {
  const FormatCheck check = CheckFrameFormat(format);
  if (check.fit == FormatFit::kNoEngine) LogFormatProblem(format, "refused", check.problem);
  // A new format that still holds framing back is reported again.
  if (format != state.format) state.framingHeldBack = false;
  state.format = format;
  state.formatFit = check.fit;
  // The framing engine is given the width and height only.
  if (state.framingState == 1 &&
      (check.fit != FormatFit::kEveryEngine || state.framingStartFormat.width != format.width ||
       state.framingStartFormat.height != format.height)) {
    StopFramingEngine(state);
  }
  // The background engine sizes its frames at Start and its Process carries
  // no size: frames of another format would overrun its buffers.
  if (state.backgroundState == 1 &&
      (check.fit == FormatFit::kNoEngine || state.backgroundStartFormat != format)) {
    StopBackgroundEngine(state);
  }
  ApplySettings(state);
}

void ApplyBackgroundMode(SolutionState& state, uint32_t mode) noexcept {
  state.backgroundMode = mode;
  BackgroundEngine* const engine = state.backgroundEngine;
  if (mode == kBackgroundEffect) {
    GuardedEngineCall(state.calls.backgroundSetBackground,
                      [&] { engine->SetBackground(kBackgroundEffect, nullptr, 0); });
  } else if (mode == kBackgroundColor) {
    state.color = ReadDwordSetting(kBackgroundKeyPath, kColorValue);
    const std::array<uint16_t, 3> components = SplitColor(state.color);
    GuardedEngineCall(state.calls.backgroundSetBackground, [&] {
      engine->SetBackground(kBackgroundColor, components.data(),
                            static_cast<uint32_t>(components.size()));
    });
  } else {
    state.imagePathBytes =
        ReadTextSetting(kBackgroundKeyPath, kImagePathValue, state.imagePath, kImagePathBytes);
    GuardedEngineCall(state.calls.backgroundSetBackground, [&] {
      engine->SetBackground(kBackgroundImage, state.imagePath, state.imagePathBytes);
    });
  }
}

}  // namespace vxa
