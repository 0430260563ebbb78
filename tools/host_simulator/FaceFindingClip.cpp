#include "tools/host_simulator/FaceFindingClip.h"

#include <algorithm>
#include <vector>

#if defined(VXA_HAVE_OPENCV)
#include <opencv2/imgproc.hpp>

#include "toolkit/faces/FaceTracker.h"
#endif

namespace vxa::simulator {
namespace {

#if defined(VXA_HAVE_OPENCV)

// The finder as a host sets it up for its camera.
class HostFaces {
 public:
  bool Open(const std::string& libraryDir, std::string* notice, std::string* error) {
    (void)libraryDir;  // The cascade is this build's only finder.
    notice->clear();
    if (tracker_.Load(VXA_FACE_CASCADE, error)) return true;
    *error = std::string("cannot load the face cascade ") + VXA_FACE_CASCADE + ": " + *error;
    return false;
  }

  void Find(const RgbImage& picture, std::vector<PixelBox>* faces) {
    // Smaller boxes are hands, glasses and hair more often than faces.
    settings_.minFaceSize =
        static_cast<uint32_t>(std::max(24, std::min(picture.width, picture.height) / 12));
    settings_.detectionWidth = 0;
    settings_.minNeighbours = 8;  // Real footage: hands, glasses and hair fool a looser vote.
    const cv::Mat rgb(picture.height, picture.width, CV_8UC3,
                      const_cast<uint8_t*>(picture.pixels.data()));
    cv::cvtColor(rgb, gray_, cv::COLOR_RGB2GRAY);
    std::string ignored;  // A failed detection is a frame without one.
    tracker_.Track(gray_.data, gray_.step, 1, static_cast<uint32_t>(picture.width),
                   static_cast<uint32_t>(picture.height), settings_, &tracked_, &ignored);
    faces->clear();
    for (const faces::FaceBox& face : tracked_) {
      faces->push_back({face.x, face.y, face.x + face.width, face.y + face.height});
    }
  }

 private:
  faces::FaceTracker tracker_;
  faces::TrackerSettings settings_;
  std::vector<faces::FaceBox> tracked_;
  cv::Mat gray_;
};

#else

class HostFaces {
 public:
  bool Open(const std::string&, std::string* notice, std::string* error) {
    notice->clear();
    *error = "this build has no face finder (it was built without OpenCV)";
    return false;
  }
  void Find(const RgbImage&, std::vector<PixelBox>*) {}
};

#endif

class FaceFindingClip : public ClipSource {
 public:
  FaceFindingClip(std::unique_ptr<ClipSource> clip, std::unique_ptr<HostFaces> faces)
      : clip_(std::move(clip)), faces_(std::move(faces)) {}

  int Length() const override { return clip_->Length(); }

  bool Next(ClipFrame* frame) override {
    if (!clip_->Next(frame)) return false;
    faces_->Find(frame->picture, &frame->faces);
    return true;
  }

 private:
  std::unique_ptr<ClipSource> clip_;
  std::unique_ptr<HostFaces> faces_;
};

}  // namespace

bool FindFacesOn(std::unique_ptr<ClipSource>* clip, const std::string& libraryDir,
                 std::string* notice, std::string* error) {
  auto faces = std::make_unique<HostFaces>();
  if (!faces->Open(libraryDir, notice, error)) return false;
  *clip = std::make_unique<FaceFindingClip>(std::move(*clip), std::move(faces));
  return true;
}

}  // namespace vxa::simulator
