// The smallest framing and background engines a vendor can build from the
// installed engine headers: each keeps the whole frame.
#include <cstring>

#include "engines/BackgroundEngine.h"
#include "engines/FramingEngine.h"
#include "engines/PixelRect.h"

#if defined(_WIN32)
#define VENDOR_EXPORT extern "C" __declspec(dllexport)
#else
// Unmangled names with default visibility can be looked up at run time, even in a build that hides
// symbols.
#define VENDOR_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {

class WholeFrame final : public vxa::FramingEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t width, uint32_t height) override {
    width_ = width;
    height_ = height;
    return 0;
  }
  int32_t Stop() override { return 0; }
  // The crop ends on the last column and row, not one past them: 64 by 48 gives {0, 0, 63, 47}.
  // The copy is then 64 * 48 * 3 / 2 = 4608 bytes, using the size that Start stored.
  int32_t Process(vxa::PixelRect* crop, void* src, void* dst, uint32_t, vxa::PixelRect*) override {
    *crop =
        vxa::PixelRect{0, 0, static_cast<int32_t>(width_) - 1, static_cast<int32_t>(height_) - 1};
    std::memcpy(dst, src, size_t{width_} * height_ * 3 / 2);
    return 0;
  }

 private:
  uint32_t width_ = 0;
  uint32_t height_ = 0;
};

class KeepBackground final : public vxa::BackgroundEngine {
 public:
  void Reserved0() override {}
  // Process is given no size, so it copies the byte count kept here; until Start runs that is 0.
  int32_t Start(uint32_t, uint32_t, uint32_t, uint32_t, uint64_t frameBytes) override {
    bytes_ = frameBytes;
    return 0;
  }
  int32_t Stop() override { return 0; }
  int32_t Process(void* src, void* dst, FrameMetadata*) override {
    std::memcpy(dst, src, bytes_);
    return 0;
  }
  void Reserved4() override {}
  int32_t SetBackground(uint32_t, const void*, uint32_t) override { return 0; }

 private:
  uint64_t bytes_ = 0;
};

}  // namespace

// The library takes the engine as its interface and gives back the same
// pointer to destroy.
VENDOR_EXPORT void* qelOrvex_initialize() {
  return static_cast<vxa::FramingEngine*>(new WholeFrame());
}
VENDOR_EXPORT void qelOrvex_destroy(void* engine) {
  // Undoes the casts of initialize in reverse: the void* must go back to the interface type it was
  // made from before the step down to WholeFrame, so that delete gets the right address.
  delete static_cast<WholeFrame*>(static_cast<vxa::FramingEngine*>(engine));
}
VENDOR_EXPORT void* qelBrevaneWrapper_initialize() {
  return static_cast<vxa::BackgroundEngine*>(new KeepBackground());
}
VENDOR_EXPORT void qelBrevaneWrapper_destroy(void* engine) {
  delete static_cast<KeepBackground*>(static_cast<vxa::BackgroundEngine*>(engine));
}
