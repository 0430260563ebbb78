// Sample framing engine, built as the "Orvex" library: a reference for engine
// vendors, not a product engine. It picks a crop window around the faces,
// moves it there as a camera operator would (still while the faces sit well
// inside, gently and at a bounded speed otherwise, holding for a second when
// the faces vanish before pulling back) and scales the crop to fill the
// output frame.
//
// The contract gives Start(width, height) and no row size, so this engine
// takes the frame as tightly packed NV12: stride = width, the UV plane right
// after the Y plane. A frame of odd width or height leaves its last odd row
// or column of chroma alone.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>
#include <vector>

#include "VXASolution.h"
#include "engines/FramingEngine.h"
#include "platform/ThreadSafety.h"
#include "samples/engines/common/CropGlide.h"
#include "samples/engines/common/FrameViews.h"
#include "samples/engines/common/Nv12CropScaler.h"
#include "samples/engines/common/SampleExport.h"

namespace vxa::samples {
namespace {

constexpr uint32_t kMaxSide = 16384;
constexpr uint64_t kNoCrop = ~uint64_t{0};

// What the diagnostic exports report, shared by every engine of the library.
std::atomic<int32_t> processedFrames{0};
std::atomic<uint64_t> lastCrop{kNoCrop};  // 16 bits per edge: left, top, right, bottom.

void RecordCrop(const PixelRect& crop) {
  auto edge = [](int32_t value) { return static_cast<uint64_t>(static_cast<uint16_t>(value)); };
  lastCrop.store(
      edge(crop.left) << 48 | edge(crop.top) << 32 | edge(crop.right) << 16 | edge(crop.bottom),
      std::memory_order_relaxed);
  processedFrames.fetch_add(1, std::memory_order_relaxed);
}

class SampleFramingEngine final : public FramingEngine {
 public:
  void Reserved0() override {}

  int32_t Start(uint32_t width, uint32_t height) override {
    MutexLock lock(mutex_);
    width_ = height_ = 0;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide) return 0;
    try {
      // Room for a copy of the frame, for hosts that pass one buffer as both.
      sourceCopy_.resize(static_cast<size_t>(width) * height * 3 / 2 + width);
      scaler_.Reserve(static_cast<int32_t>(width), static_cast<int32_t>(width));
    } catch (const std::bad_alloc&) {
      return -1;
    }
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    glide_.Reset(width_, height_);
    return 0;
  }

  // Keeps the buffers: frames may still come after a Stop.
  int32_t Stop() override { return 0; }

  int32_t Process(PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                  PixelRect* faces) override {
    if (crop == nullptr) return -1;
    MutexLock lock(mutex_);
    if (width_ == 0) {  // Not started, or started with an empty frame.
      *crop = PixelRect{0, 0, 0, 0};
      return -1;
    }
    uint32_t count = faces == nullptr ? 0 : std::min(faceCount, kVxaMaxFaces);
    *crop = glide_.Step(faces, count);
    RecordCrop(*crop);
    if (src == nullptr || dst == nullptr) return -1;

    const auto* source = static_cast<const uint8_t*>(src);
    if (src == dst) {
      std::memcpy(sourceCopy_.data(), source, FrameBytes());
      source = sourceCopy_.data();
    }
    scaler_.Scale(PackedNv12(source, width_, height_), *crop,
                  PackedNv12(static_cast<uint8_t*>(dst), width_, height_));
    return 0;
  }

 private:
  [[nodiscard]] size_t FrameBytes() const VXA_REQUIRES(mutex_) {
    return static_cast<size_t>(width_) * height_ +
           static_cast<size_t>(width_) * static_cast<size_t>(height_ / 2);
  }

  // Start, Stop and Process may come on different threads.
  Mutex mutex_;
  int32_t width_ VXA_GUARDED_BY(mutex_) = 0;
  int32_t height_ VXA_GUARDED_BY(mutex_) = 0;
  CropGlide glide_ VXA_GUARDED_BY(mutex_);
  Nv12CropScaler scaler_ VXA_GUARDED_BY(mutex_);
  std::vector<uint8_t> sourceCopy_ VXA_GUARDED_BY(mutex_);
};

}  // namespace
}  // namespace vxa::samples

VXA_SAMPLE_EXPORT void* qelOrvex_initialize() {
  return static_cast<vxa::FramingEngine*>(new (std::nothrow) vxa::samples::SampleFramingEngine);
}

VXA_SAMPLE_EXPORT void qelOrvex_destroy(void* engine) {
  // The handle was made from this class, through its base.
  delete static_cast<vxa::samples::SampleFramingEngine*>(  // NOLINT(*-static-cast-downcast)
      static_cast<vxa::FramingEngine*>(engine));
}

// Diagnostics of the sample only, for the host simulator: frames processed by
// every engine of this library since it was loaded, and the last crop any of
// them chose (returns 0 before the first).
VXA_SAMPLE_EXPORT int32_t sampleOrvex_frameCount(void) {
  return vxa::samples::processedFrames.load(std::memory_order_relaxed);
}

VXA_SAMPLE_EXPORT int32_t sampleOrvex_lastCrop(int32_t* leftTopRightBottom) {
  uint64_t packed = vxa::samples::lastCrop.load(std::memory_order_relaxed);
  if (packed == vxa::samples::kNoCrop || leftTopRightBottom == nullptr) return 0;
  for (int i = 0; i < 4; ++i) {
    leftTopRightBottom[i] = static_cast<int32_t>((packed >> (48 - 16 * i)) & 0xFFFF);
  }
  return 1;
}
