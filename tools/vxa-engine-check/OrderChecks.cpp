/*
 * Takes an engine through sequences of Start, Process, SetBackground and Stop, and adds one result
 * row per sequence. RunOrderChecks makes one clip at the first format and lends it to each check,
 * which opens its own sessions and buffers on the shared harness. Checks that only ask for output
 * gather a failure text, empty for a pass, and leave the verdict to Settle. The in-place check
 * instead compares the output bytes of two sessions, and the background data check first searches
 * the fault log for reads outside the data.
 */
#include "tools/vxa-engine-check/OrderChecks.h"

#include <atomic>
#include <chrono>

#include "tools/vxa-engine-check/BackgroundData.h"
#include "tools/vxa-engine-check/FigureText.h"
#include "tools/vxa-engine-check/FrameProbe.h"

namespace vxa::enginecheck {
namespace {

// Length of the clip all the checks share. CheckStopTwice indexes its first three frames directly,
// so it must not drop below 3.
constexpr int kRunFrames = 30;
// With the three forms in CheckBackgroundFlow, each form is set four times.
constexpr int kFlowChanges = 12;
// Bytes of an in-place output that may differ from the output of the same
// frame through two buffers: an engine's own timing may shift an edge.
constexpr int kInPlaceTolerance = 8;
// The share of bytes beyond the tolerance that a frame may reach: exactly 2 % still passes.
constexpr double kInPlaceShare = 0.02;
// Looked at only between rounds, so a round begun just before the deadline still runs to its end
// and the check can take longer than this.
constexpr auto kInPlaceSettle = std::chrono::seconds(10);

// Gives the final verdict for a check that has run. A wild fault comes first, because it says more
// than the missing output it may have caused; |failure| counts only without one, and an empty
// |failure| means a pass.
void Settle(CheckContext& context, CheckResult& result, const std::string& failure,
            const std::string& passText) {
  if (context.FailOnWildFault(result)) return;
  if (!failure.empty()) {
    result.verdict = Verdict::kFail;
    result.figure = "no output";
    result.advice = failure;
    return;
  }
  result.figure = "ok";
  result.advice = passText;
}

// Counts only frames whose call returned. If 28 of 30 return and 27 of those have output, the row
// fails with "1 of 28 frames".
void CheckRun(CheckContext& context, const FrameFormat& format,
              const std::vector<ClipFrame>& frames) {
  CheckResult& result = context.Add("order.run", "Start, Process many times, Stop");
  EngineSession session(context.harness, result.id, FormatLabel(format));
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  int returned = 0;
  int withOutput = 0;
  for (const ClipFrame& frame : frames) {
    const ProcessedFrame processed = ProcessClipFrame(session, buffers, frame);
    returned += processed.returned;
    withOutput += ProducedOutput(processed, context.kind());
  }
  session.Stop();
  std::string failure;
  // The test for zero is needed on its own: with no frame returned, 0 < 0 is false and the engine
  // would pass without having shown anything.
  if (returned == 0 || withOutput < returned) {
    failure = std::to_string(returned - withOutput) + " of " + std::to_string(returned) +
              " frames came back without output: write all of dst" +
              (context.kind() == EngineKind::kFraming ? " and the crop" : "") + " on every frame.";
  }
  Settle(context, result, failure, "Every frame came back with output.");
}

void CheckRestart(CheckContext& context, const FrameFormat& format,
                  const std::vector<ClipFrame>& frames) {
  CheckResult& result =
      context.Add("order.restart", "Start again after Stop, and with a new format");
  EngineSession session(context.harness, result.id, FormatLabel(format));
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  // The first run only gives the engine state to leave behind, so its result is not judged here.
  StillWorks(session, buffers, frames);
  session.Stop();
  // The session's place text follows each phase, so that what is recorded from here on names the
  // restart and not the first run.
  session.set_where(FormatLabel(format) + ", started again");
  session.Start(format);
  std::string failure;
  if (!StillWorks(session, buffers, frames))
    failure = "No output after Stop and Start with the same format";
  session.Stop();
  const FrameFormat other = OtherFormat(format, context.kind());
  session.set_where(FormatLabel(other) + ", started after " + FormatLabel(format));
  // Buffers are laid out for one format, so the new format needs its own pair, and below its own
  // clip.
  FrameBuffers otherBuffers(other, Placement::kWithSlack);
  session.Start(other);
  if (!StillWorks(session, otherBuffers, MakeClipFrames(other, 3))) {
    // The text is built to read on from the first failure: both failing gives "No output after
    // Stop and Start with the same format, nor after Stop and Start with ...", the second alone
    // starts with "No output after".
    failure += std::string(failure.empty() ? "No output" : ", nor") +
               " after Stop and Start with " + FormatLabel(other);
  }
  session.Stop();
  if (!failure.empty()) failure += ": Start must reset everything Stop left behind.";
  Settle(context, result, failure, "Output after a restart with the same and with a new format.");
}

void CheckStopTwice(CheckContext& context, const FrameFormat& format,
                    const std::vector<ClipFrame>& frames) {
  CheckResult& result = context.Add("order.stop-twice", "Stop twice, then Process");
  EngineSession session(context.harness, result.id, FormatLabel(format));
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  StillWorks(session, buffers, frames);
  session.Stop(true);
  session.Stop(false);  // The host's Stop comes on the host's thread.
  // What these calls return is ignored, since a stopped engine owes no output. Settle gets an
  // empty failure, so only a wild fault can fail this row.
  for (int i = 0; i < 3; ++i) ProcessClipFrame(session, buffers, frames[static_cast<size_t>(i)]);
  Settle(context, result, "", "Two Stops and frames after them are taken calmly.");
}

// The host's buffers pass through the library as they are, one buffer as
// src and dst included; buffers that overlap otherwise are not allowed.
// An engine that makes a model off the frame path changes its output once
// the model is there, and two sessions get there at their own times: the
// clip goes through both again, for up to kInPlaceSettle, until one round
// agrees. An engine that reads what it has written fails every round.
void CheckInPlace(CheckContext& context, const FrameFormat& format,
                  const std::vector<ClipFrame>& frames) {
  CheckResult& result = context.Add("order.in-place", "Process with src == dst, as the host may");
  EngineSession apart(context.harness, result.id, FormatLabel(format) + ", src and dst apart");
  EngineSession inPlace(context.harness, result.id, FormatLabel(format) + ", src == dst");
  FrameBuffers apartBuffers(format, Placement::kWithSlack);
  FrameBuffers inPlaceBuffers(format, Placement::kWithSlack);
  // Both sessions get the same start and the same background, so that the use of one buffer or two
  // is the only difference the checker makes between them.
  for (EngineSession* session : {&apart, &inPlace}) {
    session->Start(format);
    if (context.kind() == EngineKind::kBackground)
      SetBackgroundCase(*session, ColourCase(kCheckColour[0], kCheckColour[1], kCheckColour[2]));
  }
  const auto settleBy = std::chrono::steady_clock::now() + kInPlaceSettle;
  double worst = 0;
  int worstFrame = -1;
  int compared = 0;
  int rounds = 0;
  do {
    double roundWorst = 0;
    int roundWorstFrame = -1;
    int roundCompared = 0;
    for (size_t index = 0; index < frames.size(); ++index) {
      const bool apartReturned = ProcessClipFrame(apart, apartBuffers, frames[index]).returned;
      const bool inPlaceReturned =
          ProcessClipFrame(inPlace, inPlaceBuffers, frames[index], true).returned;
      // Unless both calls returned there are no two finished outputs of this frame to compare, so
      // the frame does not count.
      if (!apartReturned || !inPlaceReturned) continue;
      ++roundCompared;
      const double share = inPlaceBuffers.DifferentShare(apartBuffers, kInPlaceTolerance);
      // Keeps the first frame with the largest share. If no byte differs the index stays -1, which
      // is never printed, because the failure text needs a share above kInPlaceShare.
      if (share <= roundWorst) continue;
      roundWorst = share;
      roundWorstFrame = static_cast<int>(index);
    }
    // Going on would overwrite |worst| with this round's 0 and turn a failing engine into a
    // passing one.
    if (roundCompared == 0) break;  // The last round that compared stands.
    ++rounds;
    compared += roundCompared;
    // Replaced, not maximised: a later round that agrees clears the earlier ones. With 5 % in
    // round 1 and 1 % in round 2 the loop ends and the row passes with round 2 in its figure.
    worst = roundWorst;
    worstFrame = roundWorstFrame;
  } while (worst > kInPlaceShare && std::chrono::steady_clock::now() < settleBy);
  apart.Stop();
  inPlace.Stop();
  // Asked after both Stops, so that a fault during Stop counts too, and before the comparison,
  // whose figures mean little after a fault.
  if (context.FailOnWildFault(result)) return;
  if (compared == 0) {
    result.verdict = Verdict::kSkip;
    result.advice = "No frame came back from both.";
    return;
  }
  result.figure = Percent(worst) + " differ";
  if (rounds > 1) result.figure += " in round " + std::to_string(rounds);
  if (worst > kInPlaceShare) {
    result.verdict = Verdict::kFail;
    result.advice = "Frame " + std::to_string(worstFrame) + " in place: " + Percent(worst) +
                    " of the bytes differ from the same frame through two buffers: a host may "
                    "hand one buffer as src and dst; read each source byte before its place "
                    "in dst is written (or copy src first).";
    return;
  }
  result.advice = "In place, every frame came out as through two buffers.";
}

// Sets each form of data on one running session and asks for output after each, so a form also has
// to work after those before it. Labels of the forms that fail are joined with "; " into one
// failure text.
void CheckBackgroundData(CheckContext& context, const FrameFormat& format,
                         const std::vector<ClipFrame>& frames) {
  CheckResult& result =
      context.Add("order.background-data", "SetBackground with every form of data");
  EngineSession session(context.harness, result.id, FormatLabel(format));
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  std::string broken;
  for (const BackgroundCase& form : EdgeCases(context.files)) {
    session.set_where(FormatLabel(format) + ", " + form.label);
    SetBackgroundCase(session, form);
    if (!StillWorks(session, buffers, frames)) broken += (broken.empty() ? "" : "; ") + form.label;
  }
  session.Stop();
  // Reads outside the data get their own advice, so they are looked for before Settle. The check
  // id keeps out faults that other checks have left in the shared log.
  for (const FaultRecord& fault : context.harness.log.faults) {
    if (fault.checkId != result.id || fault.region != FaultRegion::kOutsideData) continue;
    result.verdict = Verdict::kFail;
    result.figure = "fault";
    result.advice = DescribeFault(fault) + ": read only |size| units of the data.";
    return;
  }
  Settle(context, result,
         broken.empty() ? "" : "No output after " + broken + ": fall back to the blur.",
         "Output after every form, the missing and broken pictures included.");
}

// Changes the background on the watcher while this thread keeps sending frames, so that
// SetBackground and Process can overlap inside the engine. Afterwards the engine must still give
// output.
void CheckBackgroundFlow(CheckContext& context, const FrameFormat& format,
                         const std::vector<ClipFrame>& frames) {
  CheckResult& result = context.Add("order.background-flow", "SetBackground while frames flow");
  EngineSession session(context.harness, result.id, FormatLabel(format) + ", settings changing");
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  const std::vector<BackgroundCase> forms = {
      ColourCase(kCheckColour[0], kCheckColour[1], kCheckColour[2]),
      PictureCase("a picture", context.files.picture),
      {"mode 1, no data", 1, false, {}, 0}};
  // The only signal between the two sides, hence atomic. The posted work holds references to this
  // flag, the session and the forms, so they must outlive it.
  std::atomic<bool> changing{true};
  context.harness.watcher.Post([&] {
    for (int i = 0; i < kFlowChanges; ++i) SetBackgroundCase(session, forms[i % forms.size()]);
    changing = false;
  });
  // Frames run for as long as the changes do, going round the clip again when it ends. |next|
  // therefore doubles as the number of frames sent, which the pass text reports; it can be 0 if
  // the changes finish first.
  size_t next = 0;
  while (changing.load()) ProcessClipFrame(session, buffers, frames[next++ % frames.size()]);
  // The flag drops just before the posted work returns; waiting covers that gap, so nothing still
  // uses the locals when this function ends.
  context.harness.watcher.Wait();
  std::string failure;
  if (!StillWorks(session, buffers, frames))
    failure = "No output after changes while frames flowed.";
  session.Stop();
  Settle(context, result, failure,
         std::to_string(kFlowChanges) + " changes among " + std::to_string(next) + " frames.");
}

}  // namespace

// Uses only the first of the context's formats, which must not be empty. The last two checks need
// SetBackground, so a framing engine is done after the in-place check.
void RunOrderChecks(CheckContext& context) {
  const FrameFormat& format = context.formats.front();
  context.progress("call orders, " + FormatLabel(format));
  const std::vector<ClipFrame> frames = MakeClipFrames(format, kRunFrames);
  CheckRun(context, format, frames);
  CheckRestart(context, format, frames);
  CheckStopTwice(context, format, frames);
  CheckInPlace(context, format, frames);
  if (context.kind() != EngineKind::kBackground) return;
  context.progress("SetBackground data, " + FormatLabel(format));
  CheckBackgroundData(context, format, frames);
  CheckBackgroundFlow(context, format, frames);
}

}  // namespace vxa::enginecheck
