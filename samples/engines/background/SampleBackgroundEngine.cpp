// Sample background engine, built as the "Brevane" library: a reference for
// engine vendors, not a product engine. It keeps the person (head and
// shoulders around each face of the host's metadata) and puts behind them a
// blur of the frame (mode 1), a solid colour (mode 2: R, G, B) or a picture
// scaled to cover the frame (mode 3: a UTF-16 path). A picture that cannot
// be used gives the blur and one line on stderr.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <string>

#include "VXASolution.h"
#include "engines/BackgroundEngine.h"
#include "samples/engines/background/BackgroundCompositor.h"
#include "samples/engines/background/ImageFile.h"
#include "samples/engines/common/SampleExport.h"

namespace vxa::samples {
namespace {

std::atomic<int32_t> processedFrames{0};

// A Q31 fraction of |side| pixels, truncated towards zero.
int32_t PixelsOf(int32_t q31, int32_t side) {
  return static_cast<int32_t>(static_cast<int64_t>(q31) * side / (int64_t{1} << 31));
}

class SampleBackgroundEngine final : public BackgroundEngine {
 public:
  void Reserved0() override {}
  void Reserved4() override {}

  int32_t Start(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc,
                uint64_t /*frameBytes*/) override {
    std::lock_guard<std::mutex> lock(mutex_);
    try {
      bool usable = compositor_.Configure(width, height, stride, fourcc);
      width_ = usable ? static_cast<int32_t>(width) : 0;
      height_ = usable ? static_cast<int32_t>(height) : 0;
      if (usable) ApplyBackdrop();
    } catch (const std::bad_alloc&) {
      compositor_ = BackgroundCompositor();
      return -1;
    }
    return 0;
  }

  // Keeps the buffers: frames and settings may still come after a Stop.
  int32_t Stop() override { return 0; }

  int32_t Process(void* src, void* dst, FrameMetadata* meta) override {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!compositor_.configured() || src == nullptr || dst == nullptr) return -1;
    PixelRect faces[kVxaMaxFaces];
    uint32_t count = 0;
    if (meta != nullptr) {
      count = std::min(meta->faceCount, kVxaMaxFaces);
      for (uint32_t i = 0; i < count; ++i) {
        const FaceRect& face = meta->faces[i];
        faces[i] = PixelRect{PixelsOf(face.left, width_), PixelsOf(face.top, height_),
                             PixelsOf(face.right, width_) - 1, PixelsOf(face.bottom, height_) - 1};
      }
    }
    compositor_.Compose(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), faces, count);
    processedFrames.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }

  int32_t SetBackground(uint32_t mode, const void* data, uint32_t size) override {
    // The picture is decoded before taking the lock so frames keep flowing.
    RgbImage picture;
    bool pictureUsable = false;
    if (mode == kBackgroundImage) {
      std::u16string path = PathFromSettingsData(data, size);
      std::string error;
      try {
        pictureUsable = LoadRgbImage(path, &picture, &error);
      } catch (const std::bad_alloc&) {
        error = "out of memory";
      }
      if (!pictureUsable) {
        std::fprintf(stderr, "[Brevane sample] background picture \"%s\": %s; using the blur\n",
                     Utf8FromUtf16(path).c_str(), error.c_str());
      }
    }
    std::lock_guard<std::mutex> lock(mutex_);
    backdrop_ = Backdrop::kBlur;
    if (mode == kBackgroundColor && data != nullptr && size >= 3) {
      uint16_t rgb[3];
      std::memcpy(rgb, data, sizeof rgb);
      colour_ = RgbToYuvBt601(std::min<uint16_t>(rgb[0], 255), std::min<uint16_t>(rgb[1], 255),
                              std::min<uint16_t>(rgb[2], 255));
      backdrop_ = Backdrop::kColour;
    } else if (mode == kBackgroundImage && pictureUsable) {
      picture_ = std::move(picture);
      backdrop_ = Backdrop::kImage;
    }
    try {
      ApplyBackdrop();
    } catch (const std::bad_alloc&) {
      backdrop_ = Backdrop::kBlur;
      compositor_.UseBlur();
    }
    return 0;
  }

 private:
  enum class Backdrop { kBlur, kColour, kImage };

  void ApplyBackdrop() {
    if (!compositor_.configured()) return;
    switch (backdrop_) {
      case Backdrop::kBlur:
        compositor_.UseBlur();
        break;
      case Backdrop::kColour:
        compositor_.UseColour(colour_);
        break;
      case Backdrop::kImage:
        compositor_.UseImage(picture_);
        break;
    }
  }

  // Start, Stop, Process and SetBackground may come on different threads.
  std::mutex mutex_;
  BackgroundCompositor compositor_;
  Backdrop backdrop_ = Backdrop::kBlur;
  Yuv colour_{16, 128, 128};
  RgbImage picture_;
  int32_t width_ = 0;
  int32_t height_ = 0;
};

}  // namespace
}  // namespace vxa::samples

VXA_SAMPLE_EXPORT void* qelBrevaneWrapper_initialize() {
  return static_cast<vxa::BackgroundEngine*>(new (std::nothrow)
                                                 vxa::samples::SampleBackgroundEngine);
}

VXA_SAMPLE_EXPORT void qelBrevaneWrapper_destroy(void* engine) {
  delete static_cast<vxa::samples::SampleBackgroundEngine*>(
      static_cast<vxa::BackgroundEngine*>(engine));
}

// Diagnostics of the sample only, for the host simulator: frames composed by
// every engine of this library since it was loaded.
VXA_SAMPLE_EXPORT int32_t sampleBrevane_frameCount(void) {
  return vxa::samples::processedFrames.load(std::memory_order_relaxed);
}
