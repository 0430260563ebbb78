// Each setting stored with a size or type its reader does not expect, through
// the real store and the library's exported functions: what reaches the
// engines stays within what the reader promises, whatever is stored.
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/SolutionTest.h"
#if defined(_WIN32)
#include <windows.h>

#include "tests/settings/TypedValueWriter.h"
#endif

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;

std::vector<uint8_t> Bytes(size_t size, uint8_t fill) {
  std::vector<uint8_t> bytes(size, fill);
  return bytes;
}

std::vector<uint8_t> Prefixed(std::vector<uint8_t> first, size_t size) {
  first.resize(size, 0);
  return first;
}

// What an application of the settings handed the engines, for one value.
enum class Setting { kSolution, kColor, kImagePath };

struct HostileCase {
  const char* name;
  Setting setting;
  std::function<void(const std::u16string& key, const std::u16string& name)> write;
  // kSolution: the engine calls; kColor: the three components; kImagePath:
  // the size handed on and the units an engine reads as a C string.
  std::vector<std::string> expected;
};

class HostileValueTest : public SolutionTest, public ::testing::WithParamInterface<HostileCase> {
 protected:
  void SetUp() override {
    SolutionTest::SetUp();
    DeleteKeyTree(kSettingsKeyPath);  // No watcher: only SetFormat applies.
    DebugCapture capture;
    solution_ = library_.MakeSolution();
    ASSERT_TRUE(solution_);
    ASSERT_TRUE(WaitForLine(capture, ErrorLine("[jxv] Error in RegOpenKeyEx (2)")));
  }
  void TearDown() override {
    solution_.reset();
    SolutionTest::TearDown();
  }

  // Applies the settings and describes what the engines got.
  std::vector<std::string> Apply(Setting setting) {
    EngineJournal::Reset();
    solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
    std::vector<EngineCall> calls = EngineJournal::Calls();
    if (setting == Setting::kSolution) return EngineJournal::Texts();
    if (calls.empty() || calls.back().operation != "SetBackground") return {"no SetBackground"};
    const EngineCall& call = calls.back();
    if (setting == Setting::kColor) {
      std::vector<std::string> components;
      for (size_t i = 0; i + 1 < call.data.size(); i += 2) {
        components.push_back(std::to_string(call.data[i] | (call.data[i + 1] << 8)));
      }
      return components;
    }
    return {"size " + std::to_string(call.arguments[2]), "units " + std::to_string(call.textUnits)};
  }

  SolutionLibrary library_{{"hostile", EngineVariant::kFull, EngineVariant::kFull}};
  tools::UniqueSolution solution_;
};

TEST_P(HostileValueTest, ReachesTheEnginesOnlyAsTheReaderPromises) {
  const HostileCase& c = GetParam();
  switch (c.setting) {
    case Setting::kSolution:
      c.write(kSettingsKeyPath, kSolutionValue);
      break;
    case Setting::kColor:
      WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionColor);
      c.write(kBackgroundKeyPath, kColorValue);
      break;
    case Setting::kImagePath:
      WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionImage);
      // A full-length path first: nothing of it may show through.
      WriteStringValue(kBackgroundKeyPath, kImagePathValue,
                       std::u16string(kImagePathUnits - 1, u'L'), true);
      solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
      c.write(kBackgroundKeyPath, kImagePathValue);
      break;
  }
  EXPECT_EQ(Apply(c.setting), c.expected);
}

std::function<void(const std::u16string&, const std::u16string&)> Binary(
    const std::vector<uint8_t>& bytes) {
  return [bytes](const std::u16string& key, const std::u16string& name) {
    WriteBinaryValue(key, name, bytes);
  };
}

const std::vector<std::string> kFramingOnly = {"Orvex.Start(640,480)"};
const std::vector<std::string> kNothing = {};
const std::vector<std::string> kBlack = {"0", "0", "0"};

// "Solution" holds 2 (framing) in its first byte, "Color" 0x44332211 from its
// first, "ImagePath" non-zero bytes throughout: a value longer than 4 bytes
// does not fit a number and counts as missing; a shorter one fills the low
// bytes; a path larger than its 520-byte buffer is not read.
INSTANTIATE_TEST_SUITE_P(
    Sizes, HostileValueTest,
    ::testing::Values(
        HostileCase{"solution_0", Setting::kSolution, Binary({}), kNothing},
        HostileCase{"solution_1", Setting::kSolution, Binary({2}), kFramingOnly},
        HostileCase{"solution_3", Setting::kSolution, Binary({2, 0, 0}), kFramingOnly},
        HostileCase{"solution_4", Setting::kSolution, Binary({2, 0, 0, 0}), kFramingOnly},
        HostileCase{"solution_5", Setting::kSolution, Binary(Prefixed({2}, 5)), kNothing},
        HostileCase{"solution_8", Setting::kSolution, Binary(Prefixed({2}, 8)), kNothing},
        HostileCase{"solution_4096", Setting::kSolution, Binary(Prefixed({2}, 4096)), kNothing},
        HostileCase{"color_0", Setting::kColor, Binary({}), kBlack},
        HostileCase{"color_1", Setting::kColor, Binary({0x11}), {"0", "0", "17"}},
        HostileCase{"color_3", Setting::kColor, Binary({0x11, 0x22, 0x33}), {"51", "34", "17"}},
        HostileCase{
            "color_4", Setting::kColor, Binary({0x11, 0x22, 0x33, 0x44}), {"51", "34", "17"}},
        HostileCase{"color_5", Setting::kColor, Binary({0x11, 0x22, 0x33, 0x44, 0x55}), kBlack},
        HostileCase{"color_8", Setting::kColor, Binary(Prefixed({0x11, 0x22, 0x33}, 8)), kBlack},
        HostileCase{"color_4096", Setting::kColor, Binary(Prefixed({0x11}, 4096)), kBlack},
        HostileCase{"image_0", Setting::kImagePath, Binary({}), {"size 0", "units 0"}},
        HostileCase{"image_1", Setting::kImagePath, Binary(Bytes(1, 'p')), {"size 1", "units 1"}},
        HostileCase{"image_3", Setting::kImagePath, Binary(Bytes(3, 'p')), {"size 3", "units 2"}},
        HostileCase{"image_4", Setting::kImagePath, Binary(Bytes(4, 'p')), {"size 4", "units 2"}},
        HostileCase{"image_5", Setting::kImagePath, Binary(Bytes(5, 'p')), {"size 5", "units 3"}},
        HostileCase{"image_8", Setting::kImagePath, Binary(Bytes(8, 'p')), {"size 8", "units 4"}},
        HostileCase{
            "image_520", Setting::kImagePath, Binary(Bytes(520, 'p')), {"size 520", "units 260"}},
        HostileCase{
            "image_522", Setting::kImagePath, Binary(Bytes(522, 'p')), {"size 0", "units 0"}},
        HostileCase{
            "image_4096", Setting::kImagePath, Binary(Bytes(4096, 'p')), {"size 0", "units 0"}}),
    [](const ::testing::TestParamInfo<HostileCase>& param) {
      return std::string(param.param.name);
    });

#if defined(_WIN32)
std::function<void(const std::u16string&, const std::u16string&)> Typed(
    DWORD type, std::vector<uint8_t> bytes) {
  return [type, bytes](const std::u16string& key, const std::u16string& name) {
    WriteTypedValue(key, name, type, bytes);
  };
}

// The registry's own types in place of each value; none is checked, only the
// size counts. Texts: L"2" (4 bytes), L"%X%" (8), L"a\0b\0" (10).
const std::vector<uint8_t> kText2 = {'2', 0, 0, 0};
const std::vector<uint8_t> kExpandText = {'%', 0, 'X', 0, '%', 0, 0, 0};
const std::vector<uint8_t> kMultiText = {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0};
const std::vector<uint8_t> kQword2 = Prefixed({2}, 8);

INSTANTIATE_TEST_SUITE_P(
    RegistryTypes, HostileValueTest,
    ::testing::Values(
        // '2' is 0x32: bit 1 set, bits 2 and 3 clear.
        HostileCase{"solution_sz", Setting::kSolution, Typed(REG_SZ, kText2), kFramingOnly},
        HostileCase{"solution_expand_sz", Setting::kSolution, Typed(REG_EXPAND_SZ, kExpandText),
                    kNothing},
        HostileCase{"solution_multi_sz", Setting::kSolution, Typed(REG_MULTI_SZ, kMultiText),
                    kNothing},
        HostileCase{"solution_qword", Setting::kSolution, Typed(REG_QWORD, kQword2), kNothing},
        HostileCase{"solution_binary", Setting::kSolution, Typed(REG_BINARY, {2, 0}), kFramingOnly},
        HostileCase{"color_sz", Setting::kColor, Typed(REG_SZ, kText2), {"0", "0", "50"}},
        HostileCase{"color_expand_sz", Setting::kColor, Typed(REG_EXPAND_SZ, kExpandText), kBlack},
        HostileCase{"color_multi_sz", Setting::kColor, Typed(REG_MULTI_SZ, kMultiText), kBlack},
        HostileCase{"color_qword", Setting::kColor, Typed(REG_QWORD, kQword2), kBlack},
        HostileCase{
            "color_binary", Setting::kColor, Typed(REG_BINARY, {0x10, 0x20}), {"0", "32", "16"}},
        HostileCase{"image_sz", Setting::kImagePath, Typed(REG_SZ, kText2), {"size 4", "units 1"}},
        HostileCase{"image_expand_sz",
                    Setting::kImagePath,
                    Typed(REG_EXPAND_SZ, kExpandText),
                    {"size 8", "units 3"}},
        HostileCase{"image_multi_sz",
                    Setting::kImagePath,
                    Typed(REG_MULTI_SZ, kMultiText),
                    {"size 10", "units 1"}},
        HostileCase{
            "image_qword", Setting::kImagePath, Typed(REG_QWORD, kQword2), {"size 8", "units 1"}},
        HostileCase{
            "image_binary", Setting::kImagePath, Typed(REG_BINARY, {2, 0}), {"size 2", "units 1"}}),
    [](const ::testing::TestParamInfo<HostileCase>& param) {
      return std::string(param.param.name);
    });
#endif

// The path changes size while it is read: each application hands on either
// the short or the long path whole, or nothing, never a mix or more than 520.
TEST_F(HostileValueTest, APathChangingSizeWhileItIsReadArrivesWholeOrNotAtAll) {
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionImage);
  const std::vector<uint8_t> shortPath = Bytes(10, 's');
  const std::vector<uint8_t> longPath = Bytes(kImagePathBytes, 'l');
  const std::vector<uint8_t> tooLong = Bytes(kImagePathBytes + 2, 't');
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    for (int i = 0; writing.load(); ++i) {
      const std::vector<uint8_t>* values[] = {&shortPath, &longPath, &tooLong};
      WriteBinaryValue(kBackgroundKeyPath, kImagePathValue, *values[i % 3]);
    }
  });
  EngineJournal::Reset();
  for (int i = 0; i < 300; ++i) solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  writing = false;
  writer.join();

  for (const EngineCall& call : EngineJournal::Calls()) {
    if (call.operation != "SetBackground") continue;
    const uint64_t size = call.arguments[2];
    if (size == 0) {
      EXPECT_EQ(call.textUnits, 0);
    } else if (size == shortPath.size()) {
      EXPECT_EQ(call.data, shortPath);
      EXPECT_EQ(call.textUnits, 5);
    } else {
      EXPECT_EQ(call.data, longPath);
      EXPECT_EQ(call.textUnits, kImagePathUnits);
    }
  }
}

}  // namespace
}  // namespace vxa::testing
