/*
 * Runs framing engines over clip frames and judges the rectangles they hand back. For each format
 * one session plays a moving clip and yields two verdicts, on the crop and on the face list, and a
 * second session repeats a single frame until the crop stops changing. Calls that did not return
 * are left out of the judgement. Verdicts are set after the session has stopped.
 */
#include "tools/vxa-engine-check/FramingChecks.h"

#include <cstring>

#include "tools/vxa-engine-check/FrameProbe.h"

namespace vxa::enginecheck {
namespace {

constexpr int kClipFrames = 60;
constexpr int kClipStep = 4;  // Spread over the clip: faces come and go.
constexpr int kStillFrames = 300;
constexpr int kSettledFrames = 15;  // The same crop this many frames in a row.

std::string RectText(const PixelRect& rect) {
  return "(" + std::to_string(rect.left) + ", " + std::to_string(rect.top) + ")-(" +
         std::to_string(rect.right) + ", " + std::to_string(rect.bottom) + ")";
}

bool CropInside(const PixelRect& crop, const FrameFormat& format) {
  // The corners are inclusive, so at a width of 640 the largest right is 639. Left needs no upper
  // test, since it cannot exceed right. The casts keep the comparison signed.
  return crop.left >= 0 && crop.top >= 0 && crop.right >= crop.left && crop.bottom >= crop.top &&
         crop.right < static_cast<int32_t>(format.width) &&
         crop.bottom < static_cast<int32_t>(format.height);
}

void CheckCropAndFaces(CheckContext& context, const FrameFormat& format) {
  const std::string label = FormatLabel(format);
  // Both verdicts come from one run; results are filled in once it is over.
  const size_t cropIndex = context.results.size();
  context.Add("framing.crop", "Crop inside the frame, not empty, " + label);
  const size_t facesIndex = context.results.size();
  context.Add("framing.faces", "Faces written only up to the count, " + label);
  EngineSession session(context.harness, "framing.crop", label);
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  int returned = 0;
  int badCrops = 0;
  int badFaces = 0;
  std::string firstBadCrop;
  std::string firstBadFaces;
  const std::vector<ClipFrame> frames = MakeClipFrames(format, kClipFrames, kClipStep);
  for (size_t index = 0; index < frames.size(); ++index) {
    const ClipFrame& frame = frames[index];
    const ProcessedFrame processed = ProcessClipFrame(session, buffers, frame);
    // Such a frame is left out of the total too, so the figures read as a share of the frames that
    // gave a result.
    if (!processed.returned) continue;
    ++returned;
    // The count goes up for every bad crop, but only the first is described, as the example in the
    // advice.
    if (!CropInside(processed.crop, format) && badCrops++ == 0) {
      firstBadCrop = "frame " + std::to_string(index) + ": crop " +
                     (std::memcmp(&processed.crop, &kUnsetCrop, sizeof kUnsetCrop) == 0
                          ? std::string("not written")
                          : RectText(processed.crop));
    }
    // Starts at the first entry the engine was not given: with 2 faces, entries 2 and up are
    // examined.
    for (uint32_t i = frame.faceCount; i < kVxaMaxFaces; ++i) {
      const PixelRect& face = processed.faces[i];
      // The OR is 0 only when all four fields are 0. This relies on the clip leaving unused
      // entries zeroed, and a write of zeros goes unnoticed.
      if ((face.left | face.top | face.right | face.bottom) == 0) continue;
      if (badFaces++ == 0) {
        firstBadFaces = "frame " + std::to_string(index) + " with " +
                        std::to_string(frame.faceCount) + " faces: entry " + std::to_string(i) +
                        " became " + RectText(face);
      }
      // One bad entry settles the frame, so badFaces counts frames rather than entries and cannot
      // exceed the number returned.
      break;
    }
  }
  session.Stop();
  // References are taken only now, with both results in place.
  CheckResult& cropResult = context.results[cropIndex];
  CheckResult& facesResult = context.results[facesIndex];
  if (context.FailOnWildFault(cropResult)) return;
  // Without a single result neither verdict has any evidence, and zero bad frames would otherwise
  // read as a pass.
  if (returned == 0) {
    cropResult.verdict = facesResult.verdict = Verdict::kSkip;
    cropResult.advice = facesResult.advice = "No Process call returned.";
    return;
  }
  const std::string frameCount = " of " + std::to_string(returned) + " frames";
  cropResult.figure = std::to_string(badCrops) + frameCount + " outside";
  if (badCrops > 0) {
    cropResult.verdict = Verdict::kFail;
    cropResult.advice = firstBadCrop +
                        ": give inclusive corners with 0 <= left <= right < width "
                        "and 0 <= top <= bottom < height.";
  } else {
    cropResult.advice = "Every crop was inside the frame.";
  }
  facesResult.figure = std::to_string(badFaces) + frameCount + " written past the count";
  if (badFaces > 0) {
    facesResult.verdict = Verdict::kFail;
    facesResult.advice = firstBadFaces + ": write at most faceCount entries.";
  } else {
    facesResult.advice = "Entries past the count were left as they were.";
  }
}

void CheckSettles(CheckContext& context, const FrameFormat& format) {
  const std::string label = FormatLabel(format);
  CheckResult& result = context.Add("framing.settles", "Crop of a still frame settles, " + label);
  EngineSession session(context.harness, result.id, label + ", one frame repeated");
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  // The same frame is sent each time, so any movement of the crop comes from the engine's own
  // state.
  const ClipFrame still = MakeClipFrames(format, 1).front();
  PixelRect last = kUnsetCrop;
  int same = 0;
  int settledAt = -1;
  // Stops as soon as the crop has settled; an engine that never settles costs the full 300 frames.
  for (int frame = 0; frame < kStillFrames && settledAt < 0; ++frame) {
    const ProcessedFrame processed = ProcessClipFrame(session, buffers, still);
    if (!processed.returned) continue;
    // Counts repeats, not frames: crops A, A, B give 0, 1, 0. Any difference in any corner starts
    // the count again, and a call that did not return leaves it unchanged.
    same = std::memcmp(&processed.crop, &last, sizeof last) == 0 ? same + 1 : 0;
    last = processed.crop;
    if (same + 1 >= kSettledFrames) settledAt = frame + 2 - kSettledFrames;
  }
  session.Stop();
  if (context.FailOnWildFault(result)) return;
  // A restless crop is only a warning, unlike a crop outside the frame, which fails.
  if (settledAt < 0) {
    result.verdict = Verdict::kWarn;
    result.figure = "never";
    result.advice = "The crop still moved after " + std::to_string(kStillFrames) +
                    " identical frames: let it come to rest when nothing moves.";
    return;
  }
  result.figure = "from frame " + std::to_string(settledAt + 1);
  result.advice = "The crop came to rest at " + RectText(last) + ".";
}

}  // namespace

void RunFramingChecks(CheckContext& context) {
  // Each check opens its own session, so what the engine remembers from the moving clip does not
  // carry into the still one.
  for (const FrameFormat& format : context.formats) {
    context.progress("framing, " + FormatLabel(format));
    CheckCropAndFaces(context, format);
    CheckSettles(context, format);
  }
}

}  // namespace vxa::enginecheck
