#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_CAPTUREFACES_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_CAPTUREFACES_H_

// Faces between a sample's capture metadata and the library's FrameMetadata.
// The face-region blob holds Q31 fractions of the frame, primary face first,
// which is the library's own form; each entry's confidence rides in the
// FaceRect field the library leaves alone.

#include <windows.h>
// mfobjects.h needs windows.h first.
#include <mfobjects.h>
#include <wrl/client.h>

#include "VXASolution.h"

namespace vxa::mf {

struct SampleFaces {
  // The input's capture-metadata store, or null when it has none.
  Microsoft::WRL::ComPtr<IMFAttributes> metadata;
  // The store carried a face-region blob (perhaps with no faces in it).
  bool hadFaceBlob = false;
};

// Fills |meta| with the first kVxaMaxFaces faces of |input|'s capture
// metadata, in their order; faceCount 0 when there are none. A malformed blob
// counts as one without faces.
HRESULT ReadSampleFaces(IMFSample* input, FrameMetadata* meta, SampleFaces* faces);

// Gives |output| capture metadata of its own: a new store with every item of
// the input's, the face regions replaced by |meta|'s faces. With no input
// metadata, |output| carries none either.
HRESULT WriteSampleFaces(const SampleFaces& faces, const FrameMetadata& meta, IMFSample* output);

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_CAPTUREFACES_H_
