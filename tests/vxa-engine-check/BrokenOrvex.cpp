// A plain framing engine (the crop is the whole frame, the output a copy of
// the input) that keeps the contract but for the one rule its build breaks:
//   VXA_WRITE_PAST_DST     one byte written after dst
//   VXA_READ_PAST_SRC      one byte read after src
//   VXA_WRITE_INTO_SRC     one byte written into src
//   VXA_CROP_OUTSIDE       a crop one pixel wider than the frame
//   VXA_FACES_PAST_COUNT   the entry after the last face written
//   VXA_THROW_IN_PROCESS   every tenth Process after a Start throws
//   VXA_SLOW_START         Start takes 200 ms
//   VXA_LEAK_PER_ENGINE    every engine made loses 1 MB
//   VXA_NULL_CREATE        create returns null
//   VXA_OMIT_DESTROY       no destroy entry point
//   VXA_DEAD_AFTER_RESTART Process does nothing once started a second time
#include <chrono>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>

#include "VXASolution.h"
#include "engines/FramingEngine.h"
#include "samples/engines/common/SampleExport.h"

namespace {

#if defined(VXA_LEAK_PER_ENGINE)
void* volatile g_lost = nullptr;
#endif

class BrokenFramingEngine final : public vxa::FramingEngine {
 public:
  void Reserved0() override {}

  int32_t Start(uint32_t width, uint32_t height) override {
#if defined(VXA_SLOW_START)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
#endif
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    frames_ = 0;
    ++starts_;
    return 0;
  }

  int32_t Stop() override { return 0; }

  int32_t Process(vxa::PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                  vxa::PixelRect* faces) override {
#if defined(VXA_DEAD_AFTER_RESTART)
    if (starts_ > 1) return -1;
#endif
#if defined(VXA_THROW_IN_PROCESS)
    if (++frames_ % 10 == 0) throw std::runtime_error("broken engine: every tenth frame");
#endif
    *crop = vxa::PixelRect{0, 0, width_ - 1, height_ - 1};
#if defined(VXA_CROP_OUTSIDE)
    crop->right = width_;
#endif
    const size_t bytes = static_cast<size_t>(width_) * height_ * 3 / 2;
    std::memcpy(dst, src, bytes);
#if defined(VXA_WRITE_PAST_DST)
    static_cast<uint8_t*>(dst)[bytes] = 0;
#endif
#if defined(VXA_READ_PAST_SRC)
    static_cast<uint8_t*>(dst)[0] = static_cast<const volatile uint8_t*>(src)[bytes];
#endif
#if defined(VXA_WRITE_INTO_SRC)
    static_cast<volatile uint8_t*>(src)[0] = 16;
#endif
#if defined(VXA_FACES_PAST_COUNT)
    if (faceCount < kVxaMaxFaces) faces[faceCount] = vxa::PixelRect{1, 1, 2, 2};
#else
    (void)faceCount;
    (void)faces;
#endif
    return 0;
  }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t frames_ = 0;
  uint32_t starts_ = 0;
};

}  // namespace

VXA_SAMPLE_EXPORT void* qelOrvex_initialize() {
#if defined(VXA_NULL_CREATE)
  return nullptr;
#else
#if defined(VXA_LEAK_PER_ENGINE)
  auto* lost = new char[1 << 20];
  std::memset(lost, 1, 1 << 20);
  g_lost = lost;
#endif
  return static_cast<vxa::FramingEngine*>(new (std::nothrow) BrokenFramingEngine);
#endif
}

#if !defined(VXA_OMIT_DESTROY)
VXA_SAMPLE_EXPORT void qelOrvex_destroy(void* engine) {
  delete static_cast<BrokenFramingEngine*>(static_cast<vxa::FramingEngine*>(engine));
}
#endif
