// Frames in the hosts' layouts scaled into a face model's input: colours,
// where the square lies in the frame, and black beyond the frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "toolkit/faces/SquareSampler.h"

namespace vxa::faces {
namespace {

// One colour in every layout, as a camera (BT.601 video range) and a decoded
// picture give it.
struct Colour {
  const char* name;
  uint8_t r, g, b;
  uint8_t y, u, v;
};
const Colour kColours[] = {
    {"black", 0, 0, 0, 16, 128, 128},
    {"white", 255, 255, 255, 235, 128, 128},
    {"red", 255, 0, 0, 81, 90, 240},
    {"blue", 0, 0, 255, 41, 240, 110},
};

// A |width| x |height| frame of one colour in each layout.
struct Frames {
  std::vector<uint8_t> rgb, nv12, yuy2;
  [[nodiscard]] FacePicture Rgb() const {
    return FacePicture::Rgb(rgb.data(), static_cast<size_t>(width) * 3, width, height);
  }
  [[nodiscard]] FacePicture Nv12() const {
    return FacePicture::Nv12(nv12.data(), width, nv12.data() + static_cast<int64_t>(width) * height,
                             width, width, height);
  }
  [[nodiscard]] FacePicture Yuy2() const {
    return FacePicture::Yuy2(yuy2.data(), static_cast<size_t>(width) * 2, width, height);
  }
  uint32_t width{}, height{};
};

Frames Filled(const Colour& c, uint32_t width, uint32_t height) {
  Frames f;
  f.width = width;
  f.height = height;
  for (uint32_t i = 0; i < width * height; ++i) f.rgb.insert(f.rgb.end(), {c.r, c.g, c.b});
  f.nv12.assign(static_cast<size_t>(width) * height, c.y);
  for (uint32_t i = 0; i < width * height / 4; ++i) f.nv12.insert(f.nv12.end(), {c.u, c.v});
  for (uint32_t i = 0; i < width * height / 2; ++i)
    f.yuy2.insert(f.yuy2.end(), {c.y, c.u, c.y, c.v});
  return f;
}

float Expected(uint8_t value) { return static_cast<float>(value) / 127.5f - 1.0f; }

TEST(SquareSamplerTest, EveryLayoutGivesTheColourInTheModelsRange) {
  for (const Colour& c : kColours) {
    const Frames frames = Filled(c, 16, 8);
    const std::pair<const char*, FacePicture> pictures[] = {
        {"rgb", frames.Rgb()}, {"nv12", frames.Nv12()}, {"yuy2", frames.Yuy2()}};
    for (const auto& [layout, picture] : pictures) {
      SCOPED_TRACE(std::string(c.name) + " " + layout);
      std::vector<float> tensor(size_t{4} * 4 * 3);
      SampleSquare(picture, Square{4, 0, 8}, 4, tensor.data());
      // The video range's rounding leaves about 1% of the scale.
      for (int p = 0; p < 16; ++p) {
        EXPECT_NEAR(tensor[p * 3 + 0], Expected(c.r), 0.03f);
        EXPECT_NEAR(tensor[p * 3 + 1], Expected(c.g), 0.03f);
        EXPECT_NEAR(tensor[p * 3 + 2], Expected(c.b), 0.03f);
      }
    }
  }
}

TEST(SquareSamplerTest, LetterboxKeepsTheFrameCentredAndBlackAround) {
  // 8x4 white: the square is 8x8 from y = -2, so rows 0-1 and 6-7 of an
  // 8x8 input are black and the middle rows white.
  const Frames frames = Filled(kColours[1], 8, 4);
  const Square square = LetterboxSquare(8, 4);
  EXPECT_FLOAT_EQ(square.left, 0);
  EXPECT_FLOAT_EQ(square.top, -2);
  EXPECT_FLOAT_EQ(square.side, 8);
  std::vector<float> tensor(size_t{8} * 8 * 3);
  SampleSquare(frames.Rgb(), square, 8, tensor.data());
  for (int row = 0; row < 8; ++row) {
    const float expected = row >= 2 && row < 6 ? 1.0f : -1.0f;
    for (int column = 0; column < 8; ++column) {
      EXPECT_FLOAT_EQ(tensor[static_cast<size_t>(row * 8 + column) * 3], expected)
          << row << "," << column;
    }
  }
}

TEST(SquareSamplerTest, TakesTheSquaresOwnPixels) {
  // A horizontal ramp: each input pixel of a 2x-reduced square is the mean
  // of the two frame columns under it.
  const uint32_t width = 32, height = 16;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) rgb[(y * width + x) * 3 + c] = static_cast<uint8_t>(x * 8);
    }
  }
  std::vector<float> tensor(size_t{4} * 4 * 3);
  SampleSquare(FacePicture::Rgb(rgb.data(), static_cast<size_t>(width) * 3, width, height),
               Square{10, 4, 8}, 4, tensor.data());
  for (int column = 0; column < 4; ++column) {
    const float frameX =
        static_cast<float>(10 + column * 2) + 0.5f;  // Between columns 10+2i and 11+2i.
    EXPECT_NEAR(tensor[static_cast<size_t>(column) * 3], frameX * 8 / 127.5f - 1.0f, 1e-5)
        << column;
  }
}

}  // namespace
}  // namespace vxa::faces
