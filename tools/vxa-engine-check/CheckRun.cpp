#include "tools/vxa-engine-check/CheckRun.h"

#include "toolkit/system/RegularFile.h"
#include "tools/vxa-engine-check/BackgroundChecks.h"
#include "tools/vxa-engine-check/BackgroundData.h"
#include "tools/vxa-engine-check/ClipFrames.h"
#include "tools/vxa-engine-check/EntryChecks.h"
#include "tools/vxa-engine-check/FramingChecks.h"
#include "tools/vxa-engine-check/MemoryChecks.h"
#include "tools/vxa-engine-check/OrderChecks.h"
#include "tools/vxa-engine-check/TimeChecks.h"

namespace vxa::enginecheck {
namespace {

// The library hands the framing engine NV12 frames only.
std::vector<FrameFormat> FormatsFor(EngineKind kind, const Options& options) {
  std::vector<FrameFormat> formats;
  for (const FrameSize& size : options.sizes) {
    if (kind == EngineKind::kFraming) {
      formats.push_back(PackedFormat(size.width, size.height, kVxaFourccNv12));
      continue;
    }
    for (uint32_t fourcc : options.fourccs)
      formats.push_back(PackedFormat(size.width, size.height, fourcc));
  }
  return formats;
}

int StepsFor(EngineKind kind, size_t formats, bool strip) {
  // Cycles, call orders, SetBackground data, then three steps per format.
  return 2 + (kind == EngineKind::kBackground ? 1 : 0) + 3 * static_cast<int>(formats) +
         (strip ? 1 : 0);
}

void CheckEngine(EngineRun& run, const Options& options, const BackgroundFiles& files,
                 const std::function<void(const std::string&)>& progress) {
  EngineModule module(run.kind, run.path);
  std::string error;
  if (!module.Load(&error)) {
    CheckResult result;
    result.engine = KindName(run.kind);
    result.id = "entry.load";
    result.title = "Library loads";
    result.verdict = Verdict::kFail;
    result.figure = "not loaded";
    // Only a file that is there can lack a dependency.
    const bool isFile = tools::FileTypeOf(run.path).kind == tools::FileKind::kRegular;
    result.advice = error + (isFile ? ". Ship every library it needs beside it."
                                    : ". Name the engine library's file.");
    run.results.push_back(result);
    return;
  }
  CallLog log;
  WatcherThread watcher;
  Harness harness{module, log, watcher, {}};
  CheckContext context{harness,    FormatsFor(run.kind, options), options.frames, files, progress,
                       run.results};
  if (RunEntryChecks(context)) {
    RunOrderChecks(context);
    RunMemoryCases(context);
    if (run.kind == EngineKind::kFraming) {
      RunFramingChecks(context);
    } else {
      RunBackgroundChecks(context);
    }
    RunProcessTimeChecks(context);
    ReportMemoryChecks(context);
    ReportCallChecks(context);
    if (!options.reportPath.empty()) {
      progress("pictures for the report");
      run.strip = MakeFrameStrip(harness, context.formats.front());
    }
  }
}

}  // namespace

std::vector<EngineRun> RunChecks(const Options& options, const ProgressFunction& progress) {
  std::vector<EngineRun> runs;
  if (!options.framingPath.empty())
    runs.push_back({EngineKind::kFraming, options.framingPath, {}, {}});
  if (!options.backgroundPath.empty()) {
    runs.push_back({EngineKind::kBackground, options.backgroundPath, {}, {}});
  }
  int steps = 0;
  for (const EngineRun& run : runs) {
    steps += StepsFor(run.kind, FormatsFor(run.kind, options).size(), !options.reportPath.empty());
  }
  const BackgroundFiles files;
  int step = 0;
  for (EngineRun& run : runs) {
    const std::string prefix = std::string(KindName(run.kind)) + ": ";
    CheckEngine(run, options, files,
                [&](const std::string& what) { progress(++step, steps, prefix + what); });
  }
  return runs;
}

bool AnyFailed(const std::vector<EngineRun>& runs) {
  for (const EngineRun& run : runs) {
    for (const CheckResult& result : run.results) {
      if (result.verdict == Verdict::kFail) return true;
    }
  }
  return false;
}

}  // namespace vxa::enginecheck
