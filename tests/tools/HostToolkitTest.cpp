// The host-side toolkit's own promises: a library's imports come from its
// folder, failures say which file and why, and text converts exactly.
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "toolkit/solution/SolutionLibrary.h"
#include "toolkit/system/HostLibrary.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::tools {
namespace {

TEST(HostLibraryTest, FindsTheImportsOfALibraryInItsOwnFolder) {
  // This Orvex imports Helper, which lies beside it and nowhere on a path.
  HostLibrary engine;
  std::string error;
  ASSERT_TRUE(engine.Open(VXA_ORVEX_WITH_HELPER, &error)) << error;
  EXPECT_NE(engine.FindSymbol("qelOrvex_initialize"), nullptr);
  EXPECT_EQ(engine.FindSymbol("qelOrvex_missing"), nullptr);

  HostLibrary moved = std::move(engine);
  // Moving empties it.
  EXPECT_FALSE(engine.IsOpen());  // NOLINT(bugprone-use-after-move): the moved-from state is tested
  EXPECT_NE(moved.Find<void* (*)()>("qelOrvex_initialize"), nullptr);
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(moved.FindSymbol("qelOrvex_initialize"), nullptr);
}

TEST(HostLibraryTest, AFailedLoadNamesTheFile) {
  const std::string missing = LibraryPathIn(VXA_TEST_SCRATCH_DIR, "NoSuchLibrary");
  HostLibrary library;
  std::string error;
  EXPECT_FALSE(library.Open(missing, &error));
  EXPECT_FALSE(library.IsOpen());
  EXPECT_EQ(error.rfind("cannot load " + missing, 0), 0u) << error;
}

TEST(SolutionLibraryTest, RefusesALibraryWithoutTheTwoExports) {
  SolutionLibrary library;
  std::string error;
  EXPECT_FALSE(library.OpenFile(VXA_ORVEX_WITH_HELPER, &error));
  EXPECT_NE(error.find("does not export createSolution and deleteSolution"), std::string::npos)
      << error;
  EXPECT_FALSE(library.IsOpen());
  EXPECT_EQ(library.Create(), nullptr);
  library.Delete(nullptr);  // Nothing loaded: nothing to call.
}

TEST(TextConversionTest, RoundTripsEveryPlane) {
  const std::u16string text = u"a\u00E9\u0424\u20AC\U0001F600z";
  std::u16string back;
  ASSERT_TRUE(Utf16FromUtf8(Utf8FromUtf16(text), &back));
  EXPECT_EQ(back, text);
  EXPECT_EQ(Utf8FromUtf16(text), "a\xC3\xA9\xD0\xA4\xE2\x82\xAC\xF0\x9F\x98\x80z");
}

TEST(TextConversionTest, EncodesEveryPlaneAndReplacesLoneSurrogates) {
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

TEST(TextConversionTest, RefusesMalformedUtf8AndReplacesLoneSurrogates) {
  const char* const malformed[] = {
      "\x80",              // A continuation byte first.
      "\xC3",              // Cut short.
      "\xC0\x80",          // Overlong.
      "\xED\xA0\x80",      // A surrogate.
      "\xF4\x90\x80\x80",  // Above U+10FFFF.
      "\xF8\x88\x80\x80",  // No such lead byte.
      "\xE2\x28\xA1",      // A bad continuation.
  };
  for (const char* text : malformed) {
    std::u16string out;
    EXPECT_FALSE(Utf16FromUtf8(text, &out)) << ::testing::PrintToString(std::string(text));
  }
  EXPECT_EQ(Utf8FromUtf16(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf8FromUtf16(u"x" + std::u16string(1, u'\xDC00')), "x\xEF\xBF\xBD");
}

}  // namespace
}  // namespace vxa::tools
