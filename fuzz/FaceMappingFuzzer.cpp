// Compares every form of the batch face mapping with the single-face reference on
// fuzzer-chosen frame sizes, host entries, engine rectangles and crops, and
// aborts on the first bit that differs or on a write past the batch.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framing/FaceMapping.h"
#include "framing/FaceMappingBatch.h"

namespace {

constexpr int32_t kGuard = 0x5A5A5A5A;

void Check(bool same, const char* what, uint32_t index) {
  if (same) return;
  std::fprintf(stderr, "batch and reference differ: %s %u\n", what, index);
  std::abort();
}

vxa::PixelRect ConsumeRect(FuzzedDataProvider& input) {
  vxa::PixelRect rect{};
  rect.left = input.ConsumeIntegral<int32_t>();
  rect.top = input.ConsumeIntegral<int32_t>();
  rect.right = input.ConsumeIntegral<int32_t>();
  rect.bottom = input.ConsumeIntegral<int32_t>();
  return rect;
}

void CompareForm(vxa::MappingForm form, const FaceRect (&entries)[kVxaMaxFaces + 1], uint32_t count,
                 const vxa::PixelRect& crop, double width, double height, bool engineMoves) {
  // The batch leaves zeros past the faces it converts.
  vxa::PixelRect wantPixels[kVxaMaxFaces] = {};
  vxa::PixelRect gotPixels[kVxaMaxFaces];
  std::memset(gotPixels, 0x5A, sizeof(gotPixels));
  for (uint32_t i = 0; i < count; ++i) wantPixels[i] = vxa::FaceToPixels(entries[i], width, height);
  vxa::FacesToPixelsIn(form, entries, count, width, height, gotPixels);
  for (uint32_t i = 0; i < kVxaMaxFaces; ++i) {
    Check(std::memcmp(&wantPixels[i], &gotPixels[i], sizeof(vxa::PixelRect)) == 0, "pixels", i);
  }

  if (engineMoves) {
    for (uint32_t i = 0; i < count; ++i) {
      wantPixels[i] = {entries[i].left, entries[i].top, entries[i].right, entries[i].bottom};
    }
  }
  FaceRect wantEntries[kVxaMaxFaces + 1];
  FaceRect gotEntries[kVxaMaxFaces + 1];
  std::memcpy(wantEntries, entries, sizeof(entries));
  std::memcpy(gotEntries, entries, sizeof(entries));
  const vxa::CropScale scale = vxa::ScaleForCrop(crop, width, height);
  for (uint32_t i = 0; i < count; ++i) {
    vxa::MapFaceIntoCrop(wantPixels[i], crop, scale, width, height, &wantEntries[i]);
  }
  vxa::MapFacesIntoCropIn(form, wantPixels, count, crop, width, height, gotEntries);
  for (uint32_t i = 0; i <= count; ++i) {
    Check(std::memcmp(&wantEntries[i], &gotEntries[i], sizeof(FaceRect)) == 0, "entry", i);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  // Small frames keep most results in range; any size reaches the edges.
  const bool anySize = input.ConsumeBool();
  const double width =
      anySize ? input.ConsumeIntegral<uint32_t>() : input.ConsumeIntegralInRange<uint32_t>(0, 4096);
  const double height =
      anySize ? input.ConsumeIntegral<uint32_t>() : input.ConsumeIntegralInRange<uint32_t>(0, 4096);
  const auto count = input.ConsumeIntegralInRange<uint32_t>(0, kVxaMaxFaces);
  const vxa::PixelRect crop = ConsumeRect(input);
  // The engine may keep the converted faces or leave any rectangle.
  const bool engineMoves = input.ConsumeBool();

  FaceRect entries[kVxaMaxFaces + 1];
  for (FaceRect& entry : entries) {
    const vxa::PixelRect edges = ConsumeRect(input);
    entry = {edges.left, edges.top, edges.right, edges.bottom, kGuard};
  }

  // Every form the batch can choose that this processor runs.
  const vxa::MappingForm forms[] = {vxa::MappingForm::kScalar, vxa::MappingForm::kSse2,
                                    vxa::MappingForm::kAvx};
  for (const vxa::MappingForm form : forms) {
    if (vxa::MappingFormRuns(form)) {
      CompareForm(form, entries, count, crop, width, height, engineMoves);
    }
  }
  return 0;
}
