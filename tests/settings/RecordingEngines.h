/*
 * Turns each engine call into a journal entry with the engine's name, the operation, the object's
 * address and the numeric arguments, then returns 0. The entry is written before ThrowIfAsked
 * runs, so a call that throws is still in the journal. The address tells apart two engines of the
 * same kind.
 */
#ifndef VXA_TESTS_SETTINGS_RECORDINGENGINES_H_
#define VXA_TESTS_SETTINGS_RECORDINGENGINES_H_

// Engines in the test process that record every call in the EngineJournal
// as the test engine libraries do ("Orvex.Start(640,480)"), and throw where
// the journal is told to.
//
//   RecordingFramingEngine framing;
//   state.framingEngine = &framing;

#include "engines/BackgroundEngine.h"
#include "engines/FramingEngine.h"
#include "tests/engines/EngineJournal.h"

namespace vxa::testing {

class RecordingFramingEngine final : public FramingEngine {
 public:
  void Reserved0() override { Record("Reserved0", {}); }
  int32_t Start(uint32_t width, uint32_t height) override {
    return Record("Start", {width, height});
  }
  int32_t Stop() override { return Record("Stop", {}); }
  // The crop is written before the call is recorded, so it is set even when the call then throws.
  // It must not be null. Of the inputs, only the face count is kept.
  int32_t Process(PixelRect* crop, void*, void*, uint32_t faceCount, PixelRect*) override {
    *crop = EngineJournal::GetFramingBehaviour().crop;
    return Record("Process", {faceCount});
  }

 private:
  int32_t Record(const char* operation, std::vector<uint64_t> arguments) {
    EngineJournal::Record(EngineCall{"Orvex", operation, this, std::move(arguments), {}});
    EngineJournal::ThrowIfAsked("Orvex", operation);
    return 0;
  }
};

class RecordingBackgroundEngine final : public BackgroundEngine {
 public:
  void Reserved0() override { Record("Reserved0", {}); }
  int32_t Start(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc,
                uint64_t frameBytes) override {
    return Record("Start", {width, height, stride, fourcc, frameBytes});
  }
  int32_t Stop() override { return Record("Stop", {}); }
  int32_t Process(void*, void*, FrameMetadata*) override { return Record("Process", {}); }
  void Reserved4() override { Record("Reserved4", {}); }
  // Does not go through Record, which leaves the entry's last field empty; SetBackgroundCall gets
  // the data and its size as well.
  int32_t SetBackground(uint32_t mode, const void* data, uint32_t size) override {
    EngineJournal::Record(SetBackgroundCall(this, mode, data, size));
    EngineJournal::ThrowIfAsked("Brevane", "SetBackground");
    return 0;
  }

 private:
  // Arguments are held as 64-bit numbers, so frameBytes is kept whole.
  int32_t Record(const char* operation, std::vector<uint64_t> arguments) {
    EngineJournal::Record(EngineCall{"Brevane", operation, this, std::move(arguments), {}});
    EngineJournal::ThrowIfAsked("Brevane", operation);
    return 0;
  }
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SETTINGS_RECORDINGENGINES_H_
