#ifndef VXA_TOOLKIT_SOLUTION_IDLEENGINES_H_
#define VXA_TOOLKIT_SOLUTION_IDLEENGINES_H_

// Engines that do no pixel work, for benchmarks and tests that measure or
// check what lies around the engine call: the framing one reports a fixed
// crop and leaves the faces alone, the background one accepts everything.
// Override a call to watch it.
//
//   vxa::tools::IdleFramingEngine framing({160, 120, 479, 359});
//   state.framingEngine = &framing;

#include <cstdint>

#include "engines/BackgroundEngine.h"
#include "engines/FramingEngine.h"

namespace vxa::tools {

// The crop the idle framing engine reports unless told otherwise: the middle
// of a 640 x 480 frame.
inline constexpr PixelRect kIdleCrop = {160, 120, 479, 359};

class IdleFramingEngine : public FramingEngine {
 public:
  explicit IdleFramingEngine(PixelRect crop = kIdleCrop) : crop_(crop) {}
  void Reserved0() override {}
  int32_t Start(uint32_t /*width*/, uint32_t /*height*/) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Process(PixelRect* crop, void* /*src*/, void* /*dst*/, uint32_t /*faceCount*/,
                  PixelRect* /*faces*/) override {
    *crop = crop_;
    return 0;
  }
  virtual ~IdleFramingEngine() = default;

 private:
  PixelRect crop_;
};

class IdleBackgroundEngine : public BackgroundEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t /*width*/, uint32_t /*height*/, uint32_t /*stride*/, uint32_t /*fourcc*/,
                uint64_t /*frameBytes*/) override {
    return 0;
  }
  int32_t Stop() override { return 0; }
  int32_t Process(void* /*src*/, void* /*dst*/, FrameMetadata* /*meta*/) override { return 0; }
  void Reserved4() override {}
  int32_t SetBackground(uint32_t /*mode*/, const void* /*data*/, uint32_t /*size*/) override {
    return 0;
  }
  virtual ~IdleBackgroundEngine() = default;
};

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SOLUTION_IDLEENGINES_H_
