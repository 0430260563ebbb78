/*
 * Turns each frame into a list of face boxes by one of two routes: the model finder, whose faces
 * are passed on as they come, or the cascade, whose detections go through tracks_ to be confirmed,
 * held and eased. Whether finder_ is set is the whole switch, and Track tests it on every call.
 * The detector object exists from construction, but is given a cascade only by Load or by an Open
 * that falls back to it. Tracks, counters and keypoints belong to one stream, so Open and Load
 * both begin with Reset.
 */
#include "toolkit/faces/FaceTracker.h"

#include <opencv2/imgproc.hpp>

#include "toolkit/faces/FaceDetector.h"

namespace vxa::faces {
namespace {

// The models' sessions: one thread each, as the host has its own work.
constexpr int kModelThreads = 1;

}  // namespace

FaceTracker::FaceTracker() : detector_(std::make_unique<FaceDetector>()) {}
// Defined here because the header only forward declares FaceDetector, and unique_ptr needs the
// complete type to delete it.
FaceTracker::~FaceTracker() = default;

bool FaceTracker::Open(const std::string& modelFolder, const std::string& cascadePath,
                       std::string* notice, std::string* error) {
  Reset();
  notice->clear();
  // Opened as a local, so that finder_ only ever receives a finder that loaded.
  auto finder = std::make_unique<FaceFinder>();
  std::string why;
  if (finder->Open(modelFolder, kModelThreads, &why)) {
    finder_ = std::move(finder);
    return true;
  }
  // A finder left by an earlier Open has to go, or Track would go on using it instead of the
  // cascade.
  finder_.reset();
  if (!detector_->Load(cascadePath, error)) {
    *error =
        "no face models (" + why + ") and no face cascade " + cascadePath + " (" + *error + ")";
    return false;
  }
  *notice = "faces found by the cascade " + cascadePath + ", not the face models: " + why;
  return true;
}

bool FaceTracker::Load(const std::string& cascadePath, std::string* error) {
  Reset();
  finder_.reset();
  return detector_->Load(cascadePath, error);
}

void FaceTracker::Reset() {
  if (finder_ != nullptr) finder_->Reset();
  tracks_.Reset();
  withKeypoints_.clear();
  started_ = false;
  sinceDetection_ = 0;
}

bool FaceTracker::Track(const FacePicture& picture, const TrackerSettings& settings,
                        std::vector<FaceBox>* faces, std::string* error) {
  if (finder_ == nullptr) return TrackWithCascade(picture, settings, faces, error);
  // A copy, as the caller's settings are const and the shared minimum face size must replace the
  // models' own.
  FinderSettings models = settings.models;
  models.minFaceSize = settings.minFaceSize;
  const bool ok = finder_->Find(picture, models, &withKeypoints_, error);
  faces->clear();
  for (const FoundFace& face : withKeypoints_) faces->push_back(face.box);
  return ok;
}

bool FaceTracker::Track(const uint8_t* data, size_t stride, int sampleStep, uint32_t width,
                        uint32_t height, const TrackerSettings& settings,
                        std::vector<FaceBox>* faces, std::string* error) {
  return Track(FacePicture::Luma(data, stride, sampleStep, width, height), settings, faces, error);
}

bool FaceTracker::TrackWithCascade(const FacePicture& picture, const TrackerSettings& settings,
                                   std::vector<FaceBox>* faces, std::string* error) {
  // An interval of 0 counts as 1, detection on every frame. With 3 and no face awaiting
  // confirmation, frames 1, 4 and 7 are searched.
  const uint64_t interval = settings.detectInterval == 0 ? 1 : settings.detectInterval;
  // A face seen once is looked for again on the next frame, so a true face
  // shows within two frames and a false one is gone as quickly.
  const bool detect = !started_ || ++sinceDetection_ >= interval || tracks_.AwaitsConfirmation();
  started_ = true;
  bool ok = true;
  const std::vector<FaceBox>* detections = nullptr;
  if (detect) {
    sinceDetection_ = 0;
    LumaView luma{picture.data, picture.stride, picture.lumaStep, picture.width, picture.height};
    if (picture.layout == PictureLayout::kYuy2) luma.sampleStep = 2;
    if (picture.layout == PictureLayout::kNv12) luma.sampleStep = 1;
    if (picture.layout == PictureLayout::kRgb) {
      // The cascade reads luma.
      try {
        const cv::Mat rgb(
            static_cast<int>(picture.height), static_cast<int>(picture.width), CV_8UC3,
            // Read only: cv::Mat takes no const data.
            const_cast<uint8_t*>(picture.data),  // NOLINT(cppcoreguidelines-pro-type-const-cast)
            picture.stride);
        cv::cvtColor(rgb, grey_, cv::COLOR_RGB2GRAY);
      } catch (const std::exception& exception) {
        *error = exception.what();
        return false;
      }
      // The view points into grey_, a member, so the pixels outlive this block and are still there
      // for Detect.
      luma = LumaView{grey_.data, grey_.step, 1, picture.width, picture.height};
    }
    const DetectionSettings detection{settings.detectionWidth, settings.minFaceSize,
                                      settings.minNeighbours};
    ok = detector_->Detect(luma, detection, &found_, error);
    // After a failed detection the pointer stays null, which Step takes as a frame not looked at.
    // An empty list would instead say that no face is there, and drop the unconfirmed tracks.
    if (ok) detections = &found_;
  }
  tracks_.Step(detections, settings.tracks, faces);
  return ok;
}

}  // namespace vxa::faces
