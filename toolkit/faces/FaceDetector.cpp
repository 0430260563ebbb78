/*
 * Detection wraps the caller's luma without copying it, shrinks it if asked, evens out its
 * contrast in a gray image of its own, runs the cascade and scales the rectangles back to the
 * frame. Exceptions from the OpenCV steps come back as false with their text. The images and
 * rectangles are members reused from call to call, so one detector serves one call at a time.
 */
#include "toolkit/faces/FaceDetector.h"

#include <algorithm>
#include <cmath>
#include <opencv2/imgproc.hpp>

namespace vxa::faces {

bool FaceDetector::Load(const std::string& cascadePath, std::string* error) {
  try {
    if (cascade_.load(cascadePath)) return true;
    *error = "not a cascade file OpenCV can read";
  } catch (const cv::Exception& exception) {
    *error = exception.what();
  }
  return false;
}

bool FaceDetector::Detect(const LumaView& luma, const DetectionSettings& settings,
                          std::vector<FaceBox>* faces, std::string* error) {
  faces->clear();
  // Without a loaded cascade this too is a success with no faces; IsLoaded tells the cases apart.
  if (luma.width == 0 || luma.height == 0 || cascade_.empty()) return true;
  // The frame is only ever shrunk: 320 for a 1280 wide frame gives a factor of 0.25, while 320 for
  // a 240 wide one leaves it as it is.
  const bool scale = settings.detectionWidth != 0 && settings.detectionWidth < luma.width;
  const double factor = scale ? double(settings.detectionWidth) / luma.width : 1.0;
  try {
    const int type = luma.sampleStep == 2 ? CV_8UC2 : CV_8UC1;
    // OpenCV's Mat takes only a writable pointer; this one is only read.
    const cv::Mat frame(
        static_cast<int>(luma.height), static_cast<int>(luma.width), type,
        const_cast<uint8_t*>(luma.data),  // NOLINT(cppcoreguidelines-pro-type-const-cast)
        luma.stride);
    const cv::Mat* source = &frame;
    if (scale) {
      const int height = std::max(1, static_cast<int>(std::lround(luma.height * factor)));
      cv::resize(frame, scaled_, cv::Size(static_cast<int>(settings.detectionWidth), height), 0, 0,
                 cv::INTER_AREA);
      source = &scaled_;
    }
    // Interleaved samples are resized as two channels, so luma is averaged with luma only, and
    // channel 0 is then taken out.
    if (luma.sampleStep == 2) {
      cv::extractChannel(*source, gray_, 0);
    } else {
      // A copy, since |source| may still be the caller's memory and equalizeHist below writes in
      // place.
      source->copyTo(gray_);
    }
    cv::equalizeHist(gray_, gray_);
    // The cascade sees the shrunk image, so 32 pixels of the frame become 8 at a factor of 0.25.
    const int minSize = static_cast<int>(std::lround(settings.minFaceSize * factor));
    cascade_.detectMultiScale(gray_, found_, 1.1, settings.minNeighbours, 0,
                              cv::Size(minSize, minSize));
    faces->reserve(found_.size());             // The copies below cannot throw then.
  } catch (const std::exception& exception) {  // cv::Exception and std::bad_alloc alike.
    *error = exception.what();
    return false;
  }
  std::sort(found_.begin(), found_.end(),
            [](const cv::Rect& a, const cv::Rect& b) { return a.area() > b.area(); });
  const auto width = static_cast<int32_t>(luma.width);
  const auto height = static_cast<int32_t>(luma.height);
  for (const cv::Rect& rect : found_) {
    const auto toFrame = [factor](int value) {
      return static_cast<int32_t>(std::max(0L, std::lround(value / factor)));
    };
    FaceBox box{toFrame(rect.x), toFrame(rect.y), toFrame(rect.width), toFrame(rect.height)};
    // Rounding can push a box past the edge. The inner min keeps the room left from going
    // negative, so a box starting beyond the edge gets width 0 and is dropped below.
    box.width = std::min(box.width, width - std::min(box.x, width));
    box.height = std::min(box.height, height - std::min(box.y, height));
    if (box.width > 0 && box.height > 0) faces->push_back(box);
  }
  return true;
}

}  // namespace vxa::faces
