// A plain background engine (the colour, or grey for the blur and pictures,
// behind the host's face boxes) that keeps the contract but for the one rule
// its build breaks:
//   VXA_SLOW_SET_BACKGROUND  SetBackground takes 200 ms
//   VXA_PACKED_ROWS          NV12 rows taken as width bytes whatever the stride
#include <algorithm>
#include <chrono>
#include <cstring>
#include <new>
#include <thread>

#include "VXASolution.h"
#include "engines/BackgroundEngine.h"
#include "samples/engines/common/SampleExport.h"

namespace {

struct Yuv {
  uint8_t y;
  uint8_t u;
  uint8_t v;
};

// Integer conversion to limited-range YUV: the weights are in 256ths and the inner 128 rounds.
// Grey 128 gives y = 16 + (28288 >> 8) = 126 and u = v = 128. Inputs must lie in 0 to 255, or the
// results may not fit a byte.
Yuv FromRgb(int r, int g, int b) {
  return {static_cast<uint8_t>(16 + ((66 * r + 129 * g + 25 * b + 128) >> 8)),
          static_cast<uint8_t>(128 + ((-38 * r - 74 * g + 112 * b + 128) >> 8)),
          static_cast<uint8_t>(128 + ((112 * r - 94 * g - 18 * b + 128) >> 8))};
}

// Takes a fraction of the side in units of 1/2^31: 2^30 of 320 gives 160, and the largest q31
// gives side - 1. The product needs 64 bits.
int32_t PixelsOf(int32_t q31, uint32_t side) {
  return static_cast<int32_t>(static_cast<int64_t>(q31) * side / (int64_t{1} << 31));
}

class BrokenBackgroundEngine final : public vxa::BackgroundEngine {
 public:
  void Reserved0() override {}
  void Reserved4() override {}

  int32_t Start(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc,
                uint64_t /*frameBytes*/) override {
    width_ = width;
    height_ = height;
    yuy2_ = fourcc == kVxaFourccYuy2;
    stride_ = stride;
#if defined(VXA_PACKED_ROWS)
    // With width 320 and stride 384, row 1 is then taken at byte 320 instead of 384. Where the
    // stride equals the width nothing changes, and YUY2 keeps its stride.
    if (!yuy2_) stride_ = width;
#endif
    return 0;
  }

  int32_t Stop() override { return 0; }

  // Each pixel is the colour or, inside a face, the source's own: src may be dst.
  int32_t Process(void* src, void* dst, FrameMetadata* meta) override {
    auto* out = static_cast<uint8_t*>(dst);
    const auto* in = static_cast<const uint8_t*>(src);
    // The cap keeps InAFace within the face array whatever count the host gives; without metadata
    // the count is 0 and meta is not touched.
    const uint32_t faces = meta == nullptr ? 0 : std::min(meta->faceCount, kVxaMaxFaces);
    for (uint32_t y = 0; y < height_; ++y) {
      for (uint32_t x = 0; x < width_; ++x) {
        if (InAFace(meta, faces, x, y)) {
          Copy(in, out, x, y);
        } else {
          Put(out, x, y, colour_);
        }
      }
    }
    return 0;
  }

  int32_t SetBackground(uint32_t mode, const void* data, uint32_t size) override {
#if defined(VXA_SLOW_SET_BACKGROUND)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
#endif
    // Each call starts from grey, so a mode other than 2, or no data, replaces an earlier colour
    // with grey.
    colour_ = FromRgb(128, 128, 128);
    if (mode == 2 && data != nullptr && size >= 3) {
      // The components are 16 bits wide, and copying them asks no alignment of data. Values above
      // 255 are clamped below, as 300 would overflow the bytes of FromRgb.
      uint16_t rgb[3];
      std::memcpy(rgb, data, sizeof rgb);
      colour_ = FromRgb(std::min<int>(rgb[0], 255), std::min<int>(rgb[1], 255),
                        std::min<int>(rgb[2], 255));
    }
    return 0;
  }

 private:
  bool InAFace(const FrameMetadata* meta, uint32_t faces, uint32_t x, uint32_t y) const {
    for (uint32_t i = 0; i < faces; ++i) {
      const FaceRect& face = meta->faces[i];
      // Left and top belong to the face, right and bottom do not, so an empty or reversed box
      // holds no pixel.
      if (static_cast<int32_t>(x) >= PixelsOf(face.left, width_) &&
          static_cast<int32_t>(x) < PixelsOf(face.right, width_) &&
          static_cast<int32_t>(y) >= PixelsOf(face.top, height_) &&
          static_cast<int32_t>(y) < PixelsOf(face.bottom, height_)) {
        return true;
      }
    }
    return false;
  }

  // The bytes Put writes for pixel (x, y), from |in|.
  void Copy(const uint8_t* in, uint8_t* out, uint32_t x, uint32_t y) const {
    if (yuy2_) {
      const size_t at = static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 2;
      out[at] = in[at];
      out[at + 1] = in[at + 1];
      return;
    }
    const size_t luma = static_cast<size_t>(y) * stride_ + x;
    out[luma] = in[luma];
    // NV12 has one chroma pair for each 2x2 block, and its top left pixel decides for all four.
    // The pairs follow height_ rows of luma: with stride 320 and height 180, pixel (4, 2) has luma
    // at 644 and chroma at 57600 + 320 + 4 = 57924.
    if (y % 2 == 0 && x % 2 == 0) {
      const size_t chroma =
          static_cast<size_t>(stride_) * height_ + static_cast<size_t>(y / 2) * stride_ + x;
      out[chroma] = in[chroma];
      out[chroma + 1] = in[chroma + 1];
    }
  }

  void Put(uint8_t* frame, uint32_t x, uint32_t y, Yuv value) const {
    if (yuy2_) {
      uint8_t* pixel = frame + static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * 2;
      pixel[0] = value.y;
      // Two neighbours share one u and v in YUY2, the even pixel holding u and the odd one v. At a
      // face's edge a pair can thus mix the source's chroma with the colour's.
      pixel[1] = x % 2 == 0 ? value.u : value.v;
      return;
    }
    frame[static_cast<size_t>(y) * stride_ + x] = value.y;
    if (y % 2 == 0 && x % 2 == 0) {
      uint8_t* chroma =
          frame + static_cast<size_t>(stride_) * height_ + static_cast<size_t>(y / 2) * stride_ + x;
      chroma[0] = value.u;
      chroma[1] = value.v;
    }
  }

  // Zero until Start, so a Process before it touches no pixel.
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t stride_ = 0;
  bool yuy2_ = false;
  // Start and Stop leave it alone, so a background outlives a restart.
  Yuv colour_ = FromRgb(128, 128, 128);
};

}  // namespace

VXA_SAMPLE_EXPORT void* qelBrevaneWrapper_initialize() {
  // A failed allocation returns null instead of throwing out of the exported function. The cast to
  // the base matches the one destroy undoes.
  return static_cast<vxa::BackgroundEngine*>(new (std::nothrow) BrokenBackgroundEngine);
}

VXA_SAMPLE_EXPORT void qelBrevaneWrapper_destroy(void* engine) {
  // The handle was made from this class, through its base.
  delete static_cast<BrokenBackgroundEngine*>(  // NOLINT(*-static-cast-downcast)
      static_cast<vxa::BackgroundEngine*>(engine));
}
