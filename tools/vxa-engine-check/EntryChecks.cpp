#include "tools/vxa-engine-check/EntryChecks.h"

#include <chrono>

#include "toolkit/system/WaitUntil.h"
#include "tools/vxa-engine-check/FigureText.h"
#include "tools/vxa-engine-check/ResourceFigures.h"

namespace vxa::enginecheck {
namespace {

constexpr int kCycles = 100;
constexpr int kWarmUpCycles = 5;
// Over all cycles: the allocator's own drift stays below the first; a
// kilobyte kept per cycle passes the second.
constexpr double kMemoryWarnBytes = 64 * 1024;
constexpr double kMemoryFailBytes = 96 * 1024;
constexpr double kCountWarn = 2;
constexpr double kCountFail = kCycles / 2.0;

void CheckExports(CheckContext& context) {
  const EngineModule& module = context.harness.module;
  const EngineLibraryInfo& info = LibraryInfoOf(module.kind());
  CheckResult& result = context.Add("entry.exports", "Entry points exported");
  std::string missing;
  if (module.create() == nullptr) missing = info.createEntry;
  if (module.destroy() == nullptr)
    missing += (missing.empty() ? "" : " and ") + std::string(info.destroyEntry);
  if (!missing.empty()) {
    result.verdict = Verdict::kFail;
    result.figure = "missing";
    result.advice = missing + " not found: export it with C linkage under exactly this name.";
  } else if (module.FileName() != module.ExpectedFileName()) {
    result.verdict = Verdict::kWarn;
    result.figure = module.FileName();
    result.advice = "Both found; the library loads only " + module.ExpectedFileName() +
                    " from its own folder, so ship the file under that name.";
  } else {
    result.figure = "2 of 2";
    result.advice = std::string("Both found: ") + info.createEntry + ", " + info.destroyEntry + ".";
  }
}

bool CheckCreate(CheckContext& context) {
  CheckResult& result = context.Add("entry.create", "Create gives an engine");
  if (context.harness.module.create() == nullptr) {
    result.verdict = Verdict::kSkip;
    result.advice = "No create entry point.";
    return false;
  }
  EngineSession session(context.harness, result.id, "first engine");
  if (session.engine() == nullptr) {
    result.verdict = Verdict::kFail;
    result.figure = "null";
    result.advice = std::string(LibraryInfoOf(context.kind()).createEntry) +
                    " gave no engine: the library uses the pointer unchecked, so it must "
                    "always return a usable engine.";
    return false;
  }
  result.advice = "A non-null engine, destroyed again by its own library.";
  return true;
}

std::string PerCycle(double total) { return FixedText(total / kCycles, 1); }

void CheckCycles(CheckContext& context) {
  CheckResult& result =
      context.Add("entry.cycles", "100 create/destroy cycles give everything back");
  if (context.harness.module.destroy() == nullptr) {
    result.verdict = Verdict::kSkip;
    result.advice = "No destroy entry point.";
    return;
  }
  context.progress("100 create/destroy cycles");
  auto cycles = [&](int count) {
    for (int i = 0; i < count; ++i) EngineSession session(context.harness, result.id, "cycle");
  };
  cycles(kWarmUpCycles);
  const ResourceFigures before = MeasureResources();
  cycles(kCycles);
  ResourceFigures after = MeasureResources();
  // Threads an engine ends at destruction may take a moment to go.
  tools::WaitUntil(
      [&] {
        after = MeasureResources();
        return after.threads <= before.threads;
      },
      std::chrono::seconds(2));
  const auto memory = static_cast<double>(after.memoryBytes - before.memoryBytes);
  const auto handles = static_cast<double>(after.handles - before.handles);
  const auto threads = static_cast<double>(after.threads - before.threads);
  result.verdict = Worse(AgainstLimits(memory, kMemoryWarnBytes, kMemoryFailBytes),
                         Worse(AgainstLimits(handles, kCountWarn, kCountFail),
                               AgainstLimits(threads, kCountWarn, kCountFail)));
  result.figure = PerCycle(memory) + " B, " + PerCycle(handles) + " " + HandleWord() + ", " +
                  PerCycle(threads) + " threads per cycle";
  if (context.FailOnWildFault(result)) return;
  result.advice = result.verdict == Verdict::kPass
                      ? "Everything an engine takes comes back when it is destroyed."
                      : "Free in destroy everything create and the engine took: memory, " +
                            std::string(HandleWord()) + ", threads (join them).";
}

}  // namespace

bool RunEntryChecks(CheckContext& context) {
  CheckExports(context);
  if (!CheckCreate(context)) return false;
  CheckCycles(context);
  return true;
}

}  // namespace vxa::enginecheck
