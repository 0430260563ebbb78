/*
 * Shrinks video frames to small NV12 pictures and finds faces in them on a thread of its own.
 * Submit, on the caller's thread, leaves the newest picture in a single slot and sets a flag; Run
 * takes it from there, passes it to FaceFinder and publishes the result, which Latest copies out.
 * The faces a frame gets may therefore come from an earlier one. The picture slot and the faces
 * have separate locks, and neither is held while the tracker works.
 */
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
  bool Open(const std::string& libraryDir, const std::string& cascadePath, std::string* notice,
            std::string* error) {
    return tracker_.Open(libraryDir, cascadePath, notice, error);
  }
  // Faces in Q31 of the NV12 picture, in the tracker's order.
  uint32_t Find(const uint8_t* nv12, uint32_t width, uint32_t height, FaceRect* faces) {
    // The smallest face grows with the picture but stays at 24 pixels or more: a width of 640
    // gives 32, and 480 or less gives 24.
    faces::TrackerSettings settings;
    settings.detectionWidth = 0;  // Already reduced.
    settings.minFaceSize = std::max<uint32_t>(24, width / 20);
    std::string error;
    // The planes lie as Submit packs them: rows of exactly width bytes, with the UV plane straight
    // after width * height luma bytes.
    const faces::FacePicture picture =
        faces::FacePicture::Nv12(nv12, width, nv12 + size_t{width} * height, width, width, height);
    // A failed pass counts as no faces, so boxes from the picture before are not reported again.
    if (!tracker_.Track(picture, settings, &found_, &error)) found_.clear();
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(found_.size(), kVxaMaxFaces));
    for (uint32_t face = 0; face < count; ++face) {
      const faces::FaceBox& box = found_[face];
      geometry::PixelBox corner;
      // Negative values become 0 before the cast, which would otherwise turn -5 into 4294967291.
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

FaceWorker::FaceWorker(const std::string& libraryDir, const std::string& cascadePath,
                       std::string* notice, std::string* error)
    : finder_(new FaceFinder) {
  // Without a finder no thread starts: Submit then returns at once and Latest keeps answering 0.
  if (!finder_->Open(libraryDir, cascadePath, notice, error)) {
    finder_.reset();
    return;
  }
  thread_ = std::thread([this] { Run(); });
}

FaceWorker::~FaceWorker() {
  {
    // Set under the lock, so the worker cannot miss it between testing its condition and going to
    // sleep. The join then waits for a detection already under way.
    MutexLock lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void FaceWorker::Submit(const FramePlanes& frame) {
  using Layout = FramePlanes::Layout;
  // Whole-pixel steps keep the copy cheap; the detector needs no more. NV12
  // wants even sides.
  const uint32_t step = std::max<uint32_t>(1, (frame.width + kReducedWidth - 1) / kReducedWidth);
  // The step rounds up, so the width never exceeds 640: 1920 gives step 3 and width 640, 1000
  // gives step 2 and width 500. Clearing the lowest bit makes an odd result even.
  const uint32_t width = frame.width / step & ~1u;
  const uint32_t height = frame.height / step & ~1u;
  if (!finder_ || width == 0 || height == 0) return;
  // The worker is reading the last copy; this frame's picture is not needed.
  if (!mutex_.try_lock()) return;
  // try_lock already holds the mutex; adopting it only adds the release on return.
  MutexLock lock(mutex_, std::adopt_lock);
  const size_t lumaBytes = size_t{width} * height;
  if (reduced_.size() != lumaBytes * 3 / 2) reduced_.assign(lumaBytes * 3 / 2, 0);
  reducedWidth_ = width;
  reducedHeight_ = height;
  // In YUY2 every second byte is luma, so one source pixel is two bytes further on.
  const size_t lumaStep = size_t{step} * (frame.layout == Layout::kYuy2 ? 2 : 1);
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* from = frame.data[0] + size_t{y} * step * frame.stride[0];
    uint8_t* to = reduced_.data() + size_t{y} * width;
    for (uint32_t x = 0; x < width; ++x) to[x] = from[x * lumaStep];
  }
  // One chroma pair per 2x2 reduced pixels: the source pixel's at their
  // top left.
  for (uint32_t y = 0; y < height / 2; ++y) {
    const size_t row = size_t{y} * 2 * step;  // In source pixels.
    uint8_t* to = reduced_.data() + lumaBytes + size_t{y} * width;
    for (uint32_t x = 0; x < width / 2; ++x) {
      const size_t column = size_t{x} * 2 * step;
      switch (frame.layout) {
        case Layout::kNv12: {
          const uint8_t* uv = frame.data[1] + row / 2 * frame.stride[1] + column / 2 * 2;
          to[size_t{2} * x] = uv[0];
          to[2 * x + 1] = uv[1];
          break;
        }
        case Layout::kPlanar: {
          const size_t at = (row >> frame.chromaShiftY) * frame.stride[1];
          const size_t atV = (row >> frame.chromaShiftY) * frame.stride[2];
          to[size_t{2} * x] = frame.data[1][at + (column >> frame.chromaShiftX)];
          to[2 * x + 1] = frame.data[2][atV + (column >> frame.chromaShiftX)];
          break;
        }
        case Layout::kYuy2: {
          // Four bytes hold Y, U, Y, V for two pixels: column 6 starts at byte 12, with U at 13
          // and V at 15.
          const uint8_t* pair = frame.data[0] + row * frame.stride[0] + column / 2 * 4;
          to[size_t{2} * x] = pair[1];
          to[2 * x + 1] = pair[3];
          break;
        }
      }
    }
  }
  // A picture the worker has not yet taken is simply overwritten, so no queue builds up.
  pending_ = true;
  wake_.notify_one();
}

// The caller's array needs room for kVxaMaxFaces entries; those past the returned count are left
// as they were.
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
      // Copied under the lock, so that the slow search below runs on a private picture while
      // Submit can already fill the slot again.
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
