/*
 * Sends a few spaced-out clip frames through one engine session and keeps a small input and output
 * picture of each. The session is started, and for a background engine given its colour, before
 * the first frame; all frames then share that session and one set of buffers. Boxes are drawn at
 * full size, and only then are both pictures scaled down.
 */
#include "tools/vxa-engine-check/FrameStrip.h"

#include <algorithm>

#include "toolkit/pictures/Drawing.h"
#include "toolkit/pictures/YuvFrame.h"
#include "tools/vxa-engine-check/BackgroundData.h"
#include "tools/vxa-engine-check/ClipFrames.h"
#include "tools/vxa-engine-check/FrameProbe.h"

namespace vxa::enginecheck {
namespace {

constexpr int kStripFrames = 6;
constexpr int kClipStep = 40;  // Frames of the clip between two shown.
constexpr int kShownWidth = 320;
constexpr simulator::Rgb kInputBox = {0, 230, 255};
constexpr simulator::Rgb kOutputBox = {255, 220, 0};

simulator::PixelBox BoxOf(const PixelRect& rect) {
  // PixelRect edges are inclusive and PixelBox ends one past the last pixel: left 0 and right 9
  // become 0 and 10.
  return {rect.left, rect.top, rect.right + 1, rect.bottom + 1};
}

// A face in source pixels as the host sees it in the framed output: the
// library maps it into the crop, which the output frame shows whole.
simulator::PixelBox MappedIntoCrop(const PixelRect& face, const PixelRect& crop,
                                   const FrameFormat& format) {
  // With a 1920 wide frame and a crop from 480 to 1439, the crop is 960 wide and scaleX is 2, so a
  // face starting at 720 is drawn at (720 - 480) * 2 = 480.
  const double scaleX = static_cast<double>(format.width) / (crop.right - crop.left + 1);
  const double scaleY = static_cast<double>(format.height) / (crop.bottom - crop.top + 1);
  return {static_cast<int>((face.left - crop.left) * scaleX),
          static_cast<int>((face.top - crop.top) * scaleY),
          static_cast<int>((face.right + 1 - crop.left) * scaleX),
          static_cast<int>((face.bottom + 1 - crop.top) * scaleY)};
}

simulator::RgbImage Shown(const simulator::RgbImage& picture) {
  // Narrower pictures keep their size; a 1920x1080 one becomes 320x180.
  const int width = std::min(kShownWidth, picture.width);
  return simulator::Scaled(picture, width, std::max(1, picture.height * width / picture.width));
}

}  // namespace

std::vector<StripFrame> MakeFrameStrip(Harness& harness, const FrameFormat& format) {
  std::vector<StripFrame> strip;
  EngineSession session(harness, "strip", FormatLabel(format) + ", report pictures");
  FrameBuffers buffers(format, Placement::kWithSlack);
  session.Start(format);
  if (harness.module.kind() == EngineKind::kBackground) {
    SetBackgroundCase(session, ColourCase(kCheckColour[0], kCheckColour[1], kCheckColour[2]));
  }
  const auto pixelFormat = format.fourcc == kVxaFourccYuy2 ? simulator::PixelFormat::kYuy2
                                                           : simulator::PixelFormat::kNv12;
  // Wide enough to survive the scaling in Shown: 12 pixels at a width of 1920 shrink to 2.
  const int thickness = std::max(2, static_cast<int>(format.width) / 160);
  for (const ClipFrame& frame : MakeClipFrames(format, kStripFrames, kClipStep)) {
    const ProcessedFrame processed = ProcessClipFrame(session, buffers, frame);
    StripFrame shown;
    shown.input = frame.picture;
    simulator::FrameToRgb(buffers.dst().data(), pixelFormat, static_cast<int>(format.width),
                          static_cast<int>(format.height), &shown.output);
    for (uint32_t i = 0; i < frame.faceCount; ++i) {
      simulator::DrawOutline(&shown.input, BoxOf(frame.faces[i]), thickness, kInputBox);
      if (!processed.returned) continue;
      const bool framing = harness.module.kind() == EngineKind::kFraming;
      // MappedIntoCrop divides by the crop's size, which an inverted crop can make zero. An
      // untouched kUnsetCrop has equal edges and passes the first two tests, so INT32_MIN is
      // tested on its own.
      const bool cropUsable = processed.crop.right >= processed.crop.left &&
                              processed.crop.bottom >= processed.crop.top &&
                              processed.crop.left != INT32_MIN;
      if (framing && !cropUsable) continue;
      simulator::DrawOutline(&shown.output,
                             framing ? MappedIntoCrop(processed.faces[i], processed.crop, format)
                                     : BoxOf(frame.faces[i]),
                             thickness, kOutputBox);
    }
    strip.push_back({Shown(shown.input), Shown(shown.output)});
  }
  session.Stop();
  return strip;
}

}  // namespace vxa::enginecheck
