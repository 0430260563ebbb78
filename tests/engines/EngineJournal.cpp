#include "tests/engines/EngineJournal.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "engines/BackgroundEngine.h"
#include "platform/ThreadSafety.h"

namespace vxa::testing {
namespace {

// The test engines' calls come on the library's threads; the test reads
// and sets what they do on its own.
struct JournalState {
  Mutex mutex;
  std::vector<EngineCall> calls VXA_GUARDED_BY(mutex);
  FramingBehaviour framing VXA_GUARDED_BY(mutex);
  std::function<void()> startHook VXA_GUARDED_BY(mutex);
  std::function<void()> processHook VXA_GUARDED_BY(mutex);
  std::vector<std::string> throwingCalls VXA_GUARDED_BY(mutex);
  std::atomic<bool> recording{true};
  std::atomic<uint64_t> overlaps{0};
  std::atomic<uint64_t> processesWhileStopped{0};
};

JournalState& State() {
  static JournalState state;
  return state;
}

}  // namespace

// Arguments 1, 1 and 3 of Brevane's SetBackground give "Brevane.SetBackground(1,1,3)"; the object
// pointer and copied data are left out.
std::string EngineCall::Text() const {
  std::string text = engine + "." + operation + "(";
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i != 0) text += ",";
    text += std::to_string(arguments[i]);
  }
  return text + ")";
}

EngineCall SetBackgroundCall(const void* self, uint32_t mode, const void* data, uint32_t size) {
  EngineCall call{"Brevane", "SetBackground", self, {mode, data == nullptr ? 0u : 1u, size}, {}};
  // In colour mode |size| counts 16-bit components, otherwise bytes: a size of 3 copies 6 bytes
  // for a colour.
  const size_t bytes = mode == kBackgroundColor ? size * sizeof(uint16_t) : size;
  if (data != nullptr) {
    const auto* first = static_cast<const uint8_t*>(data);
    call.data.assign(first, first + bytes);
  }
  if (mode == kBackgroundImage && data != nullptr) {
    // What an engine opening the path with a C-string call would read.
    constexpr int64_t kLookedAt = 261;
    const auto* text = static_cast<const char16_t*>(data);
    // Stops at the first zero, so "ab" gives 2; without one, textUnits stays negative. |size| is
    // not consulted, so the buffer must hold a zero or 261 readable units.
    for (int64_t i = 0; i < kLookedAt && call.textUnits < 0; ++i) {
      if (text[i] == 0) call.textUnits = i;
    }
  }
  return call;
}

void EngineJournal::Record(EngineCall call) {
  JournalState& state = State();
  if (!state.recording.load()) return;
  MutexLock lock(state.mutex);
  state.calls.push_back(std::move(call));
}

std::vector<EngineCall> EngineJournal::Calls() {
  MutexLock lock(State().mutex);
  return State().calls;
}

std::vector<std::string> EngineJournal::Texts(const std::string& engine) {
  std::vector<std::string> texts;
  // Calls() has released the mutex by now; holding it here around that call would deadlock.
  for (const EngineCall& call : Calls()) {
    if (engine.empty() || call.engine == engine) texts.push_back(call.Text());
  }
  return texts;
}

void EngineJournal::Reset() {
  JournalState& state = State();
  MutexLock lock(state.mutex);
  state.calls.clear();
  state.framing = FramingBehaviour{};
  state.startHook = nullptr;
  state.processHook = nullptr;
  state.throwingCalls.clear();
  state.recording = true;
  state.overlaps = 0;
  state.processesWhileStopped = 0;
}

void EngineJournal::SetRecording(bool recording) { State().recording = recording; }
void EngineJournal::CountOverlap() { ++State().overlaps; }
void EngineJournal::CountProcessWhileStopped() { ++State().processesWhileStopped; }
uint64_t EngineJournal::Overlaps() { return State().overlaps.load(); }
uint64_t EngineJournal::ProcessesWhileStopped() { return State().processesWhileStopped.load(); }

namespace {

void SetHook(std::function<void()> JournalState::*hook, std::function<void()> value) {
  MutexLock lock(State().mutex);
  State().*hook = std::move(value);
}

// Runs outside the journal's lock, so the hook may read the journal.
void RunHook(std::function<void()> JournalState::*hook) {
  std::function<void()> copy;
  {
    MutexLock lock(State().mutex);
    copy = State().*hook;
  }
  if (copy) copy();
}

}  // namespace

void EngineJournal::SetStartHook(std::function<void()> hook) {
  SetHook(&JournalState::startHook, std::move(hook));
}
void EngineJournal::SetProcessHook(std::function<void()> hook) {
  SetHook(&JournalState::processHook, std::move(hook));
}
void EngineJournal::RunStartHook() { RunHook(&JournalState::startHook); }
void EngineJournal::RunProcessHook() { RunHook(&JournalState::processHook); }

void EngineJournal::SetThrowingCalls(std::vector<std::string> calls) {
  MutexLock lock(State().mutex);
  State().throwingCalls = std::move(calls);
}

void EngineJournal::ThrowIfAsked(const char* engine, const char* operation) {
  const std::string call = std::string(engine) + "." + operation;
  JournalState& state = State();
  bool asked = false;
  {
    MutexLock lock(state.mutex);
    const auto end = state.throwingCalls.end();
    asked = std::find(state.throwingCalls.begin(), end, call) != end;
  }
  if (asked) throw std::runtime_error(call + " failed on purpose");
}

void EngineJournal::SetFramingBehaviour(FramingBehaviour behaviour) {
  MutexLock lock(State().mutex);
  State().framing = std::move(behaviour);
}

FramingBehaviour EngineJournal::GetFramingBehaviour() {
  MutexLock lock(State().mutex);
  return State().framing;
}

}  // namespace vxa::testing
