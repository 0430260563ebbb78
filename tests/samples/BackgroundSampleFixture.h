// What the background sample's tests share: frames in either format,
// faces as the host sends them, and pictures written at test time.
#ifndef VXA_TESTS_SAMPLES_BACKGROUNDSAMPLEFIXTURE_H_
#define VXA_TESTS_SAMPLES_BACKGROUNDSAMPLEFIXTURE_H_

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "VXASolution.h"
#include "engines/BackgroundEngine.h"
#include "engines/PixelRect.h"
#include "tests/samples/SampleLibrary.h"
#include "tests/support/ScratchPath.h"

namespace vxa::testing {

// Both sides are even, so chroma halves without a remainder: NV12 has 90 chroma rows, and YUY2's
// pairs of pixels end exactly at the frame's edge.
inline constexpr int32_t kWidth = 320;
inline constexpr int32_t kHeight = 180;

struct Rgb {
  int r, g, b;
};

// BT.601 limited range from its defining coefficients.
struct YuvValue {
  double y, u, v;
};
// Takes components from 0 to 255. White gives Y = 16 + 219 = 235 with U and V at 128, black gives
// 16, 128, 128. The results stay unrounded, so a caller's tolerance has to cover the engine's
// rounding.
inline YuvValue Reference(Rgb c) {
  double r = c.r / 255.0, g = c.g / 255.0, b = c.b / 255.0;
  return {16 + 65.481 * r + 128.553 * g + 24.966 * b, 128 - 37.797 * r - 74.203 * g + 112.0 * b,
          128 + 112.0 * r - 93.786 * g - 18.214 * b};
}

// One frame in either format, with pixel access by (x, y).
class Frame {
 public:
  // Rows carry 8 bytes of padding, so code that takes the width for the stride fails. YUY2 has 180
  // rows of 648 bytes; any other fourcc is laid out as NV12, with 270 rows of 328 bytes, the last
  // 90 for chroma. The fill covers the padding as well.
  Frame(uint32_t fourcc, uint8_t fill)
      : fourcc_(fourcc),
        stride_(fourcc == kVxaFourccYuy2 ? kWidth * 2 + 8 : kWidth + 8),
        bytes_(
            static_cast<size_t>(stride_) * (fourcc == kVxaFourccYuy2 ? kHeight : kHeight * 3 / 2),
            fill) {}

  [[nodiscard]] uint32_t fourcc() const { return fourcc_; }
  [[nodiscard]] uint32_t stride() const { return static_cast<uint32_t>(stride_); }
  uint8_t* data() { return bytes_.data(); }
  std::vector<uint8_t>& bytes() { return bytes_; }

  uint8_t& Y(int32_t x, int32_t y) {
    return fourcc_ == kVxaFourccYuy2 ? bytes_[y * stride_ + 2 * x] : bytes_[y * stride_ + x];
  }
  // Two neighbouring pixels share one chroma sample, and in NV12 two rows do as well. Pixel (7, 5)
  // is byte 5 * 648 + 13 in YUY2 and byte (180 + 2) * 328 + 6 in NV12.
  uint8_t& U(int32_t x, int32_t y) {
    return fourcc_ == kVxaFourccYuy2 ? bytes_[y * stride_ + 4 * (x / 2) + 1]
                                     : bytes_[(kHeight + y / 2) * stride_ + 2 * (x / 2)];
  }
  // V follows U directly in NV12, while in YUY2 the pair's second luma byte lies between them.
  uint8_t& V(int32_t x, int32_t y) { return *(&U(x, y) + (fourcc_ == kVxaFourccYuy2 ? 2 : 1)); }

 private:
  uint32_t fourcc_;
  int32_t stride_;
  std::vector<uint8_t> bytes_;
};

// Fine texture: neighbouring pixels differ strongly, in every plane.
inline void Texture(Frame& frame) {
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      // The squares are 2 x 2 pixels, so all pixels sharing a chroma sample write the same value
      // to it. With single-pixel squares the last write would win and the chroma texture would be
      // lost.
      bool on = ((x / 2) + (y / 2)) % 2 == 0;
      frame.Y(x, y) = on ? 200 : 40;
      frame.U(x, y) = on ? 180 : 90;
      frame.V(x, y) = on ? 70 : 160;
    }
  }
}

inline constexpr PixelRect kFace{130, 40, 189, 109};

inline FrameMetadata MetaWith(std::vector<PixelRect> faces) {
  // Zeroed first, so slots beyond the given faces hold zeros. The count is not checked here:
  // callers must not pass more faces than meta.faces has slots.
  FrameMetadata meta{};
  meta.faceCount = static_cast<uint32_t>(faces.size());
  auto q31 = [](int32_t pixels, int32_t side) {
    // Scales a position to a fraction of the side times 2^31: 130 of 320 becomes 872415232. The
    // product is formed in 64 bits. A position equal to the side would give 2^31, one more than
    // int32_t holds, so positions must stay below it; minus one whole side still fits.
    return static_cast<int32_t>(pixels * (int64_t{1} << 31) / side);
  };
  for (size_t i = 0; i < faces.size(); ++i) {
    // PixelRect includes its right and bottom pixels, while the metadata's edges lie just past
    // them, hence the + 1.
    meta.faces[i] = FaceRect{q31(faces[i].left, kWidth), q31(faces[i].top, kHeight),
                             q31(faces[i].right + 1, kWidth), q31(faces[i].bottom + 1, kHeight), 0};
  }
  return meta;
}

template <typename Check>
inline void ForEachPixelIn(const PixelRect& area, Check check) {
  for (int32_t y = area.top; y <= area.bottom; ++y) {
    for (int32_t x = area.left; x <= area.right; ++x) check(x, y);
  }
}

// Far from the one person the tests place at kFace: the top corners.
inline const PixelRect kFarAreas[] = {{0, 0, 40, 20}, {279, 0, 319, 20}};

// The backdrops, around a person placed by the face boxes.
class BackgroundSample : public ::testing::TestWithParam<uint32_t> {
 protected:
  BackgroundSample()
      : library_(VXA_SAMPLE_BREVANE),
        engine_(HoldingModelLoads(library_), "qelBrevaneWrapper_initialize",
                "qelBrevaneWrapper_destroy") {}

  void Start(const Frame& frame) {
    engine_->Start(kWidth, kHeight, frame.stride(), frame.fourcc(),
                   uint64_t{kWidth} * kHeight * 3 / 2);
  }
  void SetColour(Rgb c) {
    uint16_t data[3] = {static_cast<uint16_t>(c.r), static_cast<uint16_t>(c.g),
                        static_cast<uint16_t>(c.b)};
    engine_->SetBackground(2, data, 3);
  }
  // The engine reads the picture on a thread of its own; unless told not
  // to, this waits until it is done.
  void SetImagePath(const std::filesystem::path& path, bool wait = true) {
    std::u16string text = path.u16string();
    engine_->SetBackground(3, text.c_str(), static_cast<uint32_t>((text.size() + 1) * 2));
    if (wait) {
      EXPECT_TRUE(WaitForPictures());
    }
  }
  bool WaitForPictures() {
    auto* wait = library_.Entry<int32_t(void*, uint32_t)>("sampleBrevane_waitForPictures");
    return wait != nullptr && wait(engine_.get(), 30000) == 1;
  }
  // The output once the mask has settled: it eases from frame to frame and
  // keeps a lost person for a while.
  Frame Settled(Frame& source, const std::vector<PixelRect>& faces = {kFace}) {
    for (int frame = 0; frame < kSettleFrames; ++frame) Run(source, faces);
    return Run(source, faces);
  }
  static constexpr int kSettleFrames = 60;

  // Runs |source| with one person at kFace and returns the output.
  Frame Run(Frame& source, std::vector<PixelRect> faces = {kFace}) {
    // Starts as zeros, so bytes that Process leaves alone are equal in two runs and whole buffers
    // can be compared.
    Frame output(source.fourcc(), 0);
    FrameMetadata meta = MetaWith(std::move(faces));
    engine_->Process(source.data(), output.data(), &meta);
    return output;
  }

  // Must stay declared before engine_, which is built from it. Members are destroyed in reverse
  // order, so the engine goes while the library object still exists.
  SampleLibrary library_;
  EngineFromLibrary<BackgroundEngine> engine_;
};

inline void ExpectFaceUnchanged(Frame& output, Frame& source) {
  // A failed ASSERT returns only from the lambda. The remaining pixels are still checked and the
  // calling test carries on.
  ForEachPixelIn(kFace, [&](int32_t x, int32_t y) {
    ASSERT_EQ(output.Y(x, y), source.Y(x, y)) << "Y at " << x << "," << y;
    ASSERT_EQ(output.U(x, y), source.U(x, y)) << "U at " << x << "," << y;
    ASSERT_EQ(output.V(x, y), source.V(x, y)) << "V at " << x << "," << y;
  });
}

inline void ExpectColourIn(Frame& output, const PixelRect& area, Rgb colour, double tolerance) {
  YuvValue expected = Reference(colour);
  ForEachPixelIn(area, [&](int32_t x, int32_t y) {
    ASSERT_NEAR(output.Y(x, y), expected.y, tolerance) << "Y at " << x << "," << y;
    ASSERT_NEAR(output.U(x, y), expected.u, tolerance) << "U at " << x << "," << y;
    ASSERT_NEAR(output.V(x, y), expected.v, tolerance) << "V at " << x << "," << y;
  });
}

// Writes a picture of |width| x |height|, left half |left|, right half
// |right|, as PNG or JPEG, to |path|.
inline void WritePicture(const std::filesystem::path& path, int width, int height, Rgb left,
                         Rgb right, bool jpeg) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      Rgb c = x < width / 2 ? left : right;
      uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
      p[0] = static_cast<uint8_t>(c.r);
      p[1] = static_cast<uint8_t>(c.g);
      p[2] = static_cast<uint8_t>(c.b);
    }
  }
  std::string encoded;
  // stb may hand over one picture in several pieces, so each call appends. The lambda captures
  // nothing, as it must convert to a plain function pointer; the string travels through context.
  auto append = [](void* context, void* data, int size) {
    static_cast<std::string*>(context)->append(static_cast<const char*>(data), size);
  };
  if (jpeg) {
    stbi_write_jpg_to_func(append, &encoded, width, height, 3, rgb.data(), 95);
  } else {
    stbi_write_png_to_func(append, &encoded, width, height, 3, rgb.data(), width * 3);
  }
  // Opening the file by its path object keeps names outside ASCII intact. The temporary stream
  // closes at the end of this statement, so the picture is complete on disk when the function
  // returns.
  std::ofstream(path, std::ios::binary)
      .write(encoded.data(), static_cast<std::streamsize>(encoded.size()));
}

class ScratchFolder {
 public:
  ScratchFolder() {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(test->test_suite_name()) + "-" + test->name();
    for (char& c : name) c = (c == '/') ? '-' : c;
    path_ = ScratchPath("vxa-samples-" + name);
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  [[nodiscard]] const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SAMPLES_BACKGROUNDSAMPLEFIXTURE_H_
