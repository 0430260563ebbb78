// The viewer's command line, the lines it prints for each message and the
// queue between its reading and its printing.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "tools/vxa-log/LineQueue.h"
#include "tools/vxa-log/ViewerLines.h"
#include "tools/vxa-log/ViewerOptions.h"

namespace vxa::logviewer {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The message is cut at line ends and each line is judged alone. The prefix counts only at the
// very start, so the third line, which begins with a space, goes unprinted without |all|. The "\r"
// before a "\n" is not printed.
TEST(ViewerLinesTest, OnlyTheLibrarysLinesUnlessAll) {
  const std::string message =
      "[VXASolution][ERROR][jxv] Orvex.dll handle == false (126)\r\n"
      "host: frame 12\n"
      " [VXASolution] not at the start\n"
      "[VXASolution][ERROR][jxv] Error in RegOpenKeyEx (2)\n";
  EXPECT_THAT(LinesToPrint(42, message, false),
              ElementsAre("42: [VXASolution][ERROR][jxv] Orvex.dll handle == false (126)",
                          "42: [VXASolution][ERROR][jxv] Error in RegOpenKeyEx (2)"));
  // With |all| the third line shows two spaces after the colon: the separator's and its own.
  EXPECT_THAT(LinesToPrint(42, message, true),
              ElementsAre("42: [VXASolution][ERROR][jxv] Orvex.dll handle == false (126)",
                          "42: host: frame 12", "42:  [VXASolution] not at the start",
                          "42: [VXASolution][ERROR][jxv] Error in RegOpenKeyEx (2)"));
}

TEST(ViewerLinesTest, LineEnds) {
  EXPECT_THAT(LinesToPrint(7, "", true), IsEmpty());
  EXPECT_THAT(LinesToPrint(7, "no end", true), ElementsAre("7: no end"));
  // An empty line in the middle is kept, but the last "\n" ends "b" and starts no fourth line.
  EXPECT_THAT(LinesToPrint(7, "a\n\nb\n", true), ElementsAre("7: a", "7: ", "7: b"));
  // The largest 32-bit process id must print unsigned, not as -1.
  EXPECT_THAT(LinesToPrint(4294967295u, "[VXASolution]", false),
              ElementsAre("4294967295: [VXASolution]"));
}

TEST(ViewerOptionsTest, GoodCommandLines) {
  struct Case {
    std::vector<const char*> arguments;
    bool all;
    uint64_t lines;
    uint32_t seconds;
    uint32_t queue;
  };
  // An option not given reads as 0 lines, 0 seconds and a queue of 4096. The command line cannot
  // ask for 0 itself, as the bad cases show.
  const Case cases[] = {
      {{}, false, 0, 0, 4096},
      {{"--all"}, true, 0, 0, 4096},
      {{"--count", "3", "--timeout", "20", "--queue", "16"}, false, 3, 20, 16},
      {{"--timeout", "4294967", "--all", "--count", "18446744073709551615"},
       true,
       18446744073709551615u,
       4294967,
       4096},
  };
  for (const Case& c : cases) {
    ViewerOptions options;
    std::string error;
    // The arguments start at the first option, without the program's name.
    ASSERT_TRUE(ParseViewerOptions(static_cast<int>(c.arguments.size()), c.arguments.data(),
                                   &options, &error))
        << error;
    EXPECT_EQ(options.allProcesses, c.all);
    EXPECT_EQ(options.maxLines, c.lines);
    EXPECT_EQ(options.timeoutSeconds, c.seconds);
    EXPECT_EQ(options.queueLines, c.queue);
  }
}

TEST(ViewerOptionsTest, BadCommandLines) {
  // Numbers are plain digits within range: signs and trailing letters are refused. The bounds sit
  // one past the good cases: 18446744073709551616 is 2^64, and 4294968 seconds in milliseconds no
  // longer fit 32 bits, while 4294967 do.
  const std::vector<std::vector<const char*>> cases = {
      {"--count"},
      {"--count", "0"},
      {"--count", "-1"},
      {"--count", "3x"},
      {"--count", "+3"},
      {"--count", "18446744073709551616"},
      {"--timeout", "0"},
      {"--timeout", "4294968"},
      {"--timeout"},
      {"--queue", "0"},
      {"--queue", "4294967296"},
      {"--verbose"},
      {"all"},
  };
  for (const auto& arguments : cases) {
    ViewerOptions options;
    std::string error;
    EXPECT_FALSE(
        ParseViewerOptions(static_cast<int>(arguments.size()), arguments.data(), &options, &error))
        << arguments[0] << " " << (arguments.size() > 1 ? arguments[1] : "");
    EXPECT_FALSE(error.empty());
  }
}

std::vector<std::string> Drain(LineQueue& queue) {
  std::vector<std::string> seen;
  LineQueue::Entry entry;
  // A deadline of now takes what is there without waiting, so the loop ends whether the queue is
  // empty or closed.
  while (queue.Pop(std::chrono::steady_clock::now(), &entry) == LineQueue::PopResult::kEntry) {
    if (entry.droppedBefore != 0) seen.push_back(std::to_string(entry.droppedBefore) + " dropped");
    if (entry.hasLine) seen.push_back(entry.line);
  }
  return seen;
}

TEST(LineQueueTest, DropsWhatDoesNotFitAndCountsItBeforeTheNextLineThatFits) {
  // With room for two, "c" and "d" are dropped and their count is held, not shown by the first
  // drain. "e" then carries the 2, and "g" starts a new count of 1.
  LineQueue queue(2);
  for (const char* line : {"a", "b", "c", "d"}) queue.Push(line);
  EXPECT_THAT(Drain(queue), ElementsAre("a", "b"));
  queue.Push("e");
  queue.Push("f");
  queue.Push("g");
  EXPECT_THAT(Drain(queue), ElementsAre("2 dropped", "e", "f"));
  // A count still held when the queue closes comes out last.
  queue.Close();
  EXPECT_THAT(Drain(queue), ElementsAre("1 dropped"));
  LineQueue::Entry entry;
  // No deadline here: only the closed state lets this return.
  EXPECT_EQ(queue.Pop(std::nullopt, &entry), LineQueue::PopResult::kClosed);
}

TEST(LineQueueTest, AWaitEndsAtItsDeadlineOrWithTheNextLine) {
  LineQueue queue(4);
  LineQueue::Entry entry;
  EXPECT_EQ(queue.Pop(std::chrono::steady_clock::now() + std::chrono::milliseconds(5), &entry),
            LineQueue::PopResult::kTimedOut);
  std::thread writer([&] { queue.Push("late"); });
  // Must give the line whether the push comes before the wait or during it.
  EXPECT_EQ(queue.Pop(std::nullopt, &entry), LineQueue::PopResult::kEntry);
  EXPECT_EQ(entry.line, "late");
  writer.join();
}

// The writer never waits for the printer, however slow: every line it adds
// is printed or counted, none lost without a count.
TEST(LineQueueTest, EveryLineIsPrintedOrCountedWhileBothThreadsRun) {
  constexpr uint64_t kLines = 20000;
  LineQueue queue(8);
  std::thread writer([&] {
    for (uint64_t i = 0; i < kLines; ++i) queue.Push(std::to_string(i));
    queue.Close();
  });
  uint64_t printed = 0;
  uint64_t dropped = 0;
  int64_t previous = -1;
  LineQueue::Entry entry;
  while (queue.Pop(std::nullopt, &entry) == LineQueue::PopResult::kEntry) {
    // Added before the check for a line, since the last entry may hold a count alone.
    dropped += entry.droppedBefore;
    if (!entry.hasLine) continue;
    const int64_t number = std::stoll(entry.line);
    EXPECT_GT(number, previous);
    previous = number;
    ++printed;
  }
  writer.join();
  EXPECT_EQ(printed + dropped, kLines);
}

}  // namespace
}  // namespace vxa::logviewer
