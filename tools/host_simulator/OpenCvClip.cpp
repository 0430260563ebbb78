#include "tools/host_simulator/OpenCvClip.h"

#include <algorithm>
#include <cmath>
#include <opencv2/core/utils/logger.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#include <opencv2/videoio.hpp>
#include <vector>

namespace vxa::simulator {
namespace {

constexpr double kPi = 3.14159265358979323846;

// The largest window of |aspect| inside |size|, |zoom| times smaller, centred
// on |centre| as far as the picture allows.
cv::Rect Window(cv::Size size, double aspect, double zoom, cv::Point2d centre) {
  double w = size.width;
  double h = w / aspect;
  if (h > size.height) {
    h = size.height;
    w = h * aspect;
  }
  w /= zoom;
  h /= zoom;
  const double left = std::clamp(centre.x - w / 2, 0.0, size.width - w);
  const double top = std::clamp(centre.y - h / 2, 0.0, size.height - h);
  return cv::Rect(static_cast<int>(left), static_cast<int>(top), std::max(1, static_cast<int>(w)),
                  std::max(1, static_cast<int>(h)));
}

class OpenCvClip : public ClipSource {
 public:
  OpenCvClip(int width, int height, int frames) : width_(width), height_(height), frames_(frames) {}

  bool Init(const std::string& path, std::string* error) {
    // A file OpenCV cannot read gets this tool's one-line error, not its log.
    cv::utils::logging::setLogLevel(cv::utils::logging::LOG_LEVEL_SILENT);
    if (!cascade_.load(VXA_FACE_CASCADE)) {
      *error = std::string("cannot load the face cascade ") + VXA_FACE_CASCADE;
      return false;
    }
    still_ = cv::imread(path, cv::IMREAD_COLOR);
    if (!still_.empty()) return true;
    if (video_.open(path) && video_.isOpened()) return true;
    *error = "cannot read " + path + " as a picture or a video";
    return false;
  }

  int Length() const override {
    return still_.empty() ? static_cast<int>(video_.get(cv::CAP_PROP_FRAME_COUNT)) : 0;
  }

  bool Next(ClipFrame* frame) override {
    const double aspect = static_cast<double>(width_) / height_;
    cv::Mat source;
    cv::Rect window;
    if (!still_.empty()) {
      // One slow pan and zoom over the whole clip.
      const double phase = 2 * kPi * index_ / frames_;
      const double zoom = 1.0 + 0.2 * (0.5 - 0.5 * std::cos(phase));
      const cv::Point2d centre(still_.cols * (0.5 + 0.12 * std::sin(phase)),
                               still_.rows * (0.5 + 0.05 * std::sin(phase * 2)));
      source = still_;
      window = Window(still_.size(), aspect, zoom, centre);
    } else {
      if (!video_.read(source) || source.empty()) return false;
      window =
          Window(source.size(), aspect, 1.0, cv::Point2d(source.cols / 2.0, source.rows / 2.0));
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
    cv::Mat gray;
    cv::cvtColor(scaled, gray, cv::COLOR_BGR2GRAY);
    cv::equalizeHist(gray, gray);
    std::vector<cv::Rect> found;
    const int smallest = std::max(12, std::min(width_, height_) / 16);
    cascade_.detectMultiScale(gray, found, 1.1, 7, 0, cv::Size(smallest, smallest));
    frame->faces.clear();
    for (const cv::Rect& face : found) {
      frame->faces.push_back({face.x, face.y, face.x + face.width, face.y + face.height});
    }
    return true;
  }

 private:
  const int width_;
  const int height_;
  const int frames_;
  int index_ = 0;
  cv::CascadeClassifier cascade_;
  cv::Mat still_;
  cv::VideoCapture video_;
};

}  // namespace

std::unique_ptr<ClipSource> OpenOpenCvClip(const std::string& path, int width, int height,
                                           int frames, std::string* error) {
  auto clip = std::make_unique<OpenCvClip>(width, height, frames);
  if (!clip->Init(path, error)) return nullptr;
  return clip;
}

}  // namespace vxa::simulator
