// Drives the settings code (reading the values, applying them to the engines,
// the watcher loop) against a store whose every answer comes from the fuzzer:
// any status, any reported size, any bytes, for whatever the code asks in
// whatever order it asks. The store's functions are replaced at link time.
// ASan catches reads and writes out of bounds; the checks below catch what
// reaches the engines: no image size above the path buffer, no stale bytes
// after the path, engines started and stopped only in turn.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <stdexcept>

#include "fuzz/FuzzCheck.h"
#include "platform/Platform.h"
#include "settings/ApplySettings.h"
#include "settings/SettingsContract.h"
#include "settings/SettingsWatcher.h"
#include "settings/SolutionState.h"

namespace {

FuzzedDataProvider* g_input = nullptr;
// What the store last handed out for "ImagePath" with a successful read.
uint32_t g_lastPathSize = 0;
bool g_lastPathRead = false;
// Set by the watcher's apply after enough rounds; read by the stop waits.
bool g_stopRequested = false;

struct FakeKey {
  int opened = 0;
};

bool IsImagePath(const char16_t* name) {
  const auto& expected = vxa::kImagePathValue;
  for (size_t i = 0; i < sizeof(expected) / sizeof(expected[0]); ++i) {
    if (name[i] != expected[i]) return false;
  }
  return true;
}

vxa::platform::ErrorCode ConsumeStatus() {
  switch (g_input->ConsumeIntegralInRange<int>(0, 7)) {
    case 0:
      return vxa::platform::kErrorFileNotFound;
    case 1:
      return vxa::platform::kErrorMoreData;
    case 2:
      return g_input->ConsumeIntegral<vxa::platform::ErrorCode>();
    default:
      return 0;
  }
}

uint32_t ConsumeSize() {
  return g_input->ConsumeBool() ? g_input->ConsumeIntegralInRange<uint32_t>(0, 600)
                                : g_input->ConsumeIntegral<uint32_t>();
}

class CheckedFramingEngine final : public vxa::FramingEngine {
 public:
  void Reserved0() override { std::abort(); }
  int32_t Start(uint32_t, uint32_t) override {
    VXA_FUZZ_CHECK(!started_);
    MaybeThrow();
    started_ = true;
    return 0;
  }
  int32_t Stop() override {
    VXA_FUZZ_CHECK(started_);
    started_ = false;
    MaybeThrow();
    return 0;
  }
  int32_t Process(vxa::PixelRect*, void*, void*, uint32_t, vxa::PixelRect*) override {
    std::abort();
  }
  [[nodiscard]] bool Started() const { return started_; }

 private:
  static void MaybeThrow() {
    if (g_input->ConsumeIntegralInRange<int>(0, 15) == 0) throw std::runtime_error("engine");
  }

  bool started_ = false;
};

class CheckedBackgroundEngine final : public vxa::BackgroundEngine {
 public:
  explicit CheckedBackgroundEngine(const vxa::SolutionState& state) : state_(state) {}
  void Reserved0() override { std::abort(); }
  int32_t Start(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc,
                uint64_t) override {
    VXA_FUZZ_CHECK(!started_);
    // Always the host's latest format, never one an earlier Start kept.
    VXA_FUZZ_CHECK(width == state_.format.width && height == state_.format.height &&
                   stride == state_.format.stride && fourcc == state_.format.fourcc);
    MaybeThrow();
    started_ = true;
    return 0;
  }
  int32_t Stop() override {
    VXA_FUZZ_CHECK(started_);
    started_ = false;
    MaybeThrow();
    return 0;
  }
  int32_t Process(void*, void*, FrameMetadata*) override { std::abort(); }
  void Reserved4() override { std::abort(); }
  int32_t SetBackground(uint32_t mode, const void* data, uint32_t size) override {
    VXA_FUZZ_CHECK(started_);
    VXA_FUZZ_CHECK(mode >= 1 && mode <= 3);
    if (mode == 1) VXA_FUZZ_CHECK(data == nullptr && size == 0);
    if (mode == 2) VXA_FUZZ_CHECK(data != nullptr && size == 3);
    if (mode == 3) CheckImagePath(static_cast<const char16_t*>(data), size);
    MaybeThrow();
    return 0;
  }
  [[nodiscard]] bool Started() const { return started_; }

 private:
  void CheckImagePath(const char16_t* path, uint32_t size) {
    VXA_FUZZ_CHECK(path == state_.imagePath);
    VXA_FUZZ_CHECK(size <= vxa::kImagePathBytes);
    VXA_FUZZ_CHECK(size == 0 || (g_lastPathRead && size == g_lastPathSize));
    // Every byte after the ones handed on is zero, one unit past the
    // longest path included: nothing of an earlier read shows through.
    const auto* bytes = reinterpret_cast<const uint8_t*>(path);
    for (uint32_t i = size; i < sizeof(state_.imagePath); ++i) VXA_FUZZ_CHECK(bytes[i] == 0);
  }
  static void MaybeThrow() {
    if (g_input->ConsumeIntegralInRange<int>(0, 15) == 0) throw std::runtime_error("engine");
  }
  const vxa::SolutionState& state_;
  bool started_ = false;
};

}  // namespace

// The store, as the settings code sees it through the platform header.
namespace vxa::platform {

ErrorCode OpenSettingsKey(const char16_t*, SettingsKeyHandle* key) noexcept {
  const ErrorCode status = ConsumeStatus();
  if (status != 0) return status;
  auto* fake = new (std::nothrow) FakeKey{1};
  if (fake == nullptr) return kErrorNotEnoughMemory;
  *key = reinterpret_cast<SettingsKeyHandle>(fake);
  return 0;
}

void CloseSettingsKey(SettingsKeyHandle key) noexcept {
  auto* fake = reinterpret_cast<FakeKey*>(key);
  VXA_FUZZ_CHECK(fake->opened == 1);
  delete fake;
}

ErrorCode QuerySettingsValue(SettingsKeyHandle key, const char16_t* name, void* data,
                             uint32_t* size) noexcept {
  VXA_FUZZ_CHECK(key != nullptr && size != nullptr);
  const bool path = IsImagePath(name);
  if (data != nullptr) {
    // The room the code offers must fit the buffer it reads into.
    VXA_FUZZ_CHECK(*size <= (path ? kImagePathBytes : sizeof(uint32_t)));
  }
  const ErrorCode status = ConsumeStatus();
  const uint32_t room = data != nullptr ? *size : 0;
  const uint32_t reported = ConsumeSize();
  // A store fills at most the room it was given, whatever it reports.
  if (data != nullptr) {
    const auto filled = g_input->ConsumeIntegralInRange<uint32_t>(0, room);
    auto* bytes = static_cast<uint8_t*>(data);
    for (uint32_t i = 0; i < filled; ++i) bytes[i] = g_input->ConsumeIntegral<uint8_t>() | 1u;
  }
  *size = reported;
  if (path && data != nullptr) {
    g_lastPathRead = status == 0;
    g_lastPathSize = reported;
  }
  return status;
}

ErrorCode ArmSettingsChangeNotification(SettingsKeyHandle key, EventHandle event) noexcept {
  VXA_FUZZ_CHECK(key != nullptr && event != nullptr);
  return g_input->ConsumeIntegralInRange<int>(0, 9) == 0 ? ConsumeStatus() : 0;
}

// The watcher's events. Only the fuzzer's input decides how each wait ends,
// never the signals of the watcher's owner, so a run is the same every time.
EventHandle CreateManualResetEvent(ErrorCode* error) noexcept {
  static int eventObject = 0;
  *error = 0;
  return reinterpret_cast<EventHandle>(&eventObject);
}
void SignalEvent(EventHandle) noexcept {}
void ResetEvent(EventHandle) noexcept {}
void CloseEvent(EventHandle) noexcept {}

bool WaitForEvent(EventHandle event, ErrorCode* error) noexcept {
  VXA_FUZZ_CHECK(event != nullptr);
  // An exhausted input ends the watcher.
  if (g_input->remaining_bytes() == 0 || g_input->ConsumeIntegralInRange<int>(0, 15) == 0) {
    *error = kErrorInvalidParameter;
    return false;
  }
  return true;
}

// Waits on the stop signal: the settle time, a missing key's retry, and the
// look for a stop after each wake-up.
WaitResult WaitForEventFor(EventHandle event, uint32_t, ErrorCode* error) noexcept {
  VXA_FUZZ_CHECK(event != nullptr);
  if (g_stopRequested) return WaitResult::kSignalled;
  if (g_input->remaining_bytes() == 0) {
    *error = kErrorInvalidParameter;
    return WaitResult::kFailed;
  }
  switch (g_input->ConsumeIntegralInRange<int>(0, 31)) {
    case 0:
      return WaitResult::kSignalled;
    case 1:
      *error = kErrorInvalidParameter;
      return WaitResult::kFailed;
    default:
      return WaitResult::kTimedOut;
  }
}

void WriteDebugLine(const char*) noexcept {}

}  // namespace vxa::platform

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  g_input = &input;
  g_lastPathRead = false;
  g_lastPathSize = 0;

  // On the heap, so ASan sees the end of the path buffer's object.
  auto state = std::make_unique<vxa::SolutionState>();
  CheckedFramingEngine framing;
  CheckedBackgroundEngine background(*state);
  const auto engines = input.ConsumeIntegral<uint8_t>();
  state->framingEngine = (engines & 1) != 0 ? &framing : nullptr;
  state->backgroundEngine = (engines & 2) != 0 ? &background : nullptr;

  int applied = 0;
  const auto applyFromWatcher = [&] {
    vxa::ApplySettings(*state, vxa::ReadSettingsSnapshot());
    if (++applied >= 16) g_stopRequested = true;
  };

  for (int round = 0; round < 32 && input.remaining_bytes() > 0; ++round) {
    switch (input.ConsumeIntegralInRange<int>(0, 2)) {
      case 0: {
        vxa::FrameFormat format;
        format.width = input.ConsumeIntegralInRange<uint32_t>(0, 3);
        format.height = input.ConsumeIntegralInRange<uint32_t>(0, 3);
        format.stride = input.ConsumeIntegralInRange<uint32_t>(0, 3);
        format.fourcc = input.ConsumeBool() ? kVxaFourccNv12 : kVxaFourccYuy2;
        vxa::ApplyFormat(*state, format, vxa::ReadSettingsSnapshot());
        break;
      }
      case 1:
        vxa::ApplySettings(*state, vxa::ReadSettingsSnapshot());
        break;
      default: {
        g_stopRequested = false;
        applied = 0;
        // Creation returns once the watcher is ready; destruction then waits
        // for it to end by itself, through the input or the rounds' limit.
        vxa::SettingsWatcher watcher(applyFromWatcher);
        break;
      }
    }
    VXA_FUZZ_CHECK((state->framingState == vxa::EngineState::kOn) == framing.Started());
    VXA_FUZZ_CHECK((state->backgroundState == vxa::EngineState::kOn) == background.Started());
    VXA_FUZZ_CHECK(state->imagePath[vxa::kImagePathUnits] == 0);
  }
  g_input = nullptr;
  return 0;
}
