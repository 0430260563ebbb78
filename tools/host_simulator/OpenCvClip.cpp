#include "tools/host_simulator/OpenCvClip.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>
#include <vector>

#include "toolkit/faces/FaceTracker.h"

namespace vxa::simulator {
namespace {

// The room kept around the photo's faces by the camera's motion, as a share
// of the faces' size, so no face ever leaves the picture.
constexpr double kPhotoFaceRoom = 0.35;

// The largest window of |aspect| inside |size|, |zoom| times smaller.
cv::Size2d WindowSize(cv::Size size, double aspect, double zoom) {
  double w = size.width;
  double h = w / aspect;
  if (h > size.height) {
    h = size.height;
    w = h * aspect;
  }
  return {w / zoom, h / zoom};
}

cv::Rect Place(cv::Size size, cv::Size2d window, cv::Point2d centre) {
  const double left = std::clamp(centre.x - window.width / 2, 0.0, size.width - window.width);
  const double top = std::clamp(centre.y - window.height / 2, 0.0, size.height - window.height);
  return {static_cast<int>(left), static_cast<int>(top),
          std::max(1, static_cast<int>(window.width)),
          std::max(1, static_cast<int>(window.height))};
}

// A hand holding a camera: a slow drift with a small tremor on top, as a
// sum of sines of unrelated periods (frames).
double Sway(int frame, double phase) {
  const double t = frame + phase;
  return 0.6 * std::sin(t / 47.0) + 0.3 * std::sin(t / 13.0 + 1.3) + 0.1 * std::sin(t / 3.1 + 0.4);
}

class OpenCvClip : public ClipSource {
 public:
  OpenCvClip(int width, int height) : width_(width), height_(height) {}

  bool Init(const std::string& path, const std::string& libraryDir, std::string* error) {
    // A file OpenCV cannot read gets this tool's one-line error, not its log.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    still_ = cv::imread(path, cv::IMREAD_COLOR);
    if (!still_.empty()) return FindPhotoFaces(libraryDir, error);
    if (video_.open(path) && video_.isOpened()) return true;
    *error = "cannot read " + path + " as a picture or a video";
    return false;
  }

  [[nodiscard]] int Length() const override {
    return still_.empty() ? static_cast<int>(video_.get(cv::CAP_PROP_FRAME_COUNT)) : 0;
  }

  bool Next(ClipFrame* frame) override {
    const double aspect = static_cast<double>(width_) / height_;
    cv::Mat source;
    cv::Rect window;
    if (!still_.empty()) {
      source = still_;
      window = PhotoWindow(aspect);
    } else {
      if (!video_.read(source) || source.empty()) return false;
      window = Place(source.size(), WindowSize(source.size(), aspect, 1.0),
                     cv::Point2d(source.cols / 2.0, source.rows / 2.0));
    }
    ++index_;
    cv::Mat scaled;
    cv::resize(source(window), scaled, cv::Size(width_, height_), 0, 0, cv::INTER_AREA);
    cv::Mat rgb;
    cv::cvtColor(scaled, rgb, cv::COLOR_BGR2RGB);
    frame->picture = RgbImage(width_, height_);
    for (int y = 0; y < height_; ++y) {
      std::copy_n(rgb.ptr<uint8_t>(y), static_cast<size_t>(width_) * 3, frame->picture.At(0, y));
    }
    frame->faces.clear();  // Footage knows no faces: the host finds them.
    frame->hasTruth = false;
    return true;
  }

 private:
  // The faces of the photo, once, so the camera's motion can keep them in.
  bool FindPhotoFaces(const std::string& libraryDir, std::string* error) {
    // The photo as a stream of its own, until the tracks confirm its faces.
    faces::FaceTracker tracker;
    std::string notice;
    if (!tracker.Open(libraryDir, VXA_FACE_CASCADE, &notice, error)) return false;
    cv::Mat rgb;
    cv::cvtColor(still_, rgb, cv::COLOR_BGR2RGB);
    faces::TrackerSettings settings;
    settings.detectionWidth = 0;
    settings.minFaceSize = 24;
    settings.minNeighbours = 5;
    settings.tracks.confirmDetections = 2;
    const faces::FacePicture picture = faces::FacePicture::Rgb(
        rgb.data, rgb.step, static_cast<uint32_t>(rgb.cols), static_cast<uint32_t>(rgb.rows));
    std::vector<faces::FaceBox> found;
    for (int look = 0; look < 2; ++look) {
      if (!tracker.Track(picture, settings, &found, error)) return false;
    }
    for (const faces::FaceBox& face : found) {
      const double room = kPhotoFaceRoom * std::max(face.width, face.height);
      const cv::Rect2d around(face.x - room, face.y - room, face.width + 2 * room,
                              face.height + 2 * room);
      photoFaces_ = photoFaces_.area() > 0 ? (photoFaces_ | around) : around;
    }
    photoFaces_ &= cv::Rect2d(0, 0, still_.cols, still_.rows);
    return true;
  }

  // Zooms between 1.05x and 1.3x and sways, always keeping the photo's
  // faces in view: the window grows and shifts as far as that needs.
  [[nodiscard]] cv::Rect PhotoWindow(double aspect) const {
    const double zoom = 1.175 + 0.125 * Sway(index_, 200.0);
    cv::Size2d size = WindowSize(still_.size(), aspect, zoom);
    const cv::Size2d whole = WindowSize(still_.size(), aspect, 1.0);
    if (photoFaces_.area() > 0) {
      const double grow =
          std::max({1.0, photoFaces_.width / size.width, photoFaces_.height / size.height});
      size = cv::Size2d(std::min(size.width * grow, whole.width),
                        std::min(size.height * grow, whole.height));
    }
    cv::Point2d centre(still_.cols * (0.5 + 0.06 * Sway(index_, 0.0)),
                       still_.rows * (0.5 + 0.05 * Sway(index_, 91.0)));
    if (photoFaces_.area() > 0) {
      // Left edge between (faces' right - width) and faces' left, and so on.
      const double lowX = photoFaces_.x + photoFaces_.width - size.width / 2;
      const double highX = photoFaces_.x + size.width / 2;
      const double lowY = photoFaces_.y + photoFaces_.height - size.height / 2;
      const double highY = photoFaces_.y + size.height / 2;
      centre.x = std::clamp(centre.x, std::min(lowX, highX), std::max(lowX, highX));
      centre.y = std::clamp(centre.y, std::min(lowY, highY), std::max(lowY, highY));
    }
    return Place(still_.size(), size, centre);
  }

  const int width_;
  const int height_;
  int index_ = 0;
  cv::Mat still_;
  cv::Rect2d photoFaces_;
  cv::VideoCapture video_;
};

}  // namespace

std::unique_ptr<ClipSource> OpenOpenCvClip(const std::string& path, int width, int height,
                                           const std::string& libraryDir, std::string* error) {
  auto clip = std::make_unique<OpenCvClip>(width, height);
  if (!clip->Init(path, libraryDir, error)) return nullptr;
  return clip;
}

}  // namespace vxa::simulator
