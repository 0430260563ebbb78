// The batch mapping against the single-face reference, bit for bit, on edge
// values picked to hit every saturation, NaN, wrap and rounding rule, and on
// random bit patterns. The fuzzer runs the same comparison on its inputs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "framing/FaceMapping.h"
#include "framing/FaceMappingBatch.h"

namespace vxa {
namespace {

constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kUntouched = 0x5A5A5A5A;

// Frame sizes as the library holds them: any uint32, as a double.
const double kExtents[] = {0,     1,     3,     480,   640,          1080,        1920,
                           16385, 32768, 40000, 65536, 2147483648.0, 4294967295.0};

// Q31 edges and pixel edges: zero, the int32 ends, the 16-bit wrap points and
// values whose products round differently.
const int32_t kEdges[] = {0,       1,        -1,        kMin,       kMin + 1,
                          kMax,    kMax - 1, 1 << 30,   -(1 << 20), (1 << 30) + (1 << 21),
                          32767,   32768,    -32768,    -32769,     65535,
                          65536,   119,      120,       319,        639,
                          1 << 29, 5 << 28,  1234567891};

struct Batch {
  std::vector<FaceRect> entries;
  std::vector<PixelRect> pixels;
};

void ExpectSameRects(const PixelRect* got, const PixelRect* want, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(PixelRect)), 0)
        << "face " << i << ": (" << got[i].left << ", " << got[i].top << ", " << got[i].right
        << ", " << got[i].bottom << ") instead of (" << want[i].left << ", " << want[i].top << ", "
        << want[i].right << ", " << want[i].bottom << ")";
  }
}

void ExpectSameEntries(const FaceRect* got, const FaceRect* want, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(FaceRect)), 0)
        << "entry " << i << ": (" << got[i].left << ", " << got[i].top << ", " << got[i].right
        << ", " << got[i].bottom << ", " << got[i].reserved << ") instead of (" << want[i].left
        << ", " << want[i].top << ", " << want[i].right << ", " << want[i].bottom << ", "
        << want[i].reserved << ")";
  }
}

// Runs both directions on |faces| (at most kVxaMaxFaces, also read as pixel
// rectangles) and compares with the reference. The pixel slots past the batch
// must come back zero, the entry slot past it as it was.
void ExpectBatchMatchesReference(MappingForm form, const std::vector<FaceRect>& faces,
                                 const PixelRect& crop, double width, double height) {
  const size_t count = faces.size();
  ASSERT_LE(count, kVxaMaxFaces);
  const PixelRect pixelGuard = {kUntouched, kUntouched, kUntouched, kUntouched};
  const FaceRect entryGuard = {kUntouched, kUntouched, kUntouched, kUntouched, kUntouched};

  PixelRect wantPixels[kVxaMaxFaces] = {};
  for (size_t i = 0; i < count; ++i) wantPixels[i] = FaceToPixels(faces[i], width, height);
  PixelRect gotPixels[kVxaMaxFaces];
  for (PixelRect& pixels : gotPixels) pixels = pixelGuard;
  FacesToPixelsIn(form, faces.data(), static_cast<uint32_t>(count), width, height, gotPixels);
  ExpectSameRects(gotPixels, wantPixels, kVxaMaxFaces);

  // The way back takes any pixel rectangle the engine leaves, so it gets the
  // raw edge values as well as the converted ones.
  std::vector<PixelRect> engineFaces(count);
  for (size_t i = 0; i < count; ++i) {
    engineFaces[i] = i % 2 == 0
                         ? wantPixels[i]
                         : PixelRect{faces[i].left, faces[i].top, faces[i].right, faces[i].bottom};
  }
  const CropScale scale = ScaleForCrop(crop, width, height);
  std::vector<FaceRect> wantEntries(count + 1, entryGuard);
  for (size_t i = 0; i < count; ++i) {
    MapFaceIntoCrop(engineFaces[i], crop, scale, width, height, &wantEntries[i]);
  }
  std::vector<FaceRect> gotEntries(count + 1, entryGuard);
  MapFacesIntoCropIn(form, engineFaces.data(), static_cast<uint32_t>(count), crop, width, height,
                     gotEntries.data());
  ExpectSameEntries(gotEntries.data(), wantEntries.data(), count + 1);
}

// Splits |faces| into batches of at most kVxaMaxFaces.
void ExpectBatchesMatchReference(MappingForm form, const std::vector<FaceRect>& faces,
                                 const PixelRect& crop, double width, double height) {
  for (size_t first = 0; first < faces.size(); first += kVxaMaxFaces) {
    const size_t last = std::min(faces.size(), first + kVxaMaxFaces);
    ExpectBatchMatchesReference(form,
                                std::vector<FaceRect>(faces.begin() + static_cast<ptrdiff_t>(first),
                                                      faces.begin() + static_cast<ptrdiff_t>(last)),
                                crop, width, height);
  }
}

// Every form the batch functions can choose, on the processors that run it.
class FaceMappingBatchTest : public ::testing::TestWithParam<MappingForm> {
 protected:
  void SetUp() override {
    if (!MappingFormRuns(GetParam())) GTEST_SKIP() << "this processor does not run the form";
  }
};

TEST_P(FaceMappingBatchTest, MatchesReferenceOnEdgeValues) {
  // Each face and each crop takes its four edges from kEdges at different
  // strides, so every edge value meets every other one over the loops.
  constexpr size_t kEdgeCount = sizeof(kEdges) / sizeof(kEdges[0]);
  for (double width : kExtents) {
    for (double height : kExtents) {
      for (size_t c = 0; c < kEdgeCount; ++c) {
        const PixelRect crop = {kEdges[c], kEdges[(c * 5 + 1) % kEdgeCount],
                                kEdges[(c * 7 + 2) % kEdgeCount],
                                kEdges[(c * 11 + 3) % kEdgeCount]};
        std::vector<FaceRect> faces;
        for (size_t f = 0; f < kEdgeCount; ++f) {
          faces.push_back({kEdges[f], kEdges[(f + c) % kEdgeCount],
                           kEdges[(f * 3 + c) % kEdgeCount], kEdges[(f * 13 + 2 * c) % kEdgeCount],
                           kUntouched});
        }
        ExpectBatchesMatchReference(GetParam(), faces, crop, width, height);
        if (::testing::Test::HasFailure()) {
          FAIL() << "frame " << width << " x " << height << ", crop (" << crop.left << ", "
                 << crop.top << ", " << crop.right << ", " << crop.bottom << ")";
        }
      }
    }
  }
}

TEST_P(FaceMappingBatchTest, MatchesReferenceOnEmptyCrops) {
  // Crop width or height 0 divides by zero: infinities and NaNs on the way back.
  const PixelRect crops[] = {{320, 120, 319, 119}, {0, 0, -1, 479}, {kMin, kMax, kMax, kMax - 1}};
  const std::vector<FaceRect> faces = {{1 << 30, 1 << 29, 3 << 29, 5 << 28, kUntouched},
                                       {0, 0, 0, 0, kUntouched},
                                       {kMin, kMax, kMax, kMin, kUntouched}};
  for (const PixelRect& crop : crops) {
    ExpectBatchMatchesReference(GetParam(), faces, crop, 640, 480);
    ExpectBatchMatchesReference(GetParam(), faces, crop, 0, 0);
  }
}

TEST_P(FaceMappingBatchTest, MatchesReferenceOnRandomBits) {
  std::mt19937 random(20261223);
  std::uniform_int_distribution<uint32_t> bits;
  std::uniform_int_distribution<uint32_t> smallExtent(0, 4096);
  std::uniform_int_distribution<int32_t> nearFrame(-(1 << 20), (1 << 20) - 1);
  for (int round = 0; round < 20000 && !::testing::Test::HasFailure(); ++round) {
    // Half the rounds stay near real frames, where most results are in range.
    const bool realistic = round % 2 == 0;
    const double width = realistic ? smallExtent(random) : bits(random);
    const double height = realistic ? smallExtent(random) : bits(random);
    auto edge = [&] {
      return realistic ? nearFrame(random) * 2048 : static_cast<int32_t>(bits(random));
    };
    auto pixel = [&] {
      return realistic ? nearFrame(random) / 256 : static_cast<int32_t>(bits(random));
    };
    const PixelRect crop = {pixel(), pixel(), pixel(), pixel()};
    std::vector<FaceRect> faces(round % (kVxaMaxFaces + 1));
    for (FaceRect& face : faces) face = {edge(), edge(), edge(), edge(), kUntouched};
    ExpectBatchMatchesReference(GetParam(), faces, crop, width, height);
  }
}

INSTANTIATE_TEST_SUITE_P(Forms, FaceMappingBatchTest,
                         ::testing::Values(MappingForm::kScalar, MappingForm::kSse2,
                                           MappingForm::kAvx),
                         [](const ::testing::TestParamInfo<MappingForm>& form) {
                           switch (form.param) {
                             case MappingForm::kScalar:
                               return "Scalar";
                             case MappingForm::kSse2:
                               return "Sse2";
                             case MappingForm::kAvx:
                               return "Avx";
                           }
                           return "Unknown";
                         });

TEST(FaceMappingBatchForms, TheFastestFormRuns) {
  EXPECT_TRUE(MappingFormRuns(FastestMappingForm()));
}

}  // namespace
}  // namespace vxa
