// Formats no engine can take, and padded NV12 that only the background
// engine can: what SetFormat starts, stops and logs, and which frames pass.
#include <string>
#include <vector>

#include "tests/settings/ApplySettingsFixture.h"

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Checks that a format which cannot be used stops the running engine, logs one error line and lets
// no frame through, and that a usable format afterwards brings the engine back. Each case in the
// table runs for both engines in turn, each on its own object. A second test takes one object
// through padded NV12 rows, with every step building on the state the last one left. Both tests
// read an engine journal that ProcessedBy() clears, so checks on earlier calls must come before
// it.
struct BadFormat {
  // Also the suffix of the test's name, so it must be unique and hold only letters, digits and
  // underscores.
  const char* name;
  uint32_t width, height, stride, fourcc;
  const char* line;  // The one error line, after the error prefix.
};

class RefusedFormatTest : public ApplySettingsTest,
                          public ::testing::WithParamInterface<BadFormat> {
 protected:
  // The engines that got a frame.
  std::vector<std::string> ProcessedBy() {
    EngineJournal::Reset();
    FrameMetadata meta{};
    char frame = 0;
    // One byte serves as input and output at any format, so the engines used here must not touch
    // pixels.
    solution_->Process(&frame, &frame, &meta);
    std::vector<std::string> engines;
    // Adds a name per recorded call, so matching a single name also proves that the engine was
    // called just once.
    for (const EngineCall& call : EngineJournal::Calls()) engines.push_back(call.engine);
    return engines;
  }
};

TEST_P(RefusedFormatTest, StopsTheEnginesAndStartsNoneUntilAFormatThatFits) {
  const BadFormat& c = GetParam();
  struct Feature {
    uint32_t bits;
    const char* stop;
    const char* engine;
  };
  for (const Feature& feature :
       {Feature{2, "Orvex.Stop()", "Orvex"}, Feature{4, "Brevane.Stop()", "Brevane"}}) {
    Open();
    Solution(feature.bits);
    SetNv12();
    // Drops the start that SetNv12() caused, leaving the stop alone for the check below.
    EngineJournal::Reset();
    DebugCapture capture;
    // A refused format still returns 0; the refusal shows only in the log and the stopped engine.
    EXPECT_EQ(solution_->SetFormat(c.width, c.height, c.stride, c.fourcc), 0);
    EXPECT_THAT(EngineJournal::Texts(), ElementsAre(feature.stop)) << feature.bits;
    EXPECT_THAT(capture.Lines(), ElementsAre(ErrorLine(c.line))) << feature.bits;
    EXPECT_THAT(ProcessedBy(), IsEmpty()) << feature.bits;

    // Applying the settings again starts nothing with it.
    Solution(kSolutionFraming | kSolutionEffect);
    solution_->SetFormat(c.width, c.height, c.stride, c.fourcc);
    EXPECT_THAT(ProcessedBy(), IsEmpty()) << feature.bits;

    // Back to one bit, since with both set neither engine would get the frame.
    Solution(feature.bits);
    SetNv12();
    EXPECT_THAT(ProcessedBy(), ElementsAre(feature.engine)) << feature.bits;
    solution_.reset();
  }
}

// The YUY2 overflow case is the tightest: 65536 bytes a row times 65536 rows is 4294967296, one
// more than 32 bits hold, while its stride exactly fits 32768 two-byte pixels and so passes the
// row check.
INSTANTIATE_TEST_SUITE_P(
    Formats, RefusedFormatTest,
    ::testing::Values(
        BadFormat{"empty", 0, 0, 0, kVxaFourccNv12,
                  "[jxv] SetFormat(0, 0, 0, NV12) refused: width or height is 0"},
        BadFormat{"no_rows", 640, 0, 1280, kVxaFourccYuy2,
                  "[jxv] SetFormat(640, 0, 1280, YUY2) refused: width or height is 0"},
        BadFormat{"nv12_stride_below_width", 640, 480, 320, kVxaFourccNv12,
                  "[jxv] SetFormat(640, 480, 320, NV12) refused: stride below the row"},
        BadFormat{"yuy2_stride_below_two_bytes_a_pixel", 640, 480, 640, kVxaFourccYuy2,
                  "[jxv] SetFormat(640, 480, 640, YUY2) refused: stride below the row"},
        BadFormat{"nv12_odd_width", 641, 360, 641, kVxaFourccNv12,
                  "[jxv] SetFormat(641, 360, 641, NV12) refused: odd NV12 width or height"},
        BadFormat{"nv12_odd_height", 640, 361, 640, kVxaFourccNv12,
                  "[jxv] SetFormat(640, 361, 640, NV12) refused: odd NV12 width or height"},
        BadFormat{"nv12_beyond_32_bits", 65536, 65536, 65536, kVxaFourccNv12,
                  "[jxv] SetFormat(65536, 65536, 65536, NV12) refused: frame beyond 32 bits"},
        BadFormat{"yuy2_beyond_32_bits", 32768, 65536, 65536, kVxaFourccYuy2,
                  "[jxv] SetFormat(32768, 65536, 65536, YUY2) refused: frame beyond 32 bits"},
        BadFormat{"other_beyond_32_bits", 65536, 65536, 0, 0,
                  "[jxv] SetFormat(65536, 65536, 0, 0x00000000) refused: frame beyond 32 bits"}),
    [](const ::testing::TestParamInfo<BadFormat>& param) { return std::string(param.param.name); });

constexpr char kHeldOffLine[] =
    "[jxv] SetFormat(640, 480, 704, NV12) framing held off: no framing for padded NV12 rows";

TEST_F(RefusedFormatTest, PaddedNv12RunsTheBackgroundEngineButNotTheFramingEngine) {
  Open();
  Solution(kSolutionFraming);
  SetNv12();
  DebugCapture capture;
  solution_->SetFormat(640, 480, 704, kVxaFourccNv12);
  EXPECT_THAT(CallsSinceCreation(), ElementsAre("Orvex.Start(640,480)", "Orvex.Stop()"));
  EXPECT_THAT(ProcessedBy(), IsEmpty());
  solution_->SetFormat(640, 480, 704, kVxaFourccNv12);  // Held off still: no second line.
  EXPECT_THAT(capture.Lines(), ElementsAre(ErrorLine(kHeldOffLine)));

  Solution(kSolutionEffect);
  solution_->SetFormat(640, 480, 704, kVxaFourccNv12);
  // The last argument of Start is 640 * 480 * 3 / 2 = 460800, the size without padding; with the
  // 704-byte stride it would be 506880.
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Brevane.Start(640,480,704,842094158,460800)",
                                                  "Brevane.SetBackground(1,0,0)"));
  EXPECT_THAT(ProcessedBy(), ElementsAre("Brevane"));

  // Both wanted: neither gets frames, as with both engines running.
  Solution(kSolutionFraming | kSolutionEffect);
  solution_->SetFormat(640, 480, 704, kVxaFourccNv12);
  EXPECT_THAT(ProcessedBy(), IsEmpty());
  // The effect-only format in between ended the first hold-off, so wanting framing again logs the
  // line a second time.
  EXPECT_THAT(capture.Lines(), ElementsAre(ErrorLine(kHeldOffLine), ErrorLine(kHeldOffLine)));

  Solution(kSolutionFraming);
  SetNv12();
  // Brevane.Stop() appears only here, so Brevane was still running while both were wanted and got
  // no frames.
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Brevane.Stop()", "Orvex.Start(640,480)"));
  EXPECT_THAT(ProcessedBy(), ElementsAre("Orvex"));
}

}  // namespace
}  // namespace vxa::testing
