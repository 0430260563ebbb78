#ifndef VXA_SETTINGS_APPLYSETTINGS_H_
#define VXA_SETTINGS_APPLYSETTINGS_H_

#include <cstdint>

#include "engines/FrameFormat.h"
#include "settings/SettingsSnapshot.h"
#include "settings/SolutionState.h"

namespace vxa {

// Brings the engines in line with |settings| (ReadSettingsSnapshot), and
// reads nothing itself: starts an engine
// whose feature was switched on, stops one switched off, and while background
// replacement is on hands the background data to its engine again. Framing is
// settled first. A feature whose engine is missing stays off. An engine call
// that throws is logged and passed over; an engine whose Start threw stays
// off, so the next application tries again. The caller holds the object's
// lock.
void ApplySettings(SolutionState& state, const SettingsSnapshot& settings) noexcept;

// Takes the host's new frame format: a started engine that was started with
// another format is stopped, and ApplySettings then starts it again with this
// one (the background engine with its mode, from |settings|). The same format twice restarts
// nothing. A format CheckFrameFormat refuses is logged and stops every
// engine until a format that fits; with padded NV12 the framing engine stays
// off (logged once while framing is wanted) and frames pass untouched as
// long as framing is wanted.
void ApplyFormat(SolutionState& state, const FrameFormat& format,
                 const SettingsSnapshot& settings) noexcept;

}  // namespace vxa

#endif  // VXA_SETTINGS_APPLYSETTINGS_H_
