// Finding, loading and binding the engine libraries, seen from a host.
#include <string>
#include <vector>

#include "tests/faults/LoadFailureLines.h"
#include "tests/host/SolutionTest.h"
#include "tests/support/DebugCapture.h"

namespace vxa::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The Init lines belong to creation and the Destroy lines to deletion. A Destroy line reports that
// the entry point is absent, not that there is no engine: a library lacking only its create
// function logs nothing at deletion.
const std::string kOrvexInit = ErrorLine("[jxv] qelOrvexInit == false");
const std::string kOrvexDestroy = ErrorLine("[jxv] qelOrvexDestroy == false");
const std::string kBrevaneInit = ErrorLine("[jxv] qelBrevaneInit == false");
const std::string kBrevaneDestroy = ErrorLine("[jxv] qelBrevaneDestroy == false");

struct LayoutCase {
  // Serves as part of the case folder's name and as the test's name suffix, so it must be unique
  // and keep to letters, digits and underscores.
  const char* name;
  EngineVariant orvex;
  EngineVariant brevane;
  LineMatchers creationLines;
  std::vector<std::string> deletionLines;
  std::vector<std::string> calls;  // Create and delete, engine pointers left out.
};

class LoaderLayoutTest : public SolutionTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(LoaderLayoutTest, LoadsWhatLiesBesideTheLibraryAndLogsWhatIsMissing) {
  const LayoutCase& layout = GetParam();
  SolutionLibrary library({std::string("layout.") + layout.name, layout.orvex, layout.brevane});

  // Two captures keep the phases apart: creation's lines are checked before Delete runs, and the
  // second capture starts only after that check.
  DebugCapture creation;
  IVXA_Solution* solution = library.Create();
  // A missing library, a missing entry point or a null engine only leaves that feature off, so an
  // object is expected in every layout. A create function that throws is different; see
  // CreationFailsWhenAnEngineCannotBeMadeAndGivesBackTheOtherEngine.
  ASSERT_NE(solution, nullptr);
  EXPECT_THAT(creation.Lines(), ElementsAreArray(layout.creationLines));

  DebugCapture deletion;
  library.Delete(solution);
  EXPECT_THAT(deletion.Lines(), ElementsAreArray(layout.deletionLines));
  // No format is ever set here, so neither engine is started and the journal holds creates and
  // destroys only.
  EXPECT_THAT(EngineJournal::Texts(), ElementsAreArray(layout.calls));
}

// Each fault is tried on one engine while the other is full, to show that the healthy one is still
// created and destroyed. With no destroy entry point the journal has a create without its destroy.
// With a null engine the create is recorded, since the function did run, but no destroy follows.
INSTANTIATE_TEST_SUITE_P(
    Layouts, LoaderLayoutTest,
    ::testing::Values(
        LayoutCase{"both",
                   EngineVariant::kFull,
                   EngineVariant::kFull,
                   {},
                   {},
                   {"Orvex.create()", "Brevane.create()", "Orvex.destroy()", "Brevane.destroy()"}},
        LayoutCase{"no_orvex",
                   EngineVariant::kMissing,
                   EngineVariant::kFull,
                   LoadFailure("Orvex", 126),
                   {kOrvexDestroy},
                   {"Brevane.create()", "Brevane.destroy()"}},
        LayoutCase{"no_brevane",
                   EngineVariant::kFull,
                   EngineVariant::kMissing,
                   LoadFailure("Brevane", 126),
                   {kBrevaneDestroy},
                   {"Orvex.create()", "Orvex.destroy()"}},
        LayoutCase{"neither",
                   EngineVariant::kMissing,
                   EngineVariant::kMissing,
                   Lines({LoadFailure("Orvex", 126), LoadFailure("Brevane", 126)}),
                   {kOrvexDestroy, kBrevaneDestroy},
                   {}},
        LayoutCase{"orvex_no_create",
                   EngineVariant::kNoCreate,
                   EngineVariant::kFull,
                   {kOrvexInit},
                   {},
                   {"Brevane.create()", "Brevane.destroy()"}},
        LayoutCase{"brevane_no_create",
                   EngineVariant::kFull,
                   EngineVariant::kNoCreate,
                   {kBrevaneInit},
                   {},
                   {"Orvex.create()", "Orvex.destroy()"}},
        LayoutCase{"orvex_no_destroy",
                   EngineVariant::kNoDestroy,
                   EngineVariant::kFull,
                   {},
                   {kOrvexDestroy},
                   {"Orvex.create()", "Brevane.create()", "Brevane.destroy()"}},
        LayoutCase{"brevane_no_destroy",
                   EngineVariant::kFull,
                   EngineVariant::kNoDestroy,
                   {},
                   {kBrevaneDestroy},
                   {"Orvex.create()", "Brevane.create()", "Orvex.destroy()"}},
        // A create entry point that gives no engine leaves that feature off,
        // said once; there is nothing to destroy.
        LayoutCase{"orvex_null",
                   EngineVariant::kNullOnCreate,
                   EngineVariant::kFull,
                   {ErrorLine("[jxv] qelOrvexInit returned null")},
                   {},
                   {"Orvex.create()", "Brevane.create()", "Brevane.destroy()"}},
        LayoutCase{"brevane_null",
                   EngineVariant::kFull,
                   EngineVariant::kNullOnCreate,
                   {ErrorLine("[jxv] qelBrevaneInit returned null")},
                   {},
                   {"Orvex.create()", "Brevane.create()", "Orvex.destroy()"}},
        // A destroy entry point that throws is logged; the other engine is
        // still given back and deletion completes.
        LayoutCase{"orvex_destroy_throws",
                   EngineVariant::kThrowOnDestroy,
                   EngineVariant::kFull,
                   {},
                   {ErrorLine("[jxv] Error in qelOrvex_destroy")},
                   {"Orvex.create()", "Brevane.create()", "Orvex.destroy()", "Brevane.destroy()"}},
        LayoutCase{"brevane_destroy_throws",
                   EngineVariant::kFull,
                   EngineVariant::kThrowOnDestroy,
                   {},
                   {ErrorLine("[jxv] Error in qelBrevaneWrapper_destroy")},
                   {"Orvex.create()", "Brevane.create()", "Orvex.destroy()", "Brevane.destroy()"}}),
    [](const ::testing::TestParamInfo<LayoutCase>& param) {
      return std::string(param.param.name);
    });

// Checks by object address that each engine is given back through its own library: entries 0 and 1
// are the creates, 2 to 4 the two Starts and SetBackground, 5 and 6 the destroys. A total of seven
// leaves no room for a Stop, although both engines are running when Delete is called.
TEST_F(SolutionTest, DestroysTheEnginesItMadeInOrderWithoutStoppingThem) {
  WriteDwordValue(kSettingsKeyPath, kSolutionValue,
                  kSolutionFraming | kSolutionEffect);  // Both engines started.
  SolutionLibrary library({"order", EngineVariant::kFull, EngineVariant::kFull});
  IVXA_Solution* solution = library.Create();
  ASSERT_NE(solution, nullptr);
  solution->SetFormat(640, 480, 640, kVxaFourccNv12);
  library.Delete(solution);

  std::vector<EngineCall> calls = EngineJournal::Calls();
  ASSERT_EQ(calls.size(), 7u);  // create x2, Start x2, SetBackground, destroy x2
  EXPECT_EQ(calls[5].Text(), "Orvex.destroy()");
  EXPECT_EQ(calls[5].self, calls[0].self);
  EXPECT_EQ(calls[6].Text(), "Brevane.destroy()");
  EXPECT_EQ(calls[6].self, calls[1].self);
}

// Orvex is made first. If it throws, Brevane is never tried and the journal stays empty; if
// Brevane throws, the finished Orvex must be destroyed before Create returns null, because the
// host gets no object to delete.
TEST_F(SolutionTest, CreationFailsWhenAnEngineCannotBeMadeAndGivesBackTheOtherEngine) {
  struct FailureCase {
    EngineVariant orvex;
    EngineVariant brevane;
    std::vector<std::string> lines;
    std::vector<std::string> calls;
  };
  const FailureCase cases[] = {
      {EngineVariant::kThrowOnCreate,
       EngineVariant::kFull,
       {ErrorLine("[jxv] Error in qelOrvex_initialize")},
       {}},
      {EngineVariant::kFull,
       EngineVariant::kThrowOnCreate,
       {ErrorLine("[jxv] Error in qelBrevaneWrapper_initialize")},
       {"Orvex.create()", "Orvex.destroy()"}},
  };
  for (const FailureCase& failure : cases) {
    EngineJournal::Reset();
    // Both cases use the same folder name. Being local to the loop body, one library object is
    // gone before the next lays out its engines.
    SolutionLibrary library({"create_fails", failure.orvex, failure.brevane});
    DebugCapture capture;
    EXPECT_EQ(library.Create(), nullptr);
    EXPECT_THAT(capture.Lines(), ElementsAreArray(failure.lines));
    EXPECT_THAT(EngineJournal::Texts(), ElementsAreArray(failure.calls));
  }
}

// Code that cut the library's path at a dot instead of at the last separator would look for the
// engines in the wrong place.
TEST_F(SolutionTest, FindsTheEnginesInAFolderWhoseNameHasDots) {
  SolutionLibrary library({"v1.2.3.with.dots", EngineVariant::kFull, EngineVariant::kFull});
  DebugCapture capture;
  IVXA_Solution* solution = library.Create();
  library.Delete(solution);
  EXPECT_THAT(capture.Lines(), IsEmpty());
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Orvex.create()", "Brevane.create()",
                                                  "Orvex.destroy()", "Brevane.destroy()"));
}

// The library's path is read into 256 bytes. A path that does not fit, or
// leaves no room for an engine's file name, must not lead to loading from a
// cut path: that library's load message carries the code and nothing loads.
TEST_F(SolutionTest, NeverLoadsFromAPathThatDoesNotFit) {
  struct LongPathCase {
    size_t folderLength;          // Length of the whole folder path.
    const char* libraryFileName;  // Empty: the library's own.
    int orvexCode;                // 0: loads.
    int brevaneCode;
  };
  const std::string suffix = platform::kLibrarySuffix;
  // Full length is folder + separator + file name + terminator, against 256 bytes. With a .dll
  // suffix, folder 248 gives V.dll 255 but Orvex.dll 259. Folder 245 gives Orvex.dll exactly 256
  // and Brevane.dll 258.
  const LongPathCase cases[] = {
      // "VXASolution" + suffix ends at byte 257: the path itself is cut.
      {257 - 1 - (11 + suffix.size()), "", 122, 122},
      // A short library name fits, neither engine name does.
      {248, "V", 206, 206},
      // "Orvex" fits with its terminator, "Brevane" does not.
      {245, "V", 0, 206},
  };
  for (const LongPathCase& longPath : cases) {
    EngineJournal::Reset();
    const std::string root = CasesRoot() + "/";
    // root already counts its separator. The check leaves at least nine characters for the folder
    // name and stops the unsigned subtraction below from wrapping when the cases root is itself
    // very long.
    ASSERT_LT(root.size() + 8, longPath.folderLength);
    std::string folderName(longPath.folderLength - root.size(), 'x');
    folderName[0] = 'L';
    std::string libraryFileName =
        *longPath.libraryFileName == '\0' ? "" : longPath.libraryFileName + suffix;
    SolutionLibrary library(
        {folderName, EngineVariant::kFull, EngineVariant::kFull, libraryFileName});

    DebugCapture capture;
    IVXA_Solution* solution = library.Create();
    // Creation must succeed even when neither engine could be loaded.
    ASSERT_NE(solution, nullptr);
    library.Delete(solution);

    // Nothing was handed to the loader, so there is no reason line.
    std::vector<std::string> expected;
    // One capture spans creation and deletion, so the order matters: Orvex's two creation lines,
    // Brevane's two, then the Destroy lines. Brevane fails in every case, so its lines are
    // unconditional. That makes six lines when both fail and three when Orvex loads.
    if (longPath.orvexCode != 0) {
      // The file name in this message is fixed text; it does not follow kLibrarySuffix.
      expected.push_back(ErrorLine("[jxv] Orvex.dll handle == false (" +
                                   std::to_string(longPath.orvexCode) + ")"));
      expected.push_back(kOrvexInit);
    }
    expected.push_back(ErrorLine("[jxv] Brevne.dll handle == false (" +
                                 std::to_string(longPath.brevaneCode) + ")"));
    expected.push_back(kBrevaneInit);
    if (longPath.orvexCode != 0) expected.push_back(kOrvexDestroy);
    expected.push_back(kBrevaneDestroy);
    EXPECT_THAT(capture.Lines(), ElementsAreArray(expected))
        << "folder length " << longPath.folderLength;
    std::vector<std::string> calls;
    // Only the 245 case reaches an engine at all; in the other two the journal must stay empty.
    if (longPath.orvexCode == 0) calls = {"Orvex.create()", "Orvex.destroy()"};
    EXPECT_THAT(EngineJournal::Texts(), ElementsAreArray(calls));
  }
}

}  // namespace
}  // namespace vxa::testing
