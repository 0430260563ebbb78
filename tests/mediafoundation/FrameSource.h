#ifndef VXA_TESTS_MEDIAFOUNDATION_FRAMESOURCE_H_
#define VXA_TESTS_MEDIAFOUNDATION_FRAMESOURCE_H_

// A media source of our own for pipelines that Media Foundation drives: one
// video stream of |frames| NV12 samples of one size, each carrying the given
// faces in its capture metadata, then the end of the stream. It answers the
// session through Media Foundation's own event queues.
//
//   ComPtr<IMFMediaSource> source = MakeFrameSource(64, 48, 5, faces);

#include "tests/mediafoundation/EffectHost.h"

namespace vxa::testing {

ComPtr<IMFMediaSource> MakeFrameSource(UINT32 width, UINT32 height, int frames,
                                       const std::vector<FaceRectInfo>& faces);

// The bytes of frame |index| as the source makes it.
ComPtr<IMFSample> SourceFrame(UINT32 width, UINT32 height, int index,
                              const std::vector<FaceRectInfo>& faces);

}  // namespace vxa::testing

#endif  // VXA_TESTS_MEDIAFOUNDATION_FRAMESOURCE_H_
