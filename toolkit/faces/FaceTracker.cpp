#include "toolkit/faces/FaceTracker.h"

#include "toolkit/faces/FaceDetector.h"

namespace vxa::faces {

FaceTracker::FaceTracker() : detector_(std::make_unique<FaceDetector>()) {}
FaceTracker::~FaceTracker() = default;

bool FaceTracker::Load(const std::string& cascadePath, std::string* error) {
  Reset();
  return detector_->Load(cascadePath, error);
}

void FaceTracker::Reset() {
  tracks_.Reset();
  started_ = false;
  sinceDetection_ = 0;
}

bool FaceTracker::Track(const uint8_t* data, size_t stride, int sampleStep, uint32_t width,
                        uint32_t height, const TrackerSettings& settings,
                        std::vector<FaceBox>* faces, std::string* error) {
  const uint64_t interval = settings.detectInterval == 0 ? 1 : settings.detectInterval;
  // A face seen once is looked for again on the next frame, so a true face
  // shows within two frames and a false one is gone as quickly.
  const bool detect = !started_ || ++sinceDetection_ >= interval || tracks_.AwaitsConfirmation();
  started_ = true;
  bool ok = true;
  const std::vector<FaceBox>* detections = nullptr;
  if (detect) {
    sinceDetection_ = 0;
    const LumaView luma{data, stride, sampleStep, width, height};
    const DetectionSettings detection{settings.detectionWidth, settings.minFaceSize,
                                      settings.minNeighbours};
    ok = detector_->Detect(luma, detection, &found_, error);
    if (ok) detections = &found_;
  }
  tracks_.Step(detections, settings.tracks, faces);
  return ok;
}

}  // namespace vxa::faces
