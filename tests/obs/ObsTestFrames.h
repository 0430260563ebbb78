#ifndef VXA_TESTS_OBS_OBSTESTFRAMES_H_
#define VXA_TESTS_OBS_OBSTESTFRAMES_H_

// What the OBS tests share besides libobs itself: the stored settings they
// switch, pictures of noise and pushing frames through a filtered source.

#include <cstdint>

#include "tests/obs/ObsTestHost.h"

namespace vxa::obs_test {

// "Solution" of the machine settings the filter's library reads.
void WriteSolution(uint32_t bits);

Picture NoisePicture(video_format format, uint32_t width, uint32_t height, uint32_t seed);

// Pushes |picture| until the check filter has seen |frames| frames of it;
// returns the last.
Picture PushAndRead(FilteredSource& filtered, const Picture& picture, int frames);

}  // namespace vxa::obs_test

#endif  // VXA_TESTS_OBS_OBSTESTFRAMES_H_
