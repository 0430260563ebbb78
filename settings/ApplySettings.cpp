#include "settings/ApplySettings.h"

#include <cstring>

#include "diag/Log.h"
#include "engines/GuardedCall.h"
#include "settings/SettingsValues.h"

namespace vxa {
namespace {

// Passes the data of |settings|' background mode to the started engine. The
// image path is copied into the state, which outlives the call.
void ApplyBackgroundMode(SolutionState& state, const SettingsSnapshot& settings) {
  BackgroundEngine* const engine = state.backgroundEngine;
  const uint32_t mode = DecodeSolutionBits(settings.solution).backgroundMode;
  if (mode == kBackgroundEffect) {
    GuardedEngineCall(state.calls.backgroundSetBackground,
                      [&] { engine->SetBackground(kBackgroundEffect, nullptr, 0); });
  } else if (mode == kBackgroundColor) {
    const std::array<uint16_t, 3> components = SplitColor(settings.color);
    GuardedEngineCall(state.calls.backgroundSetBackground, [&] {
      engine->SetBackground(kBackgroundColor, components.data(),
                            static_cast<uint32_t>(components.size()));
    });
  } else {
    static_assert(sizeof state.imagePath > sizeof settings.imagePath, "room for a terminator");
    std::memcpy(state.imagePath, settings.imagePath, sizeof settings.imagePath);
    const uint32_t pathBytes = settings.imagePathBytes;
    GuardedEngineCall(state.calls.backgroundSetBackground,
                      [&] { engine->SetBackground(kBackgroundImage, state.imagePath, pathBytes); });
  }
}

void StartFramingEngine(SolutionState& state) {
  FramingEngine* const engine = state.framingEngine;
  const FrameFormat format = state.format;
  if (GuardedEngineCall(state.calls.framingStart,
                        [&] { engine->Start(format.width, format.height); })) {
    state.framingState = EngineState::kOn;
    state.framingStartFormat = format;
  }
}

// The engine counts as stopped even when its Stop throws: its feature is off,
// and no frame may reach it again.
void StopFramingEngine(SolutionState& state) {
  FramingEngine* const engine = state.framingEngine;
  GuardedEngineCall(state.calls.framingStop, [&] { engine->Stop(); });
  state.framingState = EngineState::kOff;
}

bool StartBackgroundEngine(SolutionState& state) {
  BackgroundEngine* const engine = state.backgroundEngine;
  const FrameFormat format = state.format;
  if (!GuardedEngineCall(state.calls.backgroundStart, [&] {
        engine->Start(format.width, format.height, format.stride, format.fourcc,
                      FrameBytes(format));
      })) {
    return false;
  }
  state.backgroundState = EngineState::kOn;
  state.backgroundStartFormat = format;
  return true;
}

void StopBackgroundEngine(SolutionState& state) {
  BackgroundEngine* const engine = state.backgroundEngine;
  GuardedEngineCall(state.calls.backgroundStop, [&] { engine->Stop(); });
  state.backgroundState = EngineState::kOff;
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

void ApplySettings(SolutionState& state, const SettingsSnapshot& settings) noexcept {
  const FeatureSelection wanted = DecodeSolutionBits(settings.solution);
  const bool framingWanted = wanted.framingWanted;
  const bool backgroundWanted = wanted.backgroundMode != kBackgroundOff;
  LogTrace("[jxv] pre - Orvex: %s, Brevane: %s", StateText(state.framingState),
           StateText(state.backgroundState));
  LogTrace("[jxv] cur - Orvex: %s, Brevane: %s", StateText(EngineStateFor(framingWanted)),
           StateText(EngineStateFor(backgroundWanted)));

  // What the format lets run: nothing with a refused one, and no framing
  // with padded NV12 rows.
  const EngineState framingRuns =
      EngineStateFor(framingWanted && state.formatFit == FormatFit::kEveryEngine);
  const EngineState backgroundRuns =
      EngineStateFor(backgroundWanted && state.formatFit != FormatFit::kNoEngine);
  NoteFramingHeldBack(state, framingWanted && state.formatFit == FormatFit::kBackgroundOnly);

  if (framingRuns != state.framingState) {
    if (framingRuns == EngineState::kOff) {
      StopFramingEngine(state);
    } else if (state.framingEngine != nullptr) {
      StartFramingEngine(state);
    }
  }

  if (backgroundRuns != state.backgroundState) {
    if (backgroundRuns == EngineState::kOff) {
      StopBackgroundEngine(state);
    } else if (state.backgroundEngine != nullptr && StartBackgroundEngine(state)) {
      ApplyBackgroundMode(state, settings);
    }
  } else if (backgroundRuns == EngineState::kOn) {
    ApplyBackgroundMode(state, settings);
  }
}

void ApplyFormat(SolutionState& state, const FrameFormat& format,
                 const SettingsSnapshot& settings) noexcept {
  const FormatCheck check = CheckFrameFormat(format);
  if (check.fit == FormatFit::kNoEngine) LogFormatProblem(format, "refused", check.problem);
  // A new format that still holds framing back is reported again.
  if (format != state.format) state.framingHeldBack = false;
  state.format = format;
  state.formatFit = check.fit;
  // The framing engine is given the width and height only.
  if (state.framingState == EngineState::kOn &&
      (check.fit != FormatFit::kEveryEngine || state.framingStartFormat.width != format.width ||
       state.framingStartFormat.height != format.height)) {
    StopFramingEngine(state);
  }
  // The background engine sizes its frames at Start and its Process carries
  // no size: frames of another format would overrun its buffers.
  if (state.backgroundState == EngineState::kOn &&
      (check.fit == FormatFit::kNoEngine || state.backgroundStartFormat != format)) {
    StopBackgroundEngine(state);
  }
  ApplySettings(state, settings);
}

}  // namespace vxa
