#include "tools/host_simulator/FaceFindingClip.h"

#include <algorithm>
#include <opencv2/imgproc.hpp>
#include <vector>

#include "toolkit/faces/FaceTracker.h"

namespace vxa::simulator {
namespace {

class FaceFindingClip : public ClipSource {
 public:
  FaceFindingClip(std::unique_ptr<ClipSource> clip, int width, int height)
      : clip_(std::move(clip)) {
    settings_.minFaceSize = static_cast<uint32_t>(std::max(24, std::min(width, height) / 12));
    settings_.detectionWidth = 0;
    settings_.minNeighbours = 8;  // Real footage: hands, glasses and hair fool a looser vote.
  }

  bool Load(std::string* error) {
    if (tracker_.Load(VXA_FACE_CASCADE, error)) return true;
    *error = std::string("cannot load the face cascade ") + VXA_FACE_CASCADE + ": " + *error;
    return false;
  }

  int Length() const override { return clip_->Length(); }

  bool Next(ClipFrame* frame) override {
    if (!clip_->Next(frame)) return false;
    RgbImage& picture = frame->picture;
    const cv::Mat rgb(picture.height, picture.width, CV_8UC3, picture.pixels.data());
    cv::cvtColor(rgb, gray_, cv::COLOR_RGB2GRAY);
    std::string ignored;  // A failed detection is a frame without one.
    tracker_.Track(gray_.data, gray_.step, 1, static_cast<uint32_t>(picture.width),
                   static_cast<uint32_t>(picture.height), settings_, &tracked_, &ignored);
    frame->faces.clear();
    for (const faces::FaceBox& face : tracked_) {
      frame->faces.push_back({face.x, face.y, face.x + face.width, face.y + face.height});
    }
    return true;
  }

 private:
  std::unique_ptr<ClipSource> clip_;
  faces::FaceTracker tracker_;
  faces::TrackerSettings settings_;
  std::vector<faces::FaceBox> tracked_;
  cv::Mat gray_;
};

}  // namespace

std::unique_ptr<ClipSource> WithFoundFaces(std::unique_ptr<ClipSource> clip, int width, int height,
                                           std::string* error) {
  auto found = std::make_unique<FaceFindingClip>(std::move(clip), width, height);
  if (!found->Load(error)) return nullptr;
  return found;
}

}  // namespace vxa::simulator
