// The debug output capture the other suites read the library's error lines
// through: what goes in through the library's own writers comes back line by
// line, whole, in order, and nothing from outside the capture's life.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "diag/Log.h"
#include "platform/Platform.h"
#include "tests/support/DebugCapture.h"

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr char kErrorPrefix[] = "[VXASolution][ERROR]";
constexpr size_t kErrorPrefixLength = sizeof(kErrorPrefix) - 1;

TEST(DebugCaptureTest, ReturnsWhatOneWriteSentAsLines) {
  struct WriteCase {
    const char* text;
    std::vector<std::string> lines;
  };
  const WriteCase cases[] = {
      {"plain text", {"plain text"}},
      {"", {""}},
      {"  padded\tand tabbed  ", {"  padded\tand tabbed  "}},
      {"first\nsecond", {"first", "second"}},
  };
  for (const WriteCase& write : cases) {
    DebugCapture capture;
    platform::WriteDebugLine(write.text);
    EXPECT_THAT(capture.Lines(), ElementsAreArray(write.lines)) << "text \"" << write.text << "\"";
  }
}

TEST(DebugCaptureTest, SeesAnErrorLineAsLogged) {
  DebugCapture capture;
  LogError("[jxv] Error in RegOpenKeyEx (%d)", 2);
  EXPECT_THAT(capture.Lines(), ElementsAre("[VXASolution][ERROR][jxv] Error in RegOpenKeyEx (2)"));
}

TEST(DebugCaptureTest, KeepsTheOrderOfLinesFromBothWriters) {
  DebugCapture capture;
  std::vector<std::string> expected;
  for (int i = 0; i < 40; ++i) {
    if (i % 2 == 0) {
      const std::string line = "plain " + std::to_string(i);
      platform::WriteDebugLine(line.c_str());
      expected.push_back(line);
    } else {
      LogError("[test] logged %d", i);
      expected.push_back(kErrorPrefix + std::string("[test] logged ") + std::to_string(i));
    }
    // Each call sees everything sent so far, the line just sent included.
    ASSERT_THAT(capture.Lines(), ElementsAreArray(expected));
  }
}

TEST(DebugCaptureTest, LinesFromTwoThreadsArriveWholeAndInEachThreadsOrder) {
  constexpr int kLinesPerThread = 300;
  // Long lines, so that a write split in two would be likely to show.
  const auto lineOf = [](char thread, int index) {
    return std::string(1, thread) + " " + std::to_string(index) + " " + std::string(300, thread);
  };
  DebugCapture capture;
  std::atomic<int> ready{0};
  const auto writeAll = [&](char thread) {
    ++ready;
    while (ready.load() < 2) std::this_thread::yield();
    for (int i = 0; i < kLinesPerThread; ++i) {
      if (thread == 'a') {
        platform::WriteDebugLine(lineOf(thread, i).c_str());
      } else {
        LogError("%s", lineOf(thread, i).c_str());
      }
    }
  };
  std::thread first(writeAll, 'a');
  std::thread second(writeAll, 'b');
  first.join();
  second.join();

  const std::string loggedPrefix = kErrorPrefix + std::string("b ");
  std::vector<std::string> seenA;
  std::vector<std::string> seenB;
  std::vector<std::string> others;
  for (const std::string& line : capture.Lines()) {
    if (line.compare(0, 2, "a ") == 0) {
      seenA.push_back(line);
    } else if (line.compare(0, loggedPrefix.size(), loggedPrefix) == 0) {
      seenB.push_back(line.substr(kErrorPrefixLength));
    } else {
      others.push_back(line);
    }
  }
  std::vector<std::string> expectedA;
  std::vector<std::string> expectedB;
  for (int i = 0; i < kLinesPerThread; ++i) {
    expectedA.push_back(lineOf('a', i));
    expectedB.push_back(lineOf('b', i));
  }
  EXPECT_THAT(others, IsEmpty());
  EXPECT_EQ(seenA, expectedA);
  EXPECT_EQ(seenB, expectedB);
}

// An error line is built in 512 bytes: 511 characters and the terminator.
TEST(DebugCaptureTest, SeesAnErrorLineCutAt511Characters) {
  const size_t lineLengths[] = {510, 511, 512, 513, 600, 4000};
  for (size_t lineLength : lineLengths) {
    // Digits that change every character, so the cut point shows exactly.
    std::string message;
    for (size_t i = 0; i < lineLength - kErrorPrefixLength; ++i) {
      message.push_back(static_cast<char>('0' + i % 10));
    }
    const std::string whole = kErrorPrefix + message;
    DebugCapture capture;
    LogError("%s", message.c_str());
    EXPECT_THAT(capture.Lines(), ElementsAre(whole.substr(0, std::min<size_t>(lineLength, 511))))
        << "line of " << lineLength << " characters";
  }
}

TEST(DebugCaptureTest, SeesOnlyLinesSentDuringItsLife) {
  platform::WriteDebugLine("sent before any capture (expected on the console)");
  {
    DebugCapture earlier;
    platform::WriteDebugLine("during the earlier capture");
    EXPECT_THAT(earlier.Lines(), ElementsAre("during the earlier capture"));
  }
  platform::WriteDebugLine("sent between two captures (expected on the console)");
  DebugCapture later;
  platform::WriteDebugLine("during the later capture");
  EXPECT_THAT(later.Lines(), ElementsAre("during the later capture"));
}

TEST(DebugCaptureTest, OverlappingCapturesEachSeeTheirOwnSpan) {
  auto outer = std::make_unique<DebugCapture>();
  platform::WriteDebugLine("one");
  auto inner = std::make_unique<DebugCapture>();
  platform::WriteDebugLine("two");
  EXPECT_THAT(inner->Lines(), ElementsAre("two"));
  EXPECT_THAT(outer->Lines(), ElementsAre("one", "two"));

  // The first one ends first: the other keeps receiving.
  outer.reset();
  platform::WriteDebugLine("three");
  EXPECT_THAT(inner->Lines(), ElementsAre("two", "three"));

  // A new capture after the span of both starts empty.
  inner.reset();
  DebugCapture fresh;
  EXPECT_THAT(fresh.Lines(), IsEmpty());
}

}  // namespace
}  // namespace vxa::testing
