/*
 * Runs clip frames through an engine set to a background mode and measures what share of the
 * pixels away from the faces came out as wanted. Each check registers its results, lets RunUntil
 * feed frames until a predicate over the output buffers holds or time runs out, then computes the
 * same share again to choose the verdict. The check owns the buffers, not the session, because the
 * last output is read after the session has stopped. The colour check also compares the faces with
 * the input.
 */
#include "tools/vxa-engine-check/BackgroundChecks.h"

#include <chrono>
#include <functional>

#include "tools/vxa-engine-check/BackgroundData.h"
#include "tools/vxa-engine-check/FigureText.h"
#include "tools/vxa-engine-check/FrameProbe.h"
#include "tools/vxa-engine-check/PixelRegions.h"

namespace vxa::enginecheck {
namespace {

constexpr int kFrames = 10;
constexpr auto kArrivalDeadline = std::chrono::seconds(3);
constexpr int kColourTolerance = 10;  // Rounding of two conversions and a blend edge.
constexpr int kChangeThreshold = 12;
constexpr double kFarShare = 0.9;
constexpr double kChangedShare = 0.6;
constexpr double kFaceShare = 0.8;

// With nothing to count the share is 0, so a frame without such pixels misses the threshold
// instead of dividing by zero.
double Share(int hits, int total) { return total == 0 ? 0 : static_cast<double>(hits) / total; }

// The input is a copy, since the clip it comes from ends with RunUntil. When |returned| is false
// the output buffers are not to be judged.
struct MeasuredFrame {
  bool returned = false;
  ClipFrame input;
};

// Runs the clip through an engine set to |form| until |arrived| holds for a
// frame's output in |buffers|, or a deadline passes: an engine may fade a
// change in, or load a picture on a thread of its own. The last frame's
// input is kept; its output stays in |buffers|.
MeasuredFrame RunUntil(CheckContext& context, const std::string& id, const FrameFormat& format,
                       const BackgroundCase& form, FrameBuffers& buffers,
                       const std::function<bool(const ClipFrame&)>& arrived) {
  EngineSession session(context.harness, id, FormatLabel(format) + ", " + form.label);
  session.Start(format);
  SetBackgroundCase(session, form);
  MeasuredFrame measured;
  const std::vector<ClipFrame> frames = MakeClipFrames(format, kFrames);
  // Set after the clip is made, so drawing the frames does not use up the engine's time.
  const auto deadline = std::chrono::steady_clock::now() + kArrivalDeadline;
  // The index has no bound: the clip of kFrames frames repeats until one of the conditions below
  // ends the loop.
  for (size_t index = 0;; ++index) {
    const ClipFrame& frame = frames[index % frames.size()];
    measured.returned = ProcessClipFrame(session, buffers, frame).returned;
    // Updated every round together with |returned|, so both describe the frame whose output the
    // buffers hold at the end.
    measured.input = frame;
    // |arrived| is asked only after a call that returned, so it does not judge the output of a
    // failed one. When the deadline ends the loop, the last frame is kept all the same, and the
    // caller's threshold decides.
    if (!session.usable() || (measured.returned && arrived(frame)) ||
        std::chrono::steady_clock::now() > deadline) {
      break;
    }
  }
  session.Stop();
  return measured;
}

// |counts| answers for one pixel at a time, and its true adds 1: 45 hits among 50 far pixels give
// 0.9.
double FarShare(const ClipFrame& input, const FrameFormat& format,
                const std::function<bool(int x, int y)>& counts) {
  int far = 0;
  int hits = 0;
  ForFarPixels(input, format, [&](int x, int y) {
    ++far;
    hits += counts(x, y);
  });
  return Share(hits, far);
}

void CheckColour(CheckContext& context, const FrameFormat& format) {
  const std::string label = FormatLabel(format);
  // Indexes are kept, not references, because the second Add may move the first result in memory.
  const size_t colourIndex = context.results.size();
  context.Add("background.colour", "Mode 2 puts the colour behind the person, " + label);
  const size_t personIndex = context.results.size();
  context.Add("background.person", "The person stays, " + label);
  FrameBuffers buffers(format, Placement::kWithSlack);
  const Yuv wanted = YuvOfRgb(kCheckColour[0], kCheckColour[1], kCheckColour[2]);
  // Holds the buffers by reference, so each call reads the output of the moment: first after every
  // frame while waiting, then once more for the verdict.
  auto coloured = [&](const ClipFrame& input) {
    return FarShare(input, format, [&](int x, int y) {
      return Near(PixelAt(buffers.dst().data(), format, x, y), wanted, kColourTolerance);
    });
  };
  const MeasuredFrame measured =
      RunUntil(context, "background.colour", format,
               ColourCase(kCheckColour[0], kCheckColour[1], kCheckColour[2]), buffers,
               [&](const ClipFrame& input) { return coloured(input) >= kFarShare; });
  CheckResult& colour = context.results[colourIndex];
  CheckResult& person = context.results[personIndex];
  if (context.FailOnWildFault(colour)) return;
  if (!measured.returned) {
    // Both results rest on the same output, so without it neither can be judged.
    colour.verdict = person.verdict = Verdict::kSkip;
    colour.advice = person.advice = "The measured Process call did not return.";
    return;
  }
  const double share = coloured(measured.input);
  colour.figure = Percent(share) + " of the background";
  // Reached both when the colour arrived and when the deadline passed first; only the share tells
  // them apart. The hint about the stride is added just for formats with padded rows.
  if (share < kFarShare) {
    colour.verdict = Verdict::kFail;
    colour.advice = "Far from the faces only " + Percent(share) + " became R,G,B " +
                    std::to_string(kCheckColour[0]) + "," + std::to_string(kCheckColour[1]) + "," +
                    std::to_string(kCheckColour[2]) +
                    ": mode 2's three values are the colour's components, each 0 to 255" +
                    (format.stride != PixelRowBytes(format)
                         ? "; and rows are the stride apart, these padded past the width."
                         : ".");
  } else {
    colour.advice = "The background became the colour (BT.601, within " +
                    std::to_string(kColourTolerance) + ").";
  }
  int facePixels = 0;
  int kept = 0;
  ForFacePixels(measured.input, [&](int x, int y) {
    // Compared with the input of the very frame that gave this output, at twice the colour
    // tolerance, 20.
    ++facePixels;
    kept += Near(PixelAt(buffers.dst().data(), format, x, y),
                 PixelAt(measured.input.bytes.data(), format, x, y), 2 * kColourTolerance);
  });
  const double keptShare = Share(kept, facePixels);
  person.figure = Percent(keptShare) + " of the faces kept";
  // Only a warning, and only on the person's result: the colour's verdict stands by itself.
  if (keptShare < kFaceShare) {
    person.verdict = Verdict::kWarn;
    person.advice = "The middle of the faces changed: keep the person as the camera shows them.";
  } else {
    person.advice = "The faces came through as they were.";
  }
}

void CheckPicture(CheckContext& context, const FrameFormat& format) {
  CheckResult& result = context.Add(
      "background.picture", "Mode 3 puts the picture behind the person, " + FormatLabel(format));
  const std::string id = result.id;
  FrameBuffers buffers(format, Placement::kWithSlack);
  // Counts pixels that differ from their own input, so it shows that the background changed, not
  // that it became this picture. Parts of a picture may resemble the wall, which the lower share
  // of 0.6 leaves room for.
  auto changed = [&](const ClipFrame& input) {
    return FarShare(input, format, [&](int x, int y) {
      return !Near(PixelAt(buffers.dst().data(), format, x, y),
                   PixelAt(input.bytes.data(), format, x, y), kChangeThreshold);
    });
  };
  const MeasuredFrame measured =
      RunUntil(context, id, format, PictureCase("a picture", context.files.picture), buffers,
               [&](const ClipFrame& input) { return changed(input) >= kChangedShare; });
  // Looked up again after the run; this relies on the check's result still being the last one
  // added.
  CheckResult& picture = context.results.back();
  if (context.FailOnWildFault(picture)) return;
  if (!measured.returned) {
    picture.verdict = Verdict::kSkip;
    picture.advice = "The measured Process call did not return.";
    return;
  }
  const double share = changed(measured.input);
  picture.figure = Percent(share) + " of the background changed";
  if (share < kChangedShare) {
    picture.verdict = Verdict::kFail;
    picture.advice =
        "The background stayed as it came: mode 3's data is the picture's path "
        "in UTF-16, its size in bytes.";
  } else {
    picture.advice = "The background changed.";
  }
}

}  // namespace

// Each format gives three results from two runs, each with a session of its own, so no background
// carries over from one run to the next. An engine that leaves the background alone uses up both
// deadlines, some six seconds a format.
void RunBackgroundChecks(CheckContext& context) {
  for (const FrameFormat& format : context.formats) {
    context.progress("background, " + FormatLabel(format));
    CheckColour(context, format);
    CheckPicture(context, format);
  }
}

}  // namespace vxa::enginecheck
