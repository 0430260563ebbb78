// A framing engine built as an MSVC-built one is, without the C runtime
// (clang in MSVC mode, lld-link): the crop is the whole frame, the output a
// copy of the input, and every tenth Process after a Start ends in MSVC's
// C++ throw, a structured exception 0xE06D7363 that no catch of another
// compiler stops.
#include "VXASolution.h"
#include "engines/FramingEngine.h"

extern "C" {
__declspec(dllimport) void __stdcall RaiseException(unsigned long code, unsigned long flags,
                                                    unsigned long count,
                                                    const unsigned long long* arguments);
// The base's table refers to it; no slot of it is ever left pure.
int _purecall() { return 0; }
}

namespace {

constexpr unsigned long kMsvcCppException = 0xE06D7363;
constexpr unsigned long kNonContinuable = 1;
constexpr unsigned long long kMsvcMagic = 0x19930520;

class ThrowingFramingEngine final : public vxa::FramingEngine {
 public:
  // Constant-initialised: without a runtime no constructor runs at load.
  constexpr ThrowingFramingEngine() = default;
  void Reserved0() override {}

  int32_t Start(uint32_t width, uint32_t height) override {
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    frames_ = 0;
    return 0;
  }

  int32_t Stop() override { return 0; }

  int32_t Process(vxa::PixelRect* crop, void* src, void* dst, uint32_t, vxa::PixelRect*) override {
    if (++frames_ % 10 == 0) {
      const unsigned long long arguments[4] = {kMsvcMagic, 0, 0, 0};
      RaiseException(kMsvcCppException, kNonContinuable, 4, arguments);
    }
    *crop = vxa::PixelRect{0, 0, width_ - 1, height_ - 1};
    const auto* from = static_cast<const volatile uint8_t*>(src);
    auto* to = static_cast<volatile uint8_t*>(dst);
    const unsigned long long bytes = static_cast<unsigned long long>(width_) * height_ * 3 / 2;
    for (unsigned long long i = 0; i < bytes; ++i) to[i] = from[i];
    return 0;
  }

  bool inUse = false;

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  unsigned frames_ = 0;
};

// No heap without a runtime: a few engines, handed out and taken back.
ThrowingFramingEngine g_engines[8];

}  // namespace

extern "C" __declspec(dllexport) void* qelOrvex_initialize() {
  for (ThrowingFramingEngine& engine : g_engines) {
    if (!engine.inUse) {
      engine.inUse = true;
      return static_cast<vxa::FramingEngine*>(&engine);
    }
  }
  return nullptr;
}

extern "C" __declspec(dllexport) void qelOrvex_destroy(void* engine) {
  static_cast<ThrowingFramingEngine*>(static_cast<vxa::FramingEngine*>(engine))->inUse = false;
}
