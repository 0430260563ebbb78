#ifndef VXA_TOOLS_VXA_CAMERA_PIPEWIREPARAMS_H_
#define VXA_TOOLS_VXA_CAMERA_PIPEWIREPARAMS_H_

/* The two stream parameters the camera's PipeWire output offers, built in C:
 * SPA's builder macros are C (compound literals), not C++. */

#include <spa/pod/builder.h>
#include <stdint.h>  // NOLINT(modernize-deprecated-headers): C and C++ include it

#ifdef __cplusplus
extern "C" {
#endif

/* The one raw video format the stream gives (an SPA_VIDEO_FORMAT_*). */
const struct spa_pod* VxaVideoFormatParam(struct spa_pod_builder* builder, uint32_t format,
                                          uint32_t width, uint32_t height, uint32_t rateNumerator,
                                          uint32_t rateDenominator);

/* Buffers of one block of |size| bytes, rows of |stride|, in memory the
 * process can map. */
const struct spa_pod* VxaBuffersParam(struct spa_pod_builder* builder, uint32_t size,
                                      uint32_t stride);

/* A header on each buffer: its capture time and sequence number. */
const struct spa_pod* VxaHeaderMetaParam(struct spa_pod_builder* builder);

#ifdef __cplusplus
}
#endif

#endif /* VXA_TOOLS_VXA_CAMERA_PIPEWIREPARAMS_H_ */
