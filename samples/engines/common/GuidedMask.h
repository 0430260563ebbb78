// Makes a coarse person mask follow the picture: a guided filter (He, Sun
// and Tang) with the frame's luma as the guide, at the mask's own reduced
// resolution. Where the coarse shape's edge crosses flat background the
// result stays soft; where the picture has an edge (hair against a wall, a
// shoulder) the mask's edge moves onto it.
//
//   GuidedMask guided;
//   guided.Configure(columns, rows);             // allocates
//   guided.Refine(lowLuma, lowStride, mask);     // per frame, in place
#ifndef VXA_SAMPLES_ENGINES_COMMON_GUIDEDMASK_H_
#define VXA_SAMPLES_ENGINES_COMMON_GUIDEDMASK_H_

#include <cstdint>
#include <vector>

namespace vxa::samples {

class GuidedMask {
 public:
  // |radius| in samples; |epsilon| is how strong a luma edge (in 0..1 luma
  // squared) must be before the mask follows it.
  void Configure(int32_t columns, int32_t rows, int32_t radius = 3, float epsilon = 0.004f);

  // Refines |mask| (columns x rows, packed, 0..255) against |guide| (the
  // same grid of luma, |guideStride| bytes a row) in place.
  void Refine(const uint8_t* guide, int32_t guideStride, uint8_t* mask);

 private:
  // Mean over the (2 radius + 1)^2 window of each sample of a packed
  // |columns| x |rows| plane, edges repeated, from |in| into |out| (may not
  // be |in|).
  void BoxMean(const float* in, int32_t columns, int32_t rows, float* out);

  int32_t columns_ = 0;
  int32_t rows_ = 0;
  int32_t radius_ = 4;
  float epsilon_ = 0.004f;
  std::vector<float> guide_, mask_, product_, square_;
  std::vector<float> meanGuide_, meanMask_, meanProduct_, meanSquare_;
  std::vector<float> rowScratch_;
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_GUIDEDMASK_H_
