/*
 * Wraps a clip source so that the faces on each frame are the ones found on its picture.
 * FindFacesOn opens the finder first and builds the wrapper only if that worked; from then on
 * every Next pulls a frame from the inner clip and runs the finder over it. Which finder that is
 * gets settled at compile time: the tracker, which is also given a cascade, where OpenCV is built
 * in, and the plain finder elsewhere.
 */
#include "tools/host_simulator/FaceFindingClip.h"

#include <algorithm>
#include <vector>

#include "toolkit/faces/FacePicture.h"
#if defined(VXA_HAVE_OPENCV)
#include "toolkit/faces/FaceTracker.h"
#else
#include "toolkit/faces/FaceFinder.h"
#endif

namespace vxa::simulator {
namespace {

// Pixels are three bytes each with no padding between rows, so the row length in bytes is three
// times the width.
faces::FacePicture PictureOf(const RgbImage& image) {
  return faces::FacePicture::Rgb(image.pixels.data(), static_cast<size_t>(image.width) * 3,
                                 static_cast<uint32_t>(image.width),
                                 static_cast<uint32_t>(image.height));
}

// Turns position and size into edges: x 10 with width 20 becomes left 10 and right 30, the first
// column past the face.
PixelBox BoxOf(const faces::FaceBox& face) {
  return {face.x, face.y, face.x + face.width, face.y + face.height};
}

// The finder as a host sets it up, with the cascade to stand in for the
// models where this build has it (OpenCV).
class HostFaces {
 public:
  bool Open(const std::string& libraryDir, std::string* notice, std::string* error) {
#if defined(VXA_HAVE_OPENCV)
    return tracker_.Open(libraryDir, VXA_FACE_CASCADE, notice, error);
#else
    // This build has no second choice to report, so the notice is always empty.
    notice->clear();
    std::string why;
    if (finder_.Open(libraryDir, 1, &why)) return true;
    *error =
        "no face finder: this build has no face cascade, and the face models cannot be "
        "used: " +
        why;
    return false;
#endif
  }

  // The size limit follows the picture's shorter side: 640 by 480 gives 480 / 12 = 40, and below
  // 288 the floor of 24 takes over.
  void Find(const RgbImage& picture, std::vector<PixelBox>* faces) {
    // Faces smaller than this are hands, glasses and hair more often than faces.
    const auto minFaceSize =
        static_cast<uint32_t>(std::max(24, std::min(picture.width, picture.height) / 12));
    std::string ignored;  // A failed detection is a frame without one.
    // Drops the faces the clip itself supplied; without this the found ones would be added to
    // them.
    faces->clear();
#if defined(VXA_HAVE_OPENCV)
    settings_.minFaceSize = minFaceSize;
    settings_.detectionWidth = 0;
    settings_.minNeighbours = 8;  // Real footage: hands, glasses and hair fool a looser vote.
    tracker_.Track(PictureOf(picture), settings_, &tracked_, &ignored);
    for (const faces::FaceBox& face : tracked_) faces->push_back(BoxOf(face));
#else
    settings_.minFaceSize = minFaceSize;
    finder_.Find(PictureOf(picture), settings_, &found_, &ignored);
    for (const faces::FoundFace& face : found_) faces->push_back(BoxOf(face.box));
#endif
  }

 private:
#if defined(VXA_HAVE_OPENCV)
  faces::FaceTracker tracker_;
  faces::TrackerSettings settings_;
  std::vector<faces::FaceBox> tracked_;
#else
  faces::FaceFinder finder_;
  faces::FinderSettings settings_;
  std::vector<faces::FoundFace> found_;
#endif
};

class FaceFindingClip : public ClipSource {
 public:
  FaceFindingClip(std::unique_ptr<ClipSource> clip, std::unique_ptr<HostFaces> faces)
      : clip_(std::move(clip)), faces_(std::move(faces)) {}

  [[nodiscard]] int Length() const override { return clip_->Length(); }

  bool Next(ClipFrame* frame) override {
    // At the end of the clip there is no new picture, so the finder must not run.
    if (!clip_->Next(frame)) return false;
    faces_->Find(frame->picture, &frame->faces);
    return true;
  }

 private:
  std::unique_ptr<ClipSource> clip_;
  std::unique_ptr<HostFaces> faces_;
};

}  // namespace

// |*clip| is both source and result. The old clip is moved into the wrapper before the new pointer
// is stored, so the store does not destroy it.
bool FindFacesOn(std::unique_ptr<ClipSource>* clip, const std::string& libraryDir,
                 std::string* notice, std::string* error) {
  auto faces = std::make_unique<HostFaces>();
  if (!faces->Open(libraryDir, notice, error)) return false;
  *clip = std::make_unique<FaceFindingClip>(std::move(*clip), std::move(faces));
  return true;
}

}  // namespace vxa::simulator
