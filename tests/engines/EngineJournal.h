#ifndef VXA_TESTS_ENGINES_ENGINEJOURNAL_H_
#define VXA_TESTS_ENGINES_ENGINEJOURNAL_H_

// A process-wide record of what the test engines were asked to do. It lives
// in a shared library of its own, so the engines loaded by the library under
// test and the test program itself see the same record.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engines/PixelRect.h"

#if defined(_WIN32)
#if defined(VXA_BUILDING_JOURNAL)
#define VXA_JOURNAL_API __attribute__((dllexport))
#else
#define VXA_JOURNAL_API __attribute__((dllimport))
#endif
#else
#define VXA_JOURNAL_API __attribute__((visibility("default")))
#endif

namespace vxa::testing {

struct VXA_JOURNAL_API EngineCall {
  std::string engine;     // "Orvex" or "Brevane".
  std::string operation;  // "create", "Start", "Stop", "Process", "SetBackground", "destroy".
  const void* self = nullptr;
  std::vector<uint64_t> arguments;
  std::vector<uint8_t> data;  // SetBackground's payload, or the faces a framing Process got.
  // For an image path: the UTF-16 units before the first zero unit, as an
  // engine reading it as a C string sees them (at most 261 are looked at);
  // -1 when there is no zero among them or the call was no image path.
  int64_t textUnits = -1;

  // "Orvex.Start(640,480)", for readable expectations.
  [[nodiscard]] std::string Text() const;
};

// A background engine's SetBackground as recorded: mode, whether data came
// and size as arguments, the payload (three 16-bit values in colour mode, the
// bytes given in image mode) and, for an image path, its textUnits.
VXA_JOURNAL_API EngineCall SetBackgroundCall(const void* self, uint32_t mode, const void* data,
                                             uint32_t size);

// What the framing engine does to a frame: the crop it reports, how it
// changes the faces it was given and what it writes into the frame it is
// given to fill.
struct FramingBehaviour {
  PixelRect crop{0, 0, 639, 479};
  std::function<void(uint32_t faceCount, PixelRect* faces)> editFaces;
  std::function<void(void* dst)> editFrame = nullptr;
};

class VXA_JOURNAL_API EngineJournal {
 public:
  static void Record(EngineCall call);
  static std::vector<EngineCall> Calls();
  // The calls as Text(), optionally only those of one engine.
  static std::vector<std::string> Texts(const std::string& engine = "");
  // Forgets the calls and the counters and restores the default behaviour.
  static void Reset();
  // Off: calls are only counted, for long stress runs.
  static void SetRecording(bool recording);

  // Counted whether or not calls are recorded.
  static void CountOverlap();
  static void CountProcessWhileStopped();
  static uint64_t Overlaps();
  static uint64_t ProcessesWhileStopped();

  // Run inside every engine's Start or Process, e.g. to hold a caller there.
  static void SetStartHook(std::function<void()> hook);
  static void SetProcessHook(std::function<void()> hook);
  static void RunStartHook();
  static void RunProcessHook();

  // Makes the listed calls ("Orvex.Start", "Brevane.SetBackground") throw a
  // std::runtime_error after they are recorded, until the next Reset.
  static void SetThrowingCalls(std::vector<std::string> calls);
  static void ThrowIfAsked(const char* engine, const char* operation);

  static void SetFramingBehaviour(FramingBehaviour behaviour);
  static FramingBehaviour GetFramingBehaviour();
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_ENGINES_ENGINEJOURNAL_H_
