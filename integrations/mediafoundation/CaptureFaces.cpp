/*
 * Moves face regions from a sample's capture metadata into the library's FrameMetadata and back.
 * ReadSampleFaces runs first and leaves in SampleFaces the input's store and whether it had a face
 * blob; WriteSampleFaces uses both to build the output's metadata. Incoming blobs are bounded by
 * their real size before entries are read.
 */
#include "integrations/mediafoundation/CaptureFaces.h"

#include <mfapi.h>

#include <algorithm>
#include <cstdint>

#include "integrations/mediafoundation/EffectGuids.h"

using Microsoft::WRL::ComPtr;

namespace vxa::mf {
namespace {

// A blob with up to kVxaMaxFaces faces, which is all the library looks at.
struct FaceBlob {
  // Header and entries lie together without a gap, so the first 8 + 20 * n bytes form a complete
  // blob of n faces.
  FaceRectInfoBlobHeader header;
  FaceRectInfo faces[kVxaMaxFaces];
};

// The blob's own memory: a local one when it fits, else one from Media
// Foundation's allocator.
class BlobBytes {
 public:
  BlobBytes() = default;
  // A copy's data_ could point into the other object's local_, and both would free allocated_.
  BlobBytes(const BlobBytes&) = delete;
  BlobBytes& operator=(const BlobBytes&) = delete;
  // CoTaskMemFree accepts null, so the local case needs no check.
  ~BlobBytes() { CoTaskMemFree(allocated_); }

  HRESULT Read(IMFAttributes* store) {
    UINT32 size = 0;
    HRESULT result = store->GetBlobSize(MF_CAPTURE_METADATA_FACEROIS, &size);
    if (FAILED(result)) return result;
    if (size <= sizeof local_) {
      result = store->GetBlob(MF_CAPTURE_METADATA_FACEROIS, reinterpret_cast<UINT8*>(&local_),
                              sizeof local_, &size);
      data_ = reinterpret_cast<const uint8_t*>(&local_);
    } else {
      result = store->GetAllocatedBlob(MF_CAPTURE_METADATA_FACEROIS, &allocated_, &size);
      data_ = allocated_;
    }
    // A failed read leaves size 0, whatever data_ points to.
    size_ = SUCCEEDED(result) ? size : 0;
    return result;
  }
  [[nodiscard]] const uint8_t* data() const { return data_; }
  [[nodiscard]] UINT32 size() const { return size_; }

 private:
  FaceBlob local_{};
  UINT8* allocated_ = nullptr;
  const uint8_t* data_ = nullptr;
  UINT32 size_ = 0;
};

// Entries the blob really holds: its count, bounded by its size.
uint32_t FacesInBlob(const BlobBytes& blob) {
  if (blob.size() < sizeof(FaceRectInfoBlobHeader)) return 0;
  FaceRectInfoBlobHeader header{};
  std::copy_n(blob.data(), sizeof header, reinterpret_cast<uint8_t*>(&header));
  // Whole entries only: a 50-byte blob has room for (50 - 8) / 20 = 2, so a Count of 5 gives 2.
  const uint32_t room = (blob.size() - sizeof header) / sizeof(FaceRectInfo);
  return std::min<uint32_t>(header.Count, room);
}

}  // namespace

HRESULT ReadSampleFaces(IMFSample* input, FrameMetadata* meta, SampleFaces* faces) {
  // The results are cleared first, so each early return below reports no faces and nothing from an
  // earlier sample.
  meta->faceCount = 0;
  faces->metadata.Reset();
  faces->hadFaceBlob = false;
  ComPtr<IMFAttributes> store;
  if (FAILED(input->GetUnknown(MFSampleExtension_CaptureMetadata, IID_PPV_ARGS(&store)))) {
    return S_OK;  // No capture metadata: a frame without faces.
  }
  // Kept even if reading the blob fails, so the other metadata items still reach the output.
  faces->metadata = store;
  BlobBytes blob;
  if (FAILED(blob.Read(store.Get()))) return S_OK;
  faces->hadFaceBlob = true;
  // The second bound keeps the loop within meta->faces.
  const uint32_t count = std::min(FacesInBlob(blob), kVxaMaxFaces);
  const uint8_t* entries = blob.data() + sizeof(FaceRectInfoBlobHeader);
  for (uint32_t i = 0; i < count; ++i) {
    FaceRectInfo entry{};
    std::copy_n(entries + i * sizeof entry, sizeof entry, reinterpret_cast<uint8_t*>(&entry));
    meta->faces[i] = FaceRect{entry.Region.left, entry.Region.top, entry.Region.right,
                              entry.Region.bottom, entry.confidenceLevel};
  }
  meta->faceCount = count;
  return S_OK;
}

HRESULT WriteSampleFaces(const SampleFaces& faces, const FrameMetadata& meta, IMFSample* output) {
  if (faces.metadata == nullptr) {
    // Removes any metadata the output sample already carries, for instance from an earlier use.
    output->DeleteItem(MFSampleExtension_CaptureMetadata);
    return S_OK;
  }
  UINT32 items = 0;
  faces.metadata->GetCount(&items);
  ComPtr<IMFAttributes> store;
  // A separate store keeps the new regions out of the input sample's metadata.
  HRESULT result = MFCreateAttributes(&store, items);
  if (SUCCEEDED(result)) result = faces.metadata->CopyAllItems(store.Get());
  // Without an input blob none is added. With one, a faceCount of 0 still writes a bare header,
  // replacing the copied regions.
  if (SUCCEEDED(result) && faces.hadFaceBlob) {
    FaceBlob blob{};
    const uint32_t count = std::min(meta.faceCount, kVxaMaxFaces);
    for (uint32_t i = 0; i < count; ++i) {
      const FaceRect& face = meta.faces[i];
      blob.faces[i] = FaceRectInfo{{face.left, face.top, face.right, face.bottom}, face.reserved};
    }
    // Only the used part is stored: two faces take 8 + 2 * 20 = 48 bytes.
    const UINT32 size = sizeof blob.header + count * sizeof(FaceRectInfo);
    blob.header = FaceRectInfoBlobHeader{size, count};
    result =
        store->SetBlob(MF_CAPTURE_METADATA_FACEROIS, reinterpret_cast<const UINT8*>(&blob), size);
  }
  if (SUCCEEDED(result))
    result = output->SetUnknown(MFSampleExtension_CaptureMetadata, store.Get());
  return result;
}

}  // namespace vxa::mf
