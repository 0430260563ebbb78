#ifndef VXA_SETTINGS_APPLYSETTINGS_H_
#define VXA_SETTINGS_APPLYSETTINGS_H_

#include <cstdint>

#include "host/SolutionState.h"

namespace vxa {

// Reads "Solution" and brings the engines in line with it: starts an engine
// whose feature was switched on, stops one switched off, and while background
// replacement is on hands the background data to its engine again. Framing is
// settled first. A feature whose engine is missing stays off. The caller holds
// the object's lock.
void ApplySettings(SolutionState& state);

// Reads the data of |mode| and passes it to the started background engine.
void ApplyBackgroundMode(SolutionState& state, uint32_t mode);

}  // namespace vxa

#endif  // VXA_SETTINGS_APPLYSETTINGS_H_
