/*
 * Runs one engine's checks in a child process and turns what comes back into results.
 * SuperviseEngine builds the child's command line, then takes events one at a time from
 * ChildEvents and hands them to a Supervision, which decodes channel messages, keeps the start of
 * each output stream and works out how long the next wait may last. A wait that runs out kills the
 * child once; a second one gives up. Both sides share one ChildRecord, and AddProcessChecks judges
 * it after the loop, so a child that never started or died midway is still reported.
 */
#include "tools/vxa-engine-check/EngineSupervisor.h"

#include <algorithm>
#include <optional>

#include "tools/vxa-engine-check/ChildEvents.h"
#include "tools/vxa-engine-check/ChildMessages.h"
#include "tools/vxa-engine-check/ProcessChecks.h"

namespace vxa::enginecheck {
namespace {

using Clock = std::chrono::steady_clock;

// Kept of each of the engine's streams: enough to quote.
constexpr size_t kKeptBytes = size_t{16} * 1024;
// Between calls only the checker's own work runs: frames made, files
// written. Its own time limit is generous.
constexpr auto kIdleLimit = std::chrono::seconds(60);
// After the process ended, its streams end at once unless something it
// started still holds them.
constexpr auto kStreamsAfterEnd = std::chrono::seconds(3);
// The channel must have ended more than this long before the process to count as closed first: a
// gap of 10 ms is an ordinary exit, one of 5 s is not.
constexpr auto kChannelBeforeEnd = std::chrono::seconds(1);

// Spells the run out as command line arguments. Sizes and formats repeat their flag per entry, so
// two sizes give "--size 640x360 --size 1280x720".
std::vector<std::string> ChildArguments(const EngineRun& run, const Options& options) {
  std::vector<std::string> arguments{
      run.kind == EngineKind::kFraming ? "--framing" : "--background", run.path};
  for (const FrameSize& size : options.sizes) {
    arguments.emplace_back("--size");
    arguments.push_back(std::to_string(size.width) + "x" + std::to_string(size.height));
  }
  for (const uint32_t fourcc : options.fourccs) {
    arguments.emplace_back("--format");
    arguments.emplace_back(fourcc == kVxaFourccYuy2 ? "yuy2" : "nv12");
  }
  arguments.emplace_back("--frames");
  arguments.push_back(std::to_string(options.frames));
  if (options.strip) arguments.emplace_back("--strip");
  return arguments;
}

// What is known of the child so far. It is fed from the one loop in SuperviseEngine, so it needs
// no lock.
class Supervision {
 public:
  Supervision(EngineRun& run, const std::function<void(const std::string&)>& progress, int limit)
      : run_(run), progress_(progress) {
    // The idle limit is never shorter than the call limit: a call limit of 10 s leaves it at 60,
    // one of 120 s raises it to 120.
    record_.timeLimitSeconds = limit;
    record_.idleLimitSeconds =
        static_cast<int>(std::max<std::chrono::seconds::rep>(kIdleLimit.count(), limit));
  }

  // The loop writes started, startError and timedOut through this; Deadline reads timedOut back.
  ChildRecord& record() { return record_; }

  void OnMessage(const ChannelMessage& message) {
    const std::vector<std::string>& fields = message.fields;
    // The field count is checked before any field is read, so a message of the wrong length is
    // ignored.
    if (message.kind == message::kEnter && fields.size() == 3) {
      record_.inCall = true;
      record_.anyCall = true;
      record_.lastCall = {fields[0], fields[1], fields[2]};
      callStart_ = Clock::now();
    } else if (message.kind == message::kReturn && record_.inCall) {
      // lastCall stays set after the return. A child that dies in a call leaves inCall true, which
      // tells that call from one that had already returned.
      record_.inCall = false;
      const double milliseconds =
          std::chrono::duration<double, std::milli>(Clock::now() - callStart_).count();
      // Timed on this side, from reading the enter message to reading the return. Of equally long
      // calls the first is kept.
      if (milliseconds > record_.longestMilliseconds) {
        record_.longestMilliseconds = milliseconds;
        record_.longestCall = record_.lastCall.call;
      }
    } else if (message.kind == message::kFound && fields.size() == 4) {
      ProcessFinding finding{};
      if (FindingOfName(fields[0], &finding))
        record_.changes.push_back({finding, {fields[1], fields[2], fields[3]}});
    } else if (message.kind == message::kResult) {
      CheckResult result;
      if (DecodeResult(fields, &result)) run_.results.push_back(result);
    } else if (message.kind == message::kStrip) {
      StripFrame frame;
      if (DecodeStripFrame(fields, &frame)) run_.strip.push_back(std::move(frame));
    } else if (message.kind == message::kProgress && fields.size() == 1) {
      progress_(fields[0]);
    } else if (message.kind == message::kEnd) {
      record_.finished = true;
    }
  }

  void OnBytes(ChildStream stream, const std::string& bytes) {
    if (stream == ChildStream::kChannel) {
      // A read may end in the middle of a message or hold several, so whatever is complete is
      // drained after each one.
      reader_.Feed(bytes.data(), bytes.size());
      ChannelMessage message;
      while (reader_.Next(&message)) OnMessage(message);
      record_.channelBroken = reader_.broken();
      return;
    }
    std::string& kept = stream == ChildStream::kOutput ? record_.output : record_.errors;
    (stream == ChildStream::kOutput ? record_.outputBytes : record_.errorBytes) += bytes.size();
    // Keeps the first 16384 bytes while the counter above goes on counting. With 16000 kept and
    // 1000 arriving, 384 are appended; once full, nothing is.
    kept.append(bytes, 0, std::min(bytes.size(), kKeptBytes - std::min(kKeptBytes, kept.size())));
  }

  // When to give up waiting for the next event.
  [[nodiscard]] Clock::time_point Deadline(Clock::time_point lastEvent) const {
    // The order matters: an ended process outranks a kill, and a kill outranks a call still marked
    // as running.
    if (processEnded_) return processEndedAt_ + kStreamsAfterEnd;
    if (record_.timedOut) return lastEvent + std::chrono::seconds(30);
    // Counted from the start of the call, so an engine that keeps printing can't stretch its time.
    // Between calls any event restarts the wait.
    if (record_.inCall) return callStart_ + std::chrono::seconds(record_.timeLimitSeconds);
    return lastEvent +
           std::max<Clock::duration>(kIdleLimit, std::chrono::seconds(record_.timeLimitSeconds));
  }

  void OnProcessEnded(const ChildEnd& end) {
    record_.end = end;
    processEnded_ = true;
    processEndedAt_ = Clock::now();
    // A channel that ends with the process ends a moment before the news
    // of its end; one the engine closed ends well before.
    record_.channelClosedFirst =
        channelEndedAt_ && processEndedAt_ - *channelEndedAt_ > kChannelBeforeEnd;
  }

  [[nodiscard]] bool processEnded() const { return processEnded_; }

  void OnStreamEnded(ChildStream stream) {
    if (stream == ChildStream::kChannel) channelEndedAt_ = Clock::now();
  }

 private:
  EngineRun& run_;
  // A reference, so the caller's function must outlive this object.
  const std::function<void(const std::string&)>& progress_;
  ChildRecord record_;
  MessageReader reader_;
  Clock::time_point callStart_;
  bool processEnded_ = false;
  Clock::time_point processEndedAt_;
  std::optional<Clock::time_point> channelEndedAt_;
};

}  // namespace

void SuperviseEngine(EngineRun& run, const Options& options,
                     const std::function<void(const std::string&)>& progress) {
  Supervision supervision(run, progress, options.timeLimitSeconds);
  ChildRecord& record = supervision.record();
  {
    ChildEvents events;
    record.started = events.Start(ChildArguments(run, options), &record.startError);
    // The channel, stdout and stderr.
    int openStreams = 3;
    Clock::time_point lastEvent = Clock::now();
    // The end of the process and the ends of its streams arrive in no fixed order, so the loop
    // waits for all of them.
    while (record.started && (openStreams > 0 || !supervision.processEnded())) {
      ChildEvent event;
      if (!events.Next(supervision.Deadline(lastEvent), &event)) {
        if (supervision.processEnded()) break;  // Streams something else holds.
        if (record.timedOut) break;             // Not even killing ended it.
        // Set before the next Deadline, which then allows 30 s from the kill for the end to
        // arrive.
        record.timedOut = true;
        events.Kill();
        lastEvent = Clock::now();
        continue;
      }
      lastEvent = Clock::now();
      switch (event.type) {
        case ChildEvent::Type::kBytes:
          supervision.OnBytes(event.stream, event.bytes);
          break;
        case ChildEvent::Type::kStreamEnded:
          --openStreams;
          supervision.OnStreamEnded(event.stream);
          break;
        case ChildEvent::Type::kProcessEnded:
          supervision.OnProcessEnded(event.end);
          break;
      }
    }
  }
  // Runs after the results the child sent, so the process checks come last in the list.
  AddProcessChecks(record, KindName(run.kind), &run.results);
}

}  // namespace vxa::enginecheck
