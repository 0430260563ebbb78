#ifndef VXA_INTEGRATIONS_OBS_EFFECTSFILTER_H_
#define VXA_INTEGRATIONS_OBS_EFFECTSFILTER_H_

// The "VXASolution effects" video filter as OBS registers it: offered on
// every video source, async or drawn on the GPU.

#include <obs.h>

namespace vxa::obs {

// The filter's callbacks; the library folder defaults to where the package
// puts the library.
obs_source_info EffectsFilterInfo();

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_EFFECTSFILTER_H_
