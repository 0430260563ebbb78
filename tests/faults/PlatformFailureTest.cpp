// Every platform operation the library depends on, made to fail with a
// chosen code through the test build's seam: the exact message, what the
// object still does, a prompt deletion, and nothing left behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <string>
#include <vector>

#include "platform/FaultInjection.h"
#include "tests/host/SolutionTest.h"
#include "toolkit/system/ProcessResources.h"

namespace vxa::testing {
namespace {

using platform::Operation;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using tools::CountResources;
using tools::ResourceCount;

const std::vector<std::string> kNoEngineAtCreation = {ErrorLine("[jxv] qelOrvexInit == false"),
                                                      ErrorLine("[jxv] qelBrevaneInit == false")};
const std::vector<std::string> kNoEngineAtDeletion = {
    ErrorLine("[jxv] qelOrvexDestroy == false"), ErrorLine("[jxv] qelBrevaneDestroy == false")};

std::vector<std::string> NeitherLoads(int code) {
  const std::string number = "(" + std::to_string(code) + ")";
  return {ErrorLine("[jxv] Orvex.dll handle == false " + number),
          ErrorLine("[jxv] qelOrvexInit == false"),
          ErrorLine("[jxv] Brevne.dll handle == false " + number),
          ErrorLine("[jxv] qelBrevaneInit == false")};
}

enum class Afterwards {
  kWorksWithoutEngines,  // Created; SetFormat starts nothing.
  kWorksWithoutWatcher,  // Created; SetFormat still applies the settings.
  kNotCreated,           // createSolution gives null; the engines went back.
};

struct FailureCase {
  const char* name;
  Operation operation;
  uint32_t code;
  std::vector<std::string> creationLines;  // Logged by creation and the watcher.
  Afterwards afterwards;
  std::vector<std::string> deletionLines;
  // The loader's operations fail until deletion; the others only while the
  // object is made, so what still works afterwards shows.
  bool failsUntilDeletion = false;
};

const FailureCase kCases[] = {
    {"module_path", Operation::kModulePath, 87, NeitherLoads(87), Afterwards::kWorksWithoutEngines,
     kNoEngineAtDeletion, true},
    {"library_load", Operation::kLoadLibrary, 5, NeitherLoads(5), Afterwards::kWorksWithoutEngines,
     kNoEngineAtDeletion, true},
    {"entry_point", Operation::kFindEntryPoint, 127, kNoEngineAtCreation,
     Afterwards::kWorksWithoutEngines, kNoEngineAtDeletion, true},
    {"event_creation",
     Operation::kCreateEvent,
     8,
     {ErrorLine("[jxv] Error in CreateEvent (8)")},
     Afterwards::kWorksWithoutWatcher,
     {}},
    {"thread_start",
     Operation::kStartThread,
     8,
     {ErrorLine("[jxv] Error in thread creation (8)")},
     Afterwards::kNotCreated,
     {}},
    {"key_open",
     Operation::kOpenKey,
     5,
     {ErrorLine("[jxv] Error in RegOpenKeyEx (5)")},
     Afterwards::kWorksWithoutWatcher,
     {}},
    {"arming",
     Operation::kArmNotification,
     1450,
     {ErrorLine("[jxv] Error in RegNotifyChangeKeyValue (1450)")},
     Afterwards::kWorksWithoutWatcher,
     {}},
    {"waiting",
     Operation::kWait,
     6,
     {ErrorLine("[jxv] Error in WaitForSingleObject (6)")},
     Afterwards::kWorksWithoutWatcher,
     {}},
};

using InjectFunction = void (*)(uint32_t operation, uint32_t code);

// One object made and deleted while |failure|'s operation fails.
void RunOnce(const SolutionLibrary& library, InjectFunction inject, const FailureCase& failure) {
  EngineJournal::Reset();
  DebugCapture capture;
  // The operation fails every time it is tried until the injection ends.
  inject(static_cast<uint32_t>(failure.operation), failure.code);
  IVXA_Solution* solution = library.Create();
  // The watcher may log its failure after creation has returned.
  WaitUntil([&] { return capture.Lines().size() >= failure.creationLines.size(); });
  EXPECT_THAT(capture.Lines(), ElementsAreArray(failure.creationLines));
  if (!failure.failsUntilDeletion) inject(static_cast<uint32_t>(failure.operation), 0);

  if (failure.afterwards == Afterwards::kNotCreated) {
    EXPECT_EQ(solution, nullptr);
    EXPECT_THAT(EngineJournal::Texts(), ElementsAreArray({"Orvex.create()", "Brevane.create()",
                                                          "Orvex.destroy()", "Brevane.destroy()"}));
  } else {
    ASSERT_NE(solution, nullptr);
    EXPECT_EQ(solution->SetFormat(640, 480, 640, kVxaFourccNv12), 0);
    EXPECT_EQ(solution->Process(nullptr, nullptr, nullptr), 0);
    if (failure.afterwards == Afterwards::kWorksWithoutEngines) {
      EXPECT_THAT(EngineJournal::Texts(), IsEmpty());
    } else {
      EXPECT_TRUE(JournalHas("Orvex.Start(640,480)"))
          << ::testing::PrintToString(EngineJournal::Texts());
    }

    DebugCapture deletion;
    auto deleted = std::async(std::launch::async, [&] { library.Delete(solution); });
    ASSERT_EQ(deleted.wait_for(std::chrono::seconds(10)), std::future_status::ready)
        << "deletion hangs";
    EXPECT_THAT(deletion.Lines(), ElementsAreArray(failure.deletionLines));
  }
  inject(static_cast<uint32_t>(failure.operation), 0);
}

class PlatformFailureTest : public SolutionTest,
                            public ::testing::WithParamInterface<FailureCase> {};

TEST_P(PlatformFailureTest, LogsTheFailureKeepsWorkingAndLeavesNothingBehind) {
  const FailureCase& failure = GetParam();
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  SolutionLibrary library({std::string("failure.") + failure.name, EngineVariant::kFull,
                           EngineVariant::kFull, "", VXA_FAULTS_SOLUTION_FILE});
  auto inject = library.module().Find<InjectFunction>("vxaTestInjectFailure");
  ASSERT_NE(inject, nullptr);

  // The first rounds also pay for what the process sets up once (the
  // system's own caches and thread pools). A thread that was joined may
  // still be listed for a moment.
  for (int round = 0; round < 2; ++round) RunOnce(library, inject, failure);
  ResourceCount before = CountResources();
  RunOnce(library, inject, failure);
  const auto backToBefore = [&] { return CountResources() == before; };
  if (!WaitUntil(backToBefore, std::chrono::seconds(2))) {
    // Wine makes some process-wide objects on first contention, at a moment
    // of its choosing: a leak grows again in the next round, such an object
    // does not.
    before = CountResources();
    RunOnce(library, inject, failure);
  }
  EXPECT_TRUE(WaitUntil(backToBefore)) << "before: " << before << ", after: " << CountResources();
}

INSTANTIATE_TEST_SUITE_P(Operations, PlatformFailureTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<FailureCase>& param) {
                           return std::string(param.param.name);
                         });

#ifndef _WIN32
// The folder store's one monitor thread fails to read its change reports:
// it is started again, every object already made goes on following the
// settings and a new one follows them too, without a line in the log.
TEST_F(SolutionTest, ChangesAreFollowedAgainAfterTheStoreMonitorFails) {
  SolutionLibrary library({"failure.monitor_read", EngineVariant::kFull, EngineVariant::kFull, "",
                           VXA_FAULTS_SOLUTION_FILE});
  auto inject = library.module().Find<InjectFunction>("vxaTestInjectFailure");
  ASSERT_NE(inject, nullptr);
  DebugCapture capture;
  IVXA_Solution* before = library.Create();
  ASSERT_NE(before, nullptr);
  before->SetFormat(320, 240, 320, kVxaFourccNv12);

  inject(static_cast<uint32_t>(Operation::kReadChanges), 31);
  // Wakes the monitor, which fails.
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  ASSERT_TRUE(WaitUntil([] { return JournalHas("Orvex.Start(320,240)"); }));
  inject(static_cast<uint32_t>(Operation::kReadChanges), 0);

  IVXA_Solution* after = library.Create();
  ASSERT_NE(after, nullptr);
  after->SetFormat(640, 480, 640, kVxaFourccNv12);
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionColor);
  EXPECT_TRUE(WaitUntil([] {
    return JournalHas("Brevane.Start(320,240,320,842094158,115200)") &&
           JournalHas("Brevane.Start(640,480,640,842094158,460800)");
  }));
  EXPECT_THAT(capture.Lines(), IsEmpty());
  library.Delete(after);
  library.Delete(before);
}
#endif

TEST_F(SolutionTest, TheProductLibraryHasNoFailureSeam) {
  SolutionLibrary library({"failure.product"});
  EXPECT_EQ(library.module().FindSymbol("vxaTestInjectFailure"), nullptr);
}

}  // namespace
}  // namespace vxa::testing
