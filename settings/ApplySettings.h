#ifndef VXA_SETTINGS_APPLYSETTINGS_H_
#define VXA_SETTINGS_APPLYSETTINGS_H_

#include <cstdint>

#include "engines/FrameFormat.h"
#include "settings/SolutionState.h"

namespace vxa {

// Reads "Solution" and brings the engines in line with it: starts an engine
// whose feature was switched on, stops one switched off, and while background
// replacement is on hands the background data to its engine again. Framing is
// settled first. A feature whose engine is missing stays off. An engine call
// that throws is logged and passed over; an engine whose Start threw stays
// off, so the next application tries again. The caller holds the object's
// lock.
void ApplySettings(SolutionState& state) noexcept;

// Takes the host's new frame format: a started engine that was started with
// another format is stopped, and ApplySettings then starts it again with this
// one (the background engine with its mode). The same format twice restarts
// nothing. A format CheckFrameFormat refuses is logged and stops every
// engine until a format that fits; with padded NV12 the framing engine stays
// off (logged once while framing is wanted) and frames pass untouched as
// long as framing is wanted.
void ApplyFormat(SolutionState& state, const FrameFormat& format) noexcept;

// Reads the data of |mode| and passes it to the started background engine.
void ApplyBackgroundMode(SolutionState& state, uint32_t mode) noexcept;

}  // namespace vxa

#endif  // VXA_SETTINGS_APPLYSETTINGS_H_
