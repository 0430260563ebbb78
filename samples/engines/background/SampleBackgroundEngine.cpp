// Sample background engine, built as the "Brevane" library: a reference for
// engine vendors, not a product engine. It keeps the person (head and
// shoulders around each face of the host's metadata, refined against the
// frame) and puts behind them a blur of the frame (mode 1), a solid colour
// (mode 2: R, G, B) or a picture scaled to cover the frame (mode 3: a UTF-16
// path). A picture that cannot be used gives the blur and one line on stderr.
//
// What it shows a vendor: SetBackground comes under the host library's lock,
// the one every frame takes, so it only records the request. The engine's
// own worker reads, decodes and scales the picture and swaps it in when it
// is ready; until then the previous backdrop stays. Process allocates
// nothing and never waits for a picture.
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
#include "samples/engines/background/PictureWorker.h"
#include "samples/engines/common/SampleExport.h"
#include "toolkit/geometry/FaceBoxes.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::samples {
namespace {

std::atomic<int32_t> processedFrames{0};
std::atomic<int32_t> decodedPictures{0};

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
      fourcc_ = usable ? fourcc : 0;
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
        faces[i] = PixelRect{geometry::PixelOfQ31(face.left, width_),
                             geometry::PixelOfQ31(face.top, height_),
                             geometry::PixelOfQ31(face.right, width_) - 1,
                             geometry::PixelOfQ31(face.bottom, height_) - 1};
      }
    }
    compositor_.Compose(static_cast<const uint8_t*>(src), static_cast<uint8_t*>(dst), faces, count);
    processedFrames.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }

  // Records the request and returns: no file is opened here.
  int32_t SetBackground(uint32_t mode, const void* data, uint32_t size) override {
    std::lock_guard<std::mutex> lock(mutex_);
    ++ticket_;  // Whatever the worker is doing for an earlier request is stale now.
    if (mode == kBackgroundColor && data != nullptr && size >= 3) {
      uint16_t rgb[3];
      std::memcpy(rgb, data, sizeof rgb);
      colour_ = RgbToYuvBt601(std::min<uint16_t>(rgb[0], 255), std::min<uint16_t>(rgb[1], 255),
                              std::min<uint16_t>(rgb[2], 255));
      backdrop_ = Backdrop::kColour;
    } else if (mode == kBackgroundImage) {
      try {
        path_ = PathFromSettingsData(data, size);
      } catch (const std::bad_alloc&) {
        path_.clear();
      }
      backdrop_ = Backdrop::kImage;
    } else {
      backdrop_ = Backdrop::kBlur;
    }
    ApplyBackdrop();
    return 0;
  }

  // For the tests: waits until the worker has nothing left to do.
  bool WaitForPictures(uint32_t milliseconds) { return worker_.WaitUntilIdle(milliseconds); }

 private:
  enum class Backdrop { kBlur, kColour, kImage };

  // Puts the wanted backdrop in place; a picture is asked of the worker,
  // and what shows meanwhile stays.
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
        try {
          worker_.Request(
              PictureRequest{ticket_, path_, width_, height_, fourcc_, !compositor_.HoldsImage()});
        } catch (const std::bad_alloc&) {
          compositor_.UseBlur();
        }
        break;
    }
  }

  // On the worker's thread.
  void PictureReady(PictureResult& result) {
    std::string failure;
    std::u16string path;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (!result.unchanged && !result.frame.empty()) {
        decodedPictures.fetch_add(1, std::memory_order_relaxed);
      }
      if (result.ticket != ticket_ || backdrop_ != Backdrop::kImage) return;
      if (result.unchanged ? compositor_.ShowImageAgain()
                           : compositor_.SwapInImage(&result.frame)) {
        return;  // The previous picture, swapped out, is freed by the worker.
      }
      compositor_.UseBlur();
      failure = result.error.empty() ? "made for another frame format" : result.error;
      path = path_;
    }
    std::fprintf(stderr, "[Brevane sample] background picture \"%s\": %s; using the blur\n",
                 tools::Utf8FromUtf16(path).c_str(), failure.c_str());
  }

  // Start, Stop, Process and SetBackground may come on different threads,
  // and the worker swaps pictures in.
  std::mutex mutex_;
  BackgroundCompositor compositor_;
  Backdrop backdrop_ = Backdrop::kBlur;
  Yuv colour_{16, 128, 128};
  std::u16string path_;
  uint64_t ticket_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t fourcc_ = 0;
  // Last: stopped first, while everything it calls back into still exists.
  PictureWorker worker_{[this](PictureResult& result) { PictureReady(result); }};
};

}  // namespace
}  // namespace vxa::samples

VXA_SAMPLE_EXPORT void* qelBrevaneWrapper_initialize() {
  try {
    return static_cast<vxa::BackgroundEngine*>(new vxa::samples::SampleBackgroundEngine);
  } catch (...) {  // No memory, or no thread for the worker.
    return nullptr;
  }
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

// Pictures decoded by every engine of this library since it was loaded.
VXA_SAMPLE_EXPORT int32_t sampleBrevane_pictureCount(void) {
  return vxa::samples::decodedPictures.load(std::memory_order_relaxed);
}

// For tests: waits up to |milliseconds| until |engine| has no picture left
// to read or decode; 1 when it has none.
VXA_SAMPLE_EXPORT int32_t sampleBrevane_waitForPictures(void* engine, uint32_t milliseconds) {
  auto* sample = static_cast<vxa::samples::SampleBackgroundEngine*>(
      static_cast<vxa::BackgroundEngine*>(engine));
  return sample->WaitForPictures(milliseconds) ? 1 : 0;
}
