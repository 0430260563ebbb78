#ifndef VXA_SETTINGS_SOLUTIONSTATE_H_
#define VXA_SETTINGS_SOLUTIONSTATE_H_

#include <cstdint>

#include "engines/BackgroundEngine.h"
#include "engines/FrameFormat.h"
#include "engines/FramingEngine.h"
#include "engines/GuardedCall.h"
#include "settings/SettingsContract.h"

namespace vxa {

// Whether an engine is started. The host's Stop leaves it kOn.
enum class EngineState : int32_t { kOff = 0, kOn = 1 };

constexpr EngineState EngineStateFor(bool on) { return on ? EngineState::kOn : EngineState::kOff; }

// "Off" or "On", as the trace lines show a state.
constexpr const char* StateText(EngineState state) {
  return state == EngineState::kOff ? "Off" : "On";
}

// What one solution object shares between the host's calls and the settings
// watcher; always used under the object's lock. Either engine may be missing
// when its library or entry point was not found.
struct SolutionState {
  FramingEngine* framingEngine = nullptr;
  BackgroundEngine* backgroundEngine = nullptr;
  // The format of the last SetFormat, and which engines it lets run. The
  // zeros before the first are not checked: a settings change before any
  // format starts the engines with them.
  FrameFormat format;
  FormatFit formatFit = FormatFit::kEveryEngine;
  // Framing is wanted, but the format does not suit its engine: frames pass
  // untouched while it is wanted, as they would with the engine running.
  bool framingHeldBack = false;
  EngineState framingState = EngineState::kOff;
  EngineState backgroundState = EngineState::kOff;
  // The format each engine was last started with; a started engine whose
  // format differs from |format| is restarted by the next SetFormat.
  FrameFormat framingStartFormat;
  FrameFormat backgroundStartFormat;
  // The image path handed to the background engine. Reads fill at most
  // kImagePathUnits units; the one after them stays zero, so an engine that
  // reads the path as a C string always finds its end.
  char16_t imagePath[kImagePathUnits + 1] = {};
  // What each engine call's failures have logged so far.
  EngineCallLog calls;
};

}  // namespace vxa

#endif  // VXA_SETTINGS_SOLUTIONSTATE_H_
