#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <cstring>
#include <string>
#include <vector>

#include "samples/engines/background/ImageFile.h"
#include "samples/engines/common/CoverScale.h"

namespace vxa::samples {
namespace {

std::vector<unsigned char> Bytes(const std::u16string& text, bool terminated) {
  std::vector<unsigned char> bytes((text.size() + (terminated ? 1 : 0)) * 2, 0);
  std::memcpy(bytes.data(), text.data(), text.size() * 2);
  return bytes;
}

// The path comes as the settings store holds it: any byte size, with or
// without a terminator, possibly unaligned; nothing past the size is read.
TEST(PathFromSettingsData, ReadsUpToTheTerminatorOrTheSize) {
  const std::u16string path = u"C:\\pics\\b\u00e4ck.png";
  std::vector<unsigned char> terminated = Bytes(path, true);
  std::vector<unsigned char> bare = Bytes(path, false);
  EXPECT_EQ(PathFromSettingsData(terminated.data(), static_cast<uint32_t>(terminated.size())),
            path);
  EXPECT_EQ(PathFromSettingsData(bare.data(), static_cast<uint32_t>(bare.size())), path);

  std::vector<unsigned char> odd = bare;
  odd.push_back('X');  // A stray last byte is dropped.
  EXPECT_EQ(PathFromSettingsData(odd.data(), static_cast<uint32_t>(odd.size())), path);

  std::vector<unsigned char> shifted(bare.size() + 1);
  std::memcpy(shifted.data() + 1, bare.data(), bare.size());
  EXPECT_EQ(PathFromSettingsData(shifted.data() + 1, static_cast<uint32_t>(bare.size())), path);

  // A size short of the text cuts it, even inside a code unit.
  EXPECT_EQ(PathFromSettingsData(bare.data(), 7), u"C:\\");
  EXPECT_EQ(PathFromSettingsData(bare.data(), 0), u"");
  EXPECT_EQ(PathFromSettingsData(bare.data(), 1), u"");
  EXPECT_EQ(PathFromSettingsData(nullptr, 40), u"");

  std::vector<unsigned char> early = Bytes(std::u16string(u"a.png\0junk", 10), false);
  EXPECT_EQ(PathFromSettingsData(early.data(), static_cast<uint32_t>(early.size())), u"a.png");
}

TEST(LoadRgbImage, SaysWhyItFails) {
  RgbImage image;
  std::string error;
  EXPECT_FALSE(LoadRgbImage(u"", &image, &error));
  EXPECT_FALSE(error.empty());
  error.clear();
  EXPECT_FALSE(LoadRgbImage(u"/no/such/folder/picture.png", &image, &error));
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(image.width, 0);
}

void Put16(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  (*bytes)[at] = static_cast<uint8_t>(value);
  (*bytes)[at + 1] = static_cast<uint8_t>(value >> 8);
}
void Put32(std::vector<uint8_t>* bytes, size_t at, uint32_t value) {
  Put16(bytes, at, value & 0xFFFF);
  Put16(bytes, at + 2, value >> 16);
}
void Append(std::vector<uint8_t>* bytes, std::initializer_list<int> values) {
  for (int value : values) bytes->push_back(static_cast<uint8_t>(value));
}
void AppendBigEndian32(std::vector<uint8_t>* bytes, uint32_t value) {
  Append(bytes, {int(value >> 24), int((value >> 16) & 0xFF), int((value >> 8) & 0xFF),
                 int(value & 0xFF)});
}

// A BMP header and nothing else: 62 bytes that claim |side| x |side|, 24 bits.
std::vector<uint8_t> BmpHeader(uint32_t side) {
  std::vector<uint8_t> bytes(62, 0);
  bytes[0] = 'B';
  bytes[1] = 'M';
  Put32(&bytes, 2, 62);
  Put32(&bytes, 10, 54);
  Put32(&bytes, 14, 40);
  Put32(&bytes, 18, side);
  Put32(&bytes, 22, side);
  Put16(&bytes, 26, 1);
  Put16(&bytes, 28, 24);
  return bytes;
}

// A progressive JPEG of |width| x |height| with its tables and no scan.
std::vector<uint8_t> ProgressiveJpegHeader(uint32_t width, uint32_t height) {
  std::vector<uint8_t> bytes = {0xFF, 0xD8};
  Append(&bytes, {0xFF, 0xDB, 0x00, 0x43, 0x00});  // One quantisation table, all ones.
  for (int i = 0; i < 64; ++i) bytes.push_back(1);
  Append(&bytes, {0xFF, 0xC2, 0x00, 0x0B, 0x08, int(height >> 8), int(height & 0xFF),
                  int(width >> 8), int(width & 0xFF), 0x01, 0x01, 0x11, 0x00});
  Append(&bytes, {0xFF, 0xC4, 0x00, 0x14, 0x00, 0x01});  // One DC table, a single code.
  for (int i = 0; i < 15; ++i) bytes.push_back(0);
  bytes.push_back(0);
  Append(&bytes, {0xFF, 0xD9});
  return bytes;
}

// A PNG of |width| x |height|, 16-bit RGB, whose image data is a few bytes
// of one stored zlib block: what a compression bomb's header looks like.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height, bool withEnd) {
  std::vector<uint8_t> bytes = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
  AppendBigEndian32(&bytes, 13);
  Append(&bytes, {'I', 'H', 'D', 'R'});
  AppendBigEndian32(&bytes, width);
  AppendBigEndian32(&bytes, height);
  Append(&bytes, {16, 2, 0, 0, 0});
  AppendBigEndian32(&bytes, 0);  // stb does not check the checksums.
  AppendBigEndian32(&bytes, 7);
  Append(&bytes, {'I', 'D', 'A', 'T', 0x78, 0x01, 0x01, 0x01, 0x00, 0xFE, 0xFF});
  AppendBigEndian32(&bytes, 0);
  if (withEnd) {
    AppendBigEndian32(&bytes, 0);
    Append(&bytes, {'I', 'E', 'N', 'D'});
    AppendBigEndian32(&bytes, 0);
  }
  return bytes;
}

std::vector<uint8_t> EncodedPng(int width, int height) {
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 200);
  std::vector<uint8_t> encoded;
  stbi_write_png_to_func(
      [](void* context, void* data, int size) {
        auto* out = static_cast<std::vector<uint8_t>*>(context);
        out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
      },
      &encoded, width, height, 3, rgb.data(), width * 3);
  return encoded;
}

// Files whose header promises far more than they hold, or more than a
// background needs: each is refused from its header, before any of it is
// decoded, in one "cannot decode" reason. A whole picture still decodes.
TEST(DecodePicture, RefusesHugeAndCutShortPicturesFromTheirHeader) {
  std::vector<uint8_t> cutPng = EncodedPng(64, 48);
  cutPng.resize(cutPng.size() - 12);  // Without its end chunk.
  std::vector<uint8_t> cutBmp = BmpHeader(100);
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const Case cases[] = {
      {"BMP header claiming 16384 x 16384", BmpHeader(16384)},
      {"BMP header claiming 8000 x 8000", BmpHeader(8000)},
      {"BMP of 100 x 100 without its rows", cutBmp},
      {"progressive JPEG header, 8000 x 4000, no scan", ProgressiveJpegHeader(8000, 4000)},
      {"PNG bomb header, 16384 x 16384", PngHeader(16384, 16384, true)},
      {"PNG of 8000 x 6000: 48 megapixels", PngHeader(8000, 6000, true)},
      {"PNG without its end chunk", cutPng},
      {"nothing", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RgbImage image;
    std::string error;
    EXPECT_FALSE(DecodePicture(c.bytes.data(), c.bytes.size(), &image, &error));
    EXPECT_EQ(error.rfind("cannot decode", 0), 0u) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    EXPECT_TRUE(image.pixels.empty());
  }
  const std::vector<uint8_t> whole = EncodedPng(64, 48);
  RgbImage image;
  std::string error;
  ASSERT_TRUE(DecodePicture(whole.data(), whole.size(), &image, &error)) << error;
  EXPECT_EQ(image.width, 64);
  EXPECT_EQ(image.height, 48);
}

// Averaging a picture thousands of times larger than the frame must not
// wrap its sums: a white picture stays white.
TEST(CoverRgb, AveragesHugeReductionsWithoutOverflow) {
  RgbImage white;
  white.width = white.height = 4200;  // 4200^2 * 255 > 2^32.
  white.pixels.assign(static_cast<size_t>(white.width) * white.height * 3, 255);
  const std::vector<uint8_t> one = CoverRgb(white, 1, 1);
  ASSERT_EQ(one.size(), 3u);
  EXPECT_EQ(one[0], 255);
  EXPECT_EQ(one[1], 255);
  EXPECT_EQ(one[2], 255);
}

}  // namespace
}  // namespace vxa::samples
