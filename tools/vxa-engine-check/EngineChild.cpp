/*
 * Checks one engine from load to report and sends messages over the channel as it goes.
 * RunEngineChild sets up the fault trap and notes the process state first, then CheckEngine loads
 * the library, runs the entry checks and, if they allow it, the rest. The checks share one results
 * list, and a progress report first sends the results not yet sent. ChannelWatch serves both this
 * thread and the watcher thread.
 */
#include "tools/vxa-engine-check/EngineChild.h"

#include "platform/ThreadSafety.h"
#include "toolkit/system/RegularFile.h"
#include "tools/vxa-engine-check/BackgroundChecks.h"
#include "tools/vxa-engine-check/BackgroundData.h"
#include "tools/vxa-engine-check/CheckFormats.h"
#include "tools/vxa-engine-check/ChildMessages.h"
#include "tools/vxa-engine-check/ChildProcess.h"
#include "tools/vxa-engine-check/EntryChecks.h"
#include "tools/vxa-engine-check/FaultTrap.h"
#include "tools/vxa-engine-check/FramingChecks.h"
#include "tools/vxa-engine-check/MemoryChecks.h"
#include "tools/vxa-engine-check/OrderChecks.h"
#include "tools/vxa-engine-check/ProcessIntegrity.h"
#include "tools/vxa-engine-check/TimeChecks.h"

namespace vxa::enginecheck {
namespace {

// Sends every message whole; calls come from the checker's thread and the
// watcher thread.
class ChannelWatch final : public CallWatch {
 public:
  explicit ChannelWatch(std::string channel) : channel_(std::move(channel)) {}

  void Send(const char* kind, const std::vector<std::string>& fields) {
    const std::string bytes = EncodeMessage(kind, fields);
    MutexLock lock(mutex_);
    WriteToChannel(channel_, bytes);
  }

  void Entering(const char* call, const std::string& checkId, const std::string& where) override {
    Send(message::kEnter, {call, checkId, where});
  }
  void Returned() override { Send(message::kReturn, {}); }
  void Found(ProcessFinding finding, const char* call, const std::string& checkId,
             const std::string& where) override {
    Send(message::kFound, {FindingName(finding), call, checkId, where});
  }

 private:
  std::string channel_;
  // One message on the channel at a time, so that none is cut into another.
  Mutex mutex_;
};

// The only result of a run whose library does not load; the advice depends on whether the path
// names a regular file.
CheckResult LoadFailure(EngineKind kind, const std::string& path, const std::string& error) {
  CheckResult result;
  result.engine = KindName(kind);
  result.id = "entry.load";
  result.title = "Library loads";
  result.verdict = Verdict::kFail;
  result.figure = "not loaded";
  // Only a file that is there can lack a dependency.
  const bool isFile = tools::FileTypeOf(path).kind == tools::FileKind::kRegular;
  result.advice = error + (isFile ? ". Ship every library it needs beside it."
                                  : ". Name the engine library's file.");
  return result;
}

// Every check in turn; |sendResults| before each step passes on the results
// finished so far.
void CheckEngine(EngineKind kind, const std::string& path, const Options& options,
                 ChannelWatch& channel, CheckResults& results) {
  // Index of the first unsent result: with 5 results and sent at 3, the next call sends those at 3
  // and 4.
  size_t sent = 0;
  auto sendResults = [&] {
    for (; sent < results.size(); ++sent)
      channel.Send(message::kResult, EncodeResult(results[sent]));
  };
  // Declared before the log, watcher and harness, so it is destroyed after them.
  EngineModule module(kind, path);
  std::string error;
  // The library's own initialisers run in the load: they may hang or end
  // the process like any call.
  channel.Entering("loading the library", "entry.load", path);
  const bool loaded = module.Load(&error);
  // Sent on failure as well, because the load did come back and must not look like a call that
  // never returned.
  channel.Returned();
  if (!loaded) {
    results.push_back(LoadFailure(kind, path, error));
    sendResults();
    return;
  }
  const BackgroundFiles files;
  CallLog log;
  WatcherThread watcher;
  Harness harness{module, log, watcher, {}, &channel};
  CheckContext context{harness,
                       FormatsFor(kind, options),
                       options.frames,
                       files,
                       [&](const std::string& what) {
                         // Results go before the progress message, so those already found are on
                         // the channel if the next step ends this process.
                         sendResults();
                         channel.Send(message::kProgress, {what});
                       },
                       results};
  // A false return skips all the later checks, and only the results so far are sent.
  if (RunEntryChecks(context)) {
    RunOrderChecks(context);
    RunMemoryCases(context);
    if (kind == EngineKind::kFraming) {
      RunFramingChecks(context);
    } else {
      RunBackgroundChecks(context);
    }
    RunProcessTimeChecks(context);
    ReportMemoryChecks(context);
    ReportCallChecks(context);
    if (options.strip) {
      context.progress("pictures for the report");
      for (const StripFrame& frame : MakeFrameStrip(harness, context.formats.front()))
        channel.Send(message::kStrip, EncodeStripFrame(frame));
    }
  }
  // Progress sends only what earlier steps finished, so the last step's results need this call.
  sendResults();
}

}  // namespace

int RunEngineChild(const Options& options) {
  InstallFaultTrap();
  NoteProcessState();
  ChannelWatch channel(options.channel);
  // A framing path wins when both are given; without one the background path is used.
  const bool framing = !options.framingPath.empty();
  CheckResults results;
  CheckEngine(framing ? EngineKind::kFraming : EngineKind::kBackground,
              framing ? options.framingPath : options.backgroundPath, options, channel, results);
  // Comes after CheckEngine has destroyed its module and watcher, so a hang or crash while they go
  // leaves the run without its end message.
  channel.Send(message::kEnd, {});
  return 0;
}

}  // namespace vxa::enginecheck
