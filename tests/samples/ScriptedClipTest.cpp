// Scripted clips through the whole chain a host builds: a drawn face, a
// detector that misses it or sees things (the script), the face tracker,
// then the framing sample and the background sample. Each row is a clip;
// every clip is held to the same promises, and some to their own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "VXASolution.h"
#include "engines/BackgroundEngine.h"
#include "engines/FramingEngine.h"
#include "tests/samples/SampleLibrary.h"
#include "toolkit/faces/FaceTracks.h"

namespace vxa::testing {
namespace {

constexpr int32_t kWidth = 320;
constexpr int32_t kHeight = 180;
constexpr int kDetectInterval = 3;
constexpr uint8_t kWallLuma = 60;
constexpr uint8_t kFaceLuma = 200;
constexpr int kVisibleChange = 24;

// What one frame of a clip holds: where the face really is (none when it
// has left), and what the detector reports on a detection frame.
struct ScriptFrame {
  bool hasFace = false;
  faces::FaceBox face;
  std::vector<faces::FaceBox> detections;
  bool detectorMisses = false;  // On this frame the detector finds nothing.
};

struct Clip {
  const char* name;
  int frames;
  std::function<ScriptFrame(int)> script;
  // Frames after which the face is gone for good, or -1.
  int faceGoneFrom = -1;
};

const faces::FaceBox kStill{130, 50, 48, 56};

ScriptFrame StillFace(int) {
  ScriptFrame frame;
  frame.hasFace = true;
  frame.face = kStill;
  return frame;
}

// The frame's picture: a textured wall and the face as a bright ellipse.
void Draw(const ScriptFrame& frame, std::vector<uint8_t>* nv12) {
  nv12->assign(static_cast<size_t>(kWidth) * kHeight * 3 / 2, 128);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      (*nv12)[static_cast<size_t>(y) * kWidth + x] =
          static_cast<uint8_t>(kWallLuma + ((x / 4 + y / 4) % 2) * 20);
    }
  }
  if (!frame.hasFace) return;
  const faces::FaceBox& f = frame.face;
  const double cx = f.x + f.width / 2.0, cy = f.y + f.height / 2.0;
  for (int32_t y = std::max(f.y, 0); y < std::min(f.y + f.height, kHeight); ++y) {
    for (int32_t x = std::max(f.x, 0); x < std::min(f.x + f.width, kWidth); ++x) {
      const double dx = (x + 0.5 - cx) / (f.width / 2.0), dy = (y + 0.5 - cy) / (f.height / 2.0);
      if (dx * dx + dy * dy <= 1) (*nv12)[static_cast<size_t>(y) * kWidth + x] = kFaceLuma;
    }
  }
}

PixelRect ToRect(const faces::FaceBox& box) {
  return PixelRect{box.x, box.y, box.x + box.width - 1, box.y + box.height - 1};
}

FrameMetadata MetaOf(const std::vector<faces::FaceBox>& tracked) {
  FrameMetadata meta{};
  auto q31 = [](int64_t pixels, int32_t side) {
    return static_cast<int32_t>(pixels * (int64_t{1} << 31) / side);
  };
  meta.faceCount = static_cast<uint32_t>(std::min<size_t>(tracked.size(), kVxaMaxFaces));
  for (uint32_t i = 0; i < meta.faceCount; ++i) {
    const faces::FaceBox& b = tracked[i];
    meta.faces[i] = FaceRect{q31(b.x, kWidth), q31(b.y, kHeight), q31(b.x + b.width, kWidth),
                             q31(b.y + b.height, kHeight), 0};
  }
  return meta;
}

const Clip kClips[] = {
    {"five frames without detections", 120,
     [](int n) {
       ScriptFrame frame = StillFace(n);
       frame.detectorMisses = n >= 60 && n < 65;
       return frame;
     }},
    {"one frame with a false face", 120,
     [](int n) {
       ScriptFrame frame = StillFace(n);
       if (n == 60) frame.detections.push_back({250, 20, 40, 40});
       return frame;
     }},
    {"a face that walks out", 180,
     [](int n) {
       ScriptFrame frame;
       frame.face = kStill;
       frame.face.x += std::max(0, n - 50) * 4;
       frame.hasFace = frame.face.x < kWidth;
       return frame;
     },
     98},
    {"a face turning, its box shifting aside", 120,
     [](int n) {
       ScriptFrame frame = StillFace(n);
       frame.face.x += std::clamp(n - 50, 0, 10) * 2;  // 20 pixels in a third of a second.
       return frame;
     }},
};

class ScriptedClip : public ::testing::TestWithParam<Clip> {
 protected:
  ScriptedClip()
      : orvex_(VXA_SAMPLE_ORVEX),
        brevane_(VXA_SAMPLE_BREVANE),
        framing_(orvex_, "qelOrvex_initialize", "qelOrvex_destroy"),
        // The person by the face boxes: the scripts are about the faces.
        background_(HoldingModelLoads(brevane_), "qelBrevaneWrapper_initialize",
                    "qelBrevaneWrapper_destroy") {}

  SampleLibrary orvex_;
  SampleLibrary brevane_;
  EngineFromLibrary<FramingEngine> framing_;
  EngineFromLibrary<BackgroundEngine> background_;
};

// Every clip: no false face reaches the engines, the crop never jumps and
// never cuts the face, and the person never vanishes behind the colour
// while their face is in the picture.
TEST_P(ScriptedClip, KeepsTheFaceFramedAndThePersonInPlace) {
  ASSERT_TRUE(framing_);
  ASSERT_TRUE(background_);
  const Clip& clip = GetParam();
  framing_->Start(kWidth, kHeight);
  background_->Start(kWidth, kHeight, kWidth, kVxaFourccNv12, kWidth * kHeight * 3 / 2);
  const uint16_t teal[3] = {0, 140, 140};
  background_->SetBackground(kBackgroundColor, teal, 3);

  faces::FaceTracks tracks;
  const faces::TrackSettings settings;
  std::vector<uint8_t> source, framed, replaced;
  std::vector<faces::FaceBox> tracked;
  PixelRect last{0, 0, kWidth - 1, kHeight - 1};
  int sinceDetection = kDetectInterval;
  int lastTrackedFrame = -1;
  std::vector<PixelRect> crops;
  for (int n = 0; n < clip.frames; ++n) {
    const ScriptFrame frame = clip.script(n);
    Draw(frame, &source);
    // The host's detector, every few frames and on the frame after a new face.
    std::vector<faces::FaceBox> found = frame.detections;
    if (frame.hasFace && !frame.detectorMisses) {
      faces::FaceBox seen = frame.face;
      seen.x += (n % 3) - 1;  // A detector's box wobbles.
      seen.width += (n % 5) - 2;
      found.push_back(seen);
    }
    const bool detect = ++sinceDetection >= kDetectInterval || tracks.AwaitsConfirmation();
    if (detect) sinceDetection = 0;
    tracks.Step(detect ? &found : nullptr, settings, &tracked);
    const std::string where = std::string(clip.name) + ", frame " + std::to_string(n);

    ASSERT_LE(tracked.size(), 1u) << "a false face reached the engines, " << where;
    for (const faces::FaceBox& face : tracked) {
      if (face.x < kWidth) lastTrackedFrame = n;  // A face in the picture.
    }

    PixelRect slots[kVxaMaxFaces] = {};
    for (size_t i = 0; i < tracked.size() && i < kVxaMaxFaces; ++i) slots[i] = ToRect(tracked[i]);
    framed.assign(source.size(), 0);
    PixelRect crop{};
    framing_->Process(&crop, source.data(), framed.data(),
                      static_cast<uint32_t>(std::min<size_t>(tracked.size(), kVxaMaxFaces)), slots);
    for (int32_t step : {crop.left - last.left, crop.top - last.top, crop.right - last.right,
                         crop.bottom - last.bottom}) {
      ASSERT_LE(std::abs(step), kWidth / 12) << "the crop jumped, " << where;
    }
    last = crop;
    crops.push_back(crop);
    if (frame.hasFace && n > 30 && frame.face.x + frame.face.width <= kWidth) {
      const PixelRect face = ToRect(frame.face);
      EXPECT_TRUE(crop.left <= face.left && crop.top <= face.top && crop.right >= face.right &&
                  crop.bottom >= face.bottom)
          << "the crop cuts the face, " << where;
    }

    FrameMetadata meta = MetaOf(tracked);
    replaced.assign(source.size(), 0);
    background_->Process(source.data(), replaced.data(), &meta);
    if (frame.hasFace && n > 2) {
      // Face pixels the colour visibly took: the mask's soft edge may
      // touch the face's outermost pixels, a little.
      int lost = 0;
      for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
        lost += source[i] == kFaceLuma && std::abs(replaced[i] - kFaceLuma) > kVisibleChange;
      }
      ASSERT_EQ(lost, 0) << "the person vanished behind the colour, " << where;
    }
  }

  if (clip.faceGoneFrom >= 0) {
    // Held for about a second after the last face (once it came to rest from
    // following the walk), then out to the whole frame.
    ASSERT_GT(lastTrackedFrame, clip.faceGoneFrom - 5);
    const PixelRect held = crops[static_cast<size_t>(lastTrackedFrame) + 5];
    for (int n = lastTrackedFrame + 5; n < lastTrackedFrame + 28; ++n) {
      const PixelRect& crop = crops[static_cast<size_t>(n)];
      EXPECT_TRUE(crop.left == held.left && crop.right == held.right)
          << "frame " << n << ", the last face on frame " << lastTrackedFrame;
    }
    const PixelRect& end = crops.back();
    EXPECT_EQ(end.right - end.left + 1, kWidth) << "glided out to the whole frame";
  }
}

INSTANTIATE_TEST_SUITE_P(Clips, ScriptedClip, ::testing::ValuesIn(kClips),
                         [](const ::testing::TestParamInfo<Clip>& param) {
                           std::string name = param.param.name;
                           for (char& c : name) {
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           }
                           return name;
                         });

}  // namespace
}  // namespace vxa::testing
