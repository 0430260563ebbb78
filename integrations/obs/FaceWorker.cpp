#include "integrations/obs/FaceWorker.h"

#include <algorithm>
#include <utility>

#include "toolkit/faces/FaceTracker.h"
#include "toolkit/geometry/FaceBoxes.h"

namespace vxa::obs {

// The shared face tracker behind the worker, working on the reduced picture
// it is handed: it detects every few pictures, follows the faces between and
// hands on only faces it has seen more than once.
class FaceFinder {
 public:
  bool Load(const std::string& cascadePath, std::string* error) {
    return tracker_.Load(cascadePath, error);
  }
  // Faces in Q31 of the picture, in the tracker's order.
  uint32_t Find(const uint8_t* pixels, uint32_t width, uint32_t height, FaceRect* faces) {
    faces::TrackerSettings settings;
    settings.detectionWidth = 0;  // Already reduced.
    settings.minFaceSize = std::max<uint32_t>(24, width / 20);
    std::string error;
    if (!tracker_.Track(pixels, width, 1, width, height, settings, &found_, &error)) {
      found_.clear();
    }
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(found_.size(), kVxaMaxFaces));
    for (uint32_t face = 0; face < count; ++face) {
      const faces::FaceBox& box = found_[face];
      geometry::PixelBox corner;
      corner.x = static_cast<uint32_t>(std::max(0, box.x));
      corner.y = static_cast<uint32_t>(std::max(0, box.y));
      corner.width = static_cast<uint32_t>(std::max(0, box.width));
      corner.height = static_cast<uint32_t>(std::max(0, box.height));
      faces[face] = geometry::BoxToQ31(corner, width, height);
    }
    return count;
  }

 private:
  faces::FaceTracker tracker_;
  std::vector<faces::FaceBox> found_;
};

namespace {

constexpr uint32_t kReducedWidth = 640;

}  // namespace

FaceWorker::FaceWorker(const std::string& cascadePath, std::string* error)
    : finder_(new FaceFinder) {
  if (!finder_->Load(cascadePath, error)) {
    finder_.reset();
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

FaceWorker::~FaceWorker() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void FaceWorker::Submit(const LumaPlane& luma) {
  if (!finder_ || luma.width == 0 || luma.height == 0) return;
  // Whole-pixel steps keep the copy cheap; the detector needs no more.
  const uint32_t step = std::max<uint32_t>(1, (luma.width + kReducedWidth - 1) / kReducedWidth);
  const uint32_t width = luma.width / step;
  const uint32_t height = luma.height / step;
  // The worker is reading the last copy; this frame's picture is not needed.
  if (!mutex_.try_lock()) return;
  MutexLock lock(mutex_, std::adopt_lock);
  if (reduced_.size() != size_t{width} * height) reduced_.assign(size_t{width} * height, 0);
  reducedWidth_ = width;
  reducedHeight_ = height;
  const size_t sample = size_t{step} * luma.sampleStep;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = luma.data + size_t{y} * step * luma.stride;
    uint8_t* to = reduced_.data() + size_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) to[x] = from[x * sample];
  }
  pending_ = true;
  wake_.notify_one();
}

uint32_t FaceWorker::Latest(FaceRect* faces) {
  MutexLock lock(facesMutex_);
  std::copy(faces_, faces_ + faceCount_, faces);
  return faceCount_;
}

void FaceWorker::Run() {
  std::vector<uint8_t> picture;
  FaceRect found[kVxaMaxFaces] = {};
  for (;;) {
    uint32_t width = 0;
    uint32_t height = 0;
    {
      MutexLock lock(mutex_);
      wake_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return stopping_ || pending_; });
      if (stopping_) return;
      pending_ = false;
      picture = reduced_;
      width = reducedWidth_;
      height = reducedHeight_;
    }
    const uint32_t count = finder_->Find(picture.data(), width, height, found);
    MutexLock lock(facesMutex_);
    std::copy(found, found + count, faces_);
    faceCount_ = count;
  }
}

}  // namespace vxa::obs
