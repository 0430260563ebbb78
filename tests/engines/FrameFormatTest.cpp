// Which engines a host's format may reach, the buffer it describes and the
// frame size its engine is told.
#include <gtest/gtest.h>

#include <string>

#include "VXASolution.h"
#include "engines/FrameFormat.h"

namespace vxa {
namespace {

TEST(CheckFrameFormatTest, RefusesWhatIsNoFormatAndKeepsPaddedNv12FromFraming) {
  constexpr uint32_t kRgb4 = 0x34424752;
  struct Case {
    FrameFormat format;
    FormatFit fit{};
    uint64_t bufferBytes{};
  };
  const Case cases[] = {
      {{640, 480, 640, kVxaFourccNv12}, FormatFit::kEveryEngine, 460800},
      {{640, 480, 704, kVxaFourccNv12}, FormatFit::kBackgroundOnly, 506880},
      {{640, 480, 1024, kVxaFourccNv12}, FormatFit::kBackgroundOnly, 737280},
      {{640, 480, 639, kVxaFourccNv12}, FormatFit::kNoEngine, 460080},
      {{641, 480, 642, kVxaFourccNv12}, FormatFit::kNoEngine, 462240},
      {{640, 481, 640, kVxaFourccNv12}, FormatFit::kNoEngine, 461760},
      {{640, 480, 1280, kVxaFourccYuy2}, FormatFit::kEveryEngine, 614400},
      {{640, 480, 1536, kVxaFourccYuy2}, FormatFit::kEveryEngine, 737280},
      {{641, 481, 1282, kVxaFourccYuy2}, FormatFit::kEveryEngine, 616642},
      {{640, 480, 1279, kVxaFourccYuy2}, FormatFit::kNoEngine, 613920},
      {{0, 480, 1280, kVxaFourccYuy2}, FormatFit::kNoEngine, 614400},
      {{640, 0, 640, kVxaFourccNv12}, FormatFit::kNoEngine, 0},
      {{0, 0, 0, 0}, FormatFit::kNoEngine, 0},
      // Other FourCCs: no row size is known, so the stride is not checked.
      {{640, 480, 0, kRgb4}, FormatFit::kEveryEngine, 460800},
      // The largest buffers that fit 32 bits, and one byte more.
      {{32767, 65537, 65535, kVxaFourccYuy2}, FormatFit::kEveryEngine, 4294967295},
      {{32768, 65536, 65536, kVxaFourccYuy2}, FormatFit::kNoEngine, 4294967296},
      {{43690, 65534, 43690, kVxaFourccNv12}, FormatFit::kEveryEngine, 4294770690},
      {{43692, 65536, 43692, kVxaFourccNv12}, FormatFit::kNoEngine, 4295098368},
      {{65536, 65536, 65536, kVxaFourccNv12}, FormatFit::kNoEngine, 6442450944},
  };
  for (const Case& c : cases) {
    const FrameFormat& f = c.format;
    const std::string name = std::to_string(f.width) + "x" + std::to_string(f.height) + " stride " +
                             std::to_string(f.stride) + " fourcc " + std::to_string(f.fourcc);
    const FormatCheck check = CheckFrameFormat(f);
    EXPECT_EQ(check.fit, c.fit) << name;
    EXPECT_EQ(check.problem == nullptr, c.fit == FormatFit::kEveryEngine) << name;
    EXPECT_EQ(BufferBytes(f), c.bufferBytes) << name;
  }
}

// Differs from BufferBytes for padded NV12: 640x480 with stride 704 is a frame of 460800 bytes in
// a buffer of 506880.
TEST(FrameBytesTest, RowsTimesStrideForYuy2AndOneAndAHalfBytesPerPixelOtherwise) {
  constexpr uint32_t kRgb4 = 0x34424752;
  struct Case {
    uint32_t width, height, stride, fourcc;
    uint64_t bytes;
  };
  // In the 0x10000 by 0x8000 case the product with 3 is 6442450944, which needs 64 bits although
  // the halved result, 0xC0000000, fits in 32.
  const Case cases[] = {
      {640, 480, 1280, kVxaFourccYuy2, 614400},
      {640, 480, 704, kVxaFourccNv12, 460800},  // the width counts, not the stride
      {640, 480, 704, kRgb4, 460800},
      {640, 480, 704, 0, 460800},
      {0, 0, 0, 0, 0},
      // Width × height × 3 beyond 32 bits: the frame is still counted whole.
      {0x10000, 0x8000, 0x10000, kVxaFourccNv12, 0xC0000000},
      {32767, 65537, 65535, kVxaFourccYuy2, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FrameBytes({c.width, c.height, c.stride, c.fourcc}), c.bytes)
        << c.width << "x" << c.height << " stride " << c.stride << " fourcc " << c.fourcc;
  }
}

TEST(FourccTextTest, FourPrintableCharactersOrHex) {
  struct Case {
    uint32_t fourcc;
    const char* text;
  };
  // Characters are read from the lowest byte up. 0x0A323156 gives V, 1, 2 and a line feed, and
  // 0x7F595559 ends in DELETE, so one unprintable byte turns the whole text into hex.
  const Case cases[] = {{kVxaFourccNv12, "NV12"},
                        {kVxaFourccYuy2, "YUY2"},
                        {0, "0x00000000"},
                        {0x0A323156, "0x0A323156"},
                        {0x7F595559, "0x7F595559"}};
  for (const Case& c : cases) {
    // Room for the longer form: "0x", eight digits and the terminating zero make 11.
    char text[11];
    FourccText(c.fourcc, text);
    EXPECT_STREQ(text, c.text);
  }
}

}  // namespace
}  // namespace vxa
