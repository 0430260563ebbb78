#ifndef VXA_TESTS_OBS_OBSDRAWNSOURCE_H_
#define VXA_TESTS_OBS_OBSDRAWNSOURCE_H_

// A source that OBS draws on the GPU (a colour source, an image, a screen
// capture) with the filter under test on it, drawn by the test as a scene
// would draw it and read back.

#include <obs.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

namespace vxa::obs_test {

// Four bytes a pixel, R, G, B, A, rows packed.
struct RgbaPicture {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> pixels;

  [[nodiscard]] const uint8_t* At(uint32_t x, uint32_t y) const {
    return &pixels[(size_t{y} * width + x) * 4];
  }
  bool operator==(const RgbaPicture& other) const {
    return width == other.width && height == other.height && pixels == other.pixels;
  }
};

class DrawnSource {
 public:
  // Takes |source| over; the filter is made with the tests' library folder.
  explicit DrawnSource(obs_source_t* source);
  ~DrawnSource();
  DrawnSource(const DrawnSource&) = delete;
  DrawnSource& operator=(const DrawnSource&) = delete;

  obs_source_t* source() { return source_; }
  obs_source_t* filter() { return filter_; }

  // Draws the source through its filters once and reads the picture back.
  RgbaPicture Draw();
  // Draws until |wanted| holds for the picture (true) or |deadline| passes
  // (false); |last| is the last picture drawn.
  bool DrawUntil(const std::function<bool(const RgbaPicture&)>& wanted, RgbaPicture* last,
                 std::chrono::milliseconds deadline = std::chrono::seconds(10));

 private:
  obs_source_t* source_ = nullptr;
  obs_source_t* filter_ = nullptr;
};

// One of OBS's own sources, made from |settings| (released here); null when
// its module is not installed.
obs_source_t* MakeSystemSource(const char* module, const char* id, obs_data_t* settings);

}  // namespace vxa::obs_test

#endif  // VXA_TESTS_OBS_OBSDRAWNSOURCE_H_
