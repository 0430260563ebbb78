#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_EFFECTGUIDS_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_EFFECTGUIDS_H_

// The effect's class identifier (include/VXAVideoEffect.h), and the two
// capture-metadata identifiers that MinGW's headers lack: the sample
// attribute that carries a camera's per-frame metadata as an IMFAttributes
// store, and the face regions in it. EffectGuids.cpp defines them; everyone
// else sees declarations.

#include <windows.h>
// guiddef.h's DEFINE_GUID needs windows.h first.
#include <guiddef.h>

// The class identifier, in the header installed for hosts.
#include "VXAVideoEffect.h"
// An IUnknown on the sample that is an IMFAttributes store.
DEFINE_GUID(MFSampleExtension_CaptureMetadata, 0x2ebe23a8, 0xfaf5, 0x444a, 0xa6, 0xa2, 0xeb, 0x81,
            0x08, 0x80, 0xab, 0x5d);
// A blob in that store: FaceRectInfoBlobHeader, then Count FaceRectInfo.
DEFINE_GUID(MF_CAPTURE_METADATA_FACEROIS, 0x864f25a6, 0x349f, 0x46b1, 0xa3, 0x0e, 0x54, 0xcc, 0x22,
            0x92, 0x8a, 0x47);

namespace vxa::mf {

// The blob's layout. Regions are Q31 fractions of the frame, the primary face
// first.
struct FaceRectInfoBlobHeader {
  ULONG Size;   // Bytes of the whole blob, this header included.
  ULONG Count;  // FaceRectInfo entries after the header.
};
struct FaceRectInfo {
  RECT Region;
  LONG confidenceLevel;
};
static_assert(sizeof(FaceRectInfoBlobHeader) == 8, "blob header is 8 bytes");
static_assert(sizeof(FaceRectInfo) == 20, "face entry is 20 bytes");

// Shown in topology tools and by MFTEnumEx.
constexpr wchar_t kEffectFriendlyName[] = L"VXASolution video effect";

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_EFFECTGUIDS_H_
