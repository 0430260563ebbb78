#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "samples/engines/background/ImageFile.h"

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

  std::vector<unsigned char> early = Bytes(u"a.png\0junk", false);
  EXPECT_EQ(PathFromSettingsData(early.data(), static_cast<uint32_t>(early.size())), u"a.png");
}

TEST(Utf8FromUtf16, EncodesEveryPlaneAndReplacesLoneSurrogates) {
  struct Case {
    std::u16string in;
    std::string out;
  };
  const Case cases[] = {
      {u"plain/path.png", "plain/path.png"},
      {u"\u00e9", "\xC3\xA9"},
      {u"\u65e5", "\xE6\x97\xA5"},
      {u"\U0001F600", "\xF0\x9F\x98\x80"},
      {std::u16string(1, char16_t(0xD83D)) + u"x", "\xEF\xBF\xBDx"},
      {std::u16string(1, char16_t(0xDE00)), "\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8FromUtf16(c.in), c.out);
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

}  // namespace
}  // namespace vxa::samples
