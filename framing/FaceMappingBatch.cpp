#include "framing/FaceMappingBatch.h"

#include "framing/FaceMapping.h"
#include "framing/FaceMappingForms.h"

namespace vxa {
namespace forms {

void FacesToPixelsScalar(const FaceRect* entries, uint32_t count, double width, double height,
                         PixelRect (&pixels)[kVxaMaxFaces]) {
  for (uint32_t i = 0; i < kVxaMaxFaces; ++i) {
    pixels[i] = i < count ? FaceToPixels(entries[i], width, height) : PixelRect{0, 0, 0, 0};
  }
}

void MapFacesIntoCropScalar(const PixelRect* faces, uint32_t count, const PixelRect& crop,
                            double width, double height, FaceRect* entries) {
  const CropScale scale = ScaleForCrop(crop, width, height);
  for (uint32_t i = 0; i < count; ++i) {
    MapFaceIntoCrop(faces[i], crop, scale, width, height, &entries[i]);
  }
}

}  // namespace forms

namespace {

bool DetectAvx() {
#if defined(VXA_FACE_MAPPING_AVX)
  return forms::ProcessorHasAvx();
#else
  return false;
#endif
}

// Asked once when the library loads. Namespace-scope constants rather than
// function-local statics: those take the C++ runtime's guard lock, which a
// statically linked runtime never frees when the library is unloaded.
const bool kProcessorHasAvx = DetectAvx();

MappingForm ChooseFastestForm() {
  if (kProcessorHasAvx) return MappingForm::kAvx;
#if defined(VXA_FACE_MAPPING_SSE2)
  return MappingForm::kSse2;
#else
  return MappingForm::kScalar;
#endif
}

const MappingForm kFastestForm = ChooseFastestForm();

}  // namespace

bool MappingFormRuns(MappingForm form) {
  switch (form) {
#if defined(VXA_FACE_MAPPING_SSE2)
    case MappingForm::kSse2:  // The baseline of every x64 processor.
#endif
    case MappingForm::kScalar:
      return true;
    case MappingForm::kAvx:
      return kProcessorHasAvx;
    default:
      return false;
  }
}

MappingForm FastestMappingForm() { return kFastestForm; }

namespace {

// Each form's two functions; the way in has no AVX form and uses SSE2 there.
struct FormFunctions {
  void (*toPixels)(const FaceRect*, uint32_t, double, double, PixelRect (&)[kVxaMaxFaces]);
  void (*intoCrop)(const PixelRect*, uint32_t, const PixelRect&, double, double, FaceRect*);
};

FormFunctions FunctionsOf(MappingForm form) {
  switch (form) {
#if defined(VXA_FACE_MAPPING_AVX)
    case MappingForm::kAvx:
      return {&forms::FacesToPixelsSse2, &forms::MapFacesIntoCropAvx};
#endif
#if defined(VXA_FACE_MAPPING_SSE2)
    case MappingForm::kSse2:
      return {&forms::FacesToPixelsSse2, &forms::MapFacesIntoCropSse2};
#endif
    default:
      return {&forms::FacesToPixelsScalar, &forms::MapFacesIntoCropScalar};
  }
}

// Chosen once when the library loads, so a frame pays one indirect call and
// no check.
const FormFunctions kFastestForms = FunctionsOf(kFastestForm);

}  // namespace

void FacesToPixelsIn(MappingForm form, const FaceRect* entries, uint32_t count, double width,
                     double height, PixelRect (&pixels)[kVxaMaxFaces]) {
  FunctionsOf(form).toPixels(entries, count, width, height, pixels);
}

void MapFacesIntoCropIn(MappingForm form, const PixelRect* faces, uint32_t count,
                        const PixelRect& crop, double width, double height, FaceRect* entries) {
  FunctionsOf(form).intoCrop(faces, count, crop, width, height, entries);
}

void FacesToPixels(const FaceRect* entries, uint32_t count, double width, double height,
                   PixelRect (&pixels)[kVxaMaxFaces]) {
  kFastestForms.toPixels(entries, count, width, height, pixels);
}

void MapFacesIntoCrop(const PixelRect* faces, uint32_t count, const PixelRect& crop, double width,
                      double height, FaceRect* entries) {
  kFastestForms.intoCrop(faces, count, crop, width, height, entries);
}

}  // namespace vxa
