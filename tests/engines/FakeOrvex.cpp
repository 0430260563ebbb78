// A framing engine laid out by hand as a table of plain functions taking the
// engine first: what any compiler makes of a class with plain virtuals on
// x64. The library under test calls it through its own C++ declaration, so
// the slots must agree.
//
// Build variants leave out an entry point (VXA_OMIT_CREATE, VXA_OMIT_DESTROY)
// or make creation fail (VXA_THROW_ON_CREATE) or return no engine
// (VXA_NULL_ON_CREATE), or make destruction throw (VXA_THROW_ON_DESTROY).
// VXA_USE_HELPER makes creation call into a helper library of the engine's
// own, which the loader must find beside the engine.
#include <cstring>
#include <stdexcept>

#include "engines/PixelRect.h"
#include "tests/engines/EngineProbe.h"
#include "tests/engines/Helper.h"

namespace vxa::testing {
namespace {

struct FakeFramingEngine;

struct FramingTable {
  void (*reserved0)(FakeFramingEngine*);
  int32_t (*start)(FakeFramingEngine*, uint32_t width, uint32_t height);
  int32_t (*stop)(FakeFramingEngine*);
  int32_t (*process)(FakeFramingEngine*, PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                     PixelRect* faces);
};

struct FakeFramingEngine {
  const FramingTable* table;
  EngineProbe probe;
};

EngineCall Call(const FakeFramingEngine* self, const char* operation,
                std::vector<uint64_t> arguments = {}) {
  return EngineCall{"Orvex", operation, self, std::move(arguments), {}};
}

void Reserved0(FakeFramingEngine* self) { EngineJournal::Record(Call(self, "Reserved0")); }

int32_t Start(FakeFramingEngine* self, uint32_t width, uint32_t height) {
  ProbedCall probed(self->probe);
  EngineJournal::RunStartHook();
  EngineJournal::Record(Call(self, "Start", {width, height}));
  EngineJournal::ThrowIfAsked("Orvex", "Start");
  self->probe.started = true;
  return 0;
}

int32_t Stop(FakeFramingEngine* self) {
  ProbedCall probed(self->probe);
  self->probe.started = false;
  EngineJournal::Record(Call(self, "Stop"));
  EngineJournal::ThrowIfAsked("Orvex", "Stop");
  return 0;
}

int32_t Process(FakeFramingEngine* self, PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                PixelRect* faces) {
  ProbedCall probed(self->probe);
  if (!self->probe.started) EngineJournal::CountProcessWhileStopped();
  EngineJournal::RunProcessHook();
  EngineCall call =
      Call(self, "Process",
           {reinterpret_cast<uintptr_t>(src), reinterpret_cast<uintptr_t>(dst), faceCount});
  // Every one of the ten entries is recorded: those past faceCount must be zero.
  call.data.resize(10 * sizeof(PixelRect));
  std::memcpy(call.data.data(), faces, call.data.size());
  EngineJournal::Record(std::move(call));
  EngineJournal::ThrowIfAsked("Orvex", "Process");

  FramingBehaviour behaviour = EngineJournal::GetFramingBehaviour();
  *crop = behaviour.crop;
  if (behaviour.editFaces) behaviour.editFaces(faceCount, faces);
  if (behaviour.editFrame) behaviour.editFrame(dst);
  return 0;
}

// Unused in the variant without the create export.
[[maybe_unused]] const FramingTable kTable = {&Reserved0, &Start, &Stop, &Process};

}  // namespace
}  // namespace vxa::testing

using vxa::testing::EngineJournal;
using vxa::testing::FakeFramingEngine;

#if !defined(VXA_OMIT_CREATE)
VXA_ENGINE_EXPORT void* qelOrvex_initialize() {
#if defined(VXA_THROW_ON_CREATE)
  throw std::runtime_error("no framing engine today");
#elif defined(VXA_NULL_ON_CREATE)
  EngineJournal::Record({"Orvex", "create", nullptr, {}, {}});
  return nullptr;
#else
#if defined(VXA_USE_HELPER)
  if (vxaHelperAnswer() != 42) return nullptr;
#endif
  auto* engine = vxa::testing::MakeEngine<FakeFramingEngine>(&vxa::testing::kTable);
  EngineJournal::Record({"Orvex", "create", engine, {}, {}});
  return engine;
#endif
}
#endif

#if !defined(VXA_OMIT_DESTROY)
VXA_ENGINE_EXPORT void qelOrvex_destroy(void* engine) {
  EngineJournal::Record({"Orvex", "destroy", engine, {}, {}});
  delete static_cast<FakeFramingEngine*>(engine);
#if defined(VXA_THROW_ON_DESTROY)
  throw std::runtime_error("destroyed, then failed");
#endif
}
#endif
