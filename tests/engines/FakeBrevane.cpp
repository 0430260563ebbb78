// A background engine laid out by hand as a table of plain functions taking
// the engine first, as any x64 compiler lays out plain virtuals. Slots 0 and
// 4 must never be called. Build variants as for the framing engine.
#include <cstring>
#include <stdexcept>

#include "VXASolution.h"
#include "engines/BackgroundEngine.h"
#include "tests/engines/EngineProbe.h"

namespace vxa::testing {
namespace {

struct FakeBackgroundEngine;

// Callers reach these functions by slot position, so the order and signatures are the contract:
// start is slot 1, stop 2, process 3 and setBackground 5. The reserved entries keep the later ones
// in place.
struct BackgroundTable {
  void (*reserved0)(FakeBackgroundEngine*);
  int32_t (*start)(FakeBackgroundEngine*, uint32_t width, uint32_t height, uint32_t stride,
                   uint32_t fourcc, uint64_t frameBytes);
  int32_t (*stop)(FakeBackgroundEngine*);
  int32_t (*process)(FakeBackgroundEngine*, void* src, void* dst, FrameMetadata* meta);
  void (*reserved4)(FakeBackgroundEngine*);
  int32_t (*setBackground)(FakeBackgroundEngine*, uint32_t mode, const void* data, uint32_t size);
};

struct FakeBackgroundEngine {
  // Must stay the first member: a caller treating the engine as a C++ object with virtuals reads
  // its table pointer at offset 0.
  const BackgroundTable* table;
  EngineProbe probe;
};

// Leaves textUnits at its default of -1, since none of the calls built here carries an image path.
EngineCall Call(const FakeBackgroundEngine* self, const char* operation,
                std::vector<uint64_t> arguments = {}) {
  return EngineCall{"Brevane", operation, self, std::move(arguments), {}};
}

// Recorded rather than ignored, so a stray call through a reserved slot shows up in the journal.
void Reserved0(FakeBackgroundEngine* self) { EngineJournal::Record(Call(self, "Reserved0")); }
void Reserved4(FakeBackgroundEngine* self) { EngineJournal::Record(Call(self, "Reserved4")); }

int32_t Start(FakeBackgroundEngine* self, uint32_t width, uint32_t height, uint32_t stride,
              uint32_t fourcc, uint64_t frameBytes) {
  // Taken before the hook runs, so a second call that arrives while the hook holds this one counts
  // as an overlap. Its destructor lowers the count even when ThrowIfAsked throws.
  ProbedCall probed(self->probe);
  EngineJournal::RunStartHook();
  EngineJournal::Record(Call(self, "Start", {width, height, stride, fourcc, frameBytes}));
  // Throws before started is set, so a failed Start leaves the engine stopped and a following
  // Process is counted as sent while stopped.
  EngineJournal::ThrowIfAsked("Brevane", "Start");
  self->probe.started = true;
  return 0;
}

int32_t Stop(FakeBackgroundEngine* self) {
  ProbedCall probed(self->probe);
  // Cleared before the possible throw, so the engine counts as stopped even when Stop fails.
  self->probe.started = false;
  EngineJournal::Record(Call(self, "Stop"));
  EngineJournal::ThrowIfAsked("Brevane", "Stop");
  return 0;
}

int32_t Process(FakeBackgroundEngine* self, void* src, void* dst, FrameMetadata* meta) {
  ProbedCall probed(self->probe);
  // Looks at the state on entry, before the hook can hold the call and let a Stop on another
  // thread change it.
  if (!self->probe.started) EngineJournal::CountProcessWhileStopped();
  EngineJournal::RunProcessHook();
  // Only the three addresses are recorded; neither the buffers nor the metadata are read or
  // written.
  EngineJournal::Record(Call(self, "Process",
                             {reinterpret_cast<uintptr_t>(src), reinterpret_cast<uintptr_t>(dst),
                              reinterpret_cast<uintptr_t>(meta)}));
  EngineJournal::ThrowIfAsked("Brevane", "Process");
  return 0;
}

int32_t SetBackground(FakeBackgroundEngine* self, uint32_t mode, const void* data, uint32_t size) {
  // Overlaps are counted here too, but started is not looked at: a background may be set on a
  // stopped engine without being counted.
  ProbedCall probed(self->probe);
  EngineJournal::Record(SetBackgroundCall(self, mode, data, size));
  EngineJournal::ThrowIfAsked("Brevane", "SetBackground");
  return 0;
}

// Unused in the variant without the create export.
[[maybe_unused]] const BackgroundTable kTable = {&Reserved0, &Start,     &Stop,
                                                 &Process,   &Reserved4, &SetBackground};

}  // namespace
}  // namespace vxa::testing

using vxa::testing::EngineJournal;
using vxa::testing::FakeBackgroundEngine;

#if !defined(VXA_OMIT_CREATE)
VXA_ENGINE_EXPORT void* qelBrevaneWrapper_initialize() {
#if defined(VXA_THROW_ON_CREATE)
  // Nothing is recorded first, so the journal shows no create for this variant.
  throw std::runtime_error("no background engine today");
#elif defined(VXA_NULL_ON_CREATE)
  EngineJournal::Record({"Brevane", "create", nullptr, {}, {}});
  return nullptr;
#else
  auto* engine = vxa::testing::MakeEngine<FakeBackgroundEngine>(&vxa::testing::kTable);
  // Recorded once the engine exists, so its address can be matched with later calls and the
  // destroy.
  EngineJournal::Record({"Brevane", "create", engine, {}, {}});
  return engine;
#endif
}
#endif

#if !defined(VXA_OMIT_DESTROY)
VXA_ENGINE_EXPORT void qelBrevaneWrapper_destroy(void* engine) {
  EngineJournal::Record({"Brevane", "destroy", engine, {}, {}});
  delete static_cast<FakeBackgroundEngine*>(engine);
#if defined(VXA_THROW_ON_DESTROY)
  // Thrown after the delete, so the engine is already gone and a caller must not destroy it again.
  throw std::runtime_error("destroyed, then failed");
#endif
}
#endif
