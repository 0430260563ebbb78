// Which files the library loads as engines: only the regular files in its own
// folder, whatever the folder is called and wherever the host stands, with
// the engines' own libraries found beside them and nowhere else.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <string>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/faults/LoadFailureLines.h"
#include "tests/host/SolutionTest.h"

namespace vxa::testing {
namespace {

namespace fs = std::filesystem;

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

std::string HelperFile() { return std::string("Helper") + platform::kLibrarySuffix; }

// Moves the process into |folder| for its life and back afterwards.
class WorkingDirectory {
 public:
  explicit WorkingDirectory(const fs::path& folder) : previous_(fs::current_path()) {
    fs::current_path(folder);
  }
  ~WorkingDirectory() { fs::current_path(previous_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;

 private:
  fs::path previous_;
};

fs::path FreshCaseFolder(const std::string& name) {
  fs::path folder = fs::path(CasesRoot()) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

// Creates and deletes one object, returning the lines logged meanwhile.
std::vector<std::string> CreateAndDelete(const SolutionLibrary& library) {
  DebugCapture capture;
  IVXA_Solution* solution = library.Create();
  EXPECT_NE(solution, nullptr);
  library.Delete(solution);
  return capture.Lines();
}

TEST_F(SolutionTest, LoadsBothEnginesFromAFolderWithAnyName) {
  for (const char* folderName : {u8"Камера", u8"カメラ映像", u8"Café v1.2"}) {
    EngineJournal::Reset();
    SolutionLibrary library({folderName});
    EXPECT_THAT(CreateAndDelete(library), IsEmpty()) << folderName;
    EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Orvex.create()", "Brevane.create()",
                                                    "Orvex.destroy()", "Brevane.destroy()"))
        << folderName;
  }
}

TEST_F(SolutionTest, AnEngineFindsItsOwnLibraryBesideIt) {
  SolutionLibrary library({"helper.beside", EngineVariant::kWithHelper, EngineVariant::kFull});
  EXPECT_THAT(CreateAndDelete(library), IsEmpty());
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Orvex.create()", "Brevane.create()",
                                                  "Orvex.destroy()", "Brevane.destroy()"));
}

// A library planted in the host's working directory or on its search path
// must never be taken for an engine's own.
TEST_F(SolutionTest, AnEnginesLibraryIsNotTakenFromTheWorkingDirectoryOrThePath) {
  SolutionLibrary library({"helper.planted", EngineVariant::kWithHelper, EngineVariant::kFull});
  const fs::path caseFolder = fs::u8path(library.LibraryPath()).parent_path();
  const fs::path workingFolder = FreshCaseFolder("helper.planted.cwd");
  const fs::path pathFolder = FreshCaseFolder("helper.planted.path");
  fs::copy_file(caseFolder / HelperFile(), workingFolder / HelperFile());
  fs::rename(caseFolder / HelperFile(), pathFolder / HelperFile());

  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath != nullptr ? oldPath : "";
  const std::string plantedPath =
      pathFolder.string() + (fs::path::preferred_separator == '\\' ? ";" : ":") + savedPath;
#if defined(_WIN32)
  SetEnvironmentVariableA("PATH", plantedPath.c_str());
#else
  setenv("PATH", plantedPath.c_str(), 1);
#endif
  std::vector<std::string> lines;
  {
    WorkingDirectory inPlantedFolder(workingFolder);
    lines = CreateAndDelete(library);
  }
#if defined(_WIN32)
  SetEnvironmentVariableA("PATH", savedPath.c_str());
#else
  setenv("PATH", savedPath.c_str(), 1);
#endif
  EXPECT_THAT(lines, ElementsAreArray(Lines({LoadFailure("Orvex", 126, HelperFile()),
                                             {ErrorLine("[jxv] qelOrvexDestroy == false")}})));
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Brevane.create()", "Brevane.destroy()"));
}

#if !defined(_WIN32)
// A host that loads the library by a relative path and then changes its
// working directory still gets the engines of the library's own folder.
TEST_F(SolutionTest, TakesTheEnginesFromItsOwnFolderAfterTheHostMoves) {
  SolutionLibrary laidOut({"relative.source"});
  const fs::path copy = fs::path(CasesRoot()) / "relative.copy";
  fs::remove_all(copy);
  fs::copy(fs::path(laidOut.LibraryPath()).parent_path(), copy);
  const fs::path elsewhere = FreshCaseFolder("relative.elsewhere");
  const std::string relativeFile = "./" + fs::path(laidOut.LibraryPath()).filename().string();

  WorkingDirectory inCopy(copy);
  tools::SolutionLibrary library;
  std::string error;
  ASSERT_TRUE(library.OpenFile(relativeFile, &error)) << error;
  fs::current_path(elsewhere);

  DebugCapture capture;
  IVXA_Solution* solution = library.Create();
  ASSERT_NE(solution, nullptr);
  library.Delete(solution);
  EXPECT_THAT(capture.Lines(), IsEmpty());
  EXPECT_THAT(EngineJournal::Texts(), ElementsAre("Orvex.create()", "Brevane.create()",
                                                  "Orvex.destroy()", "Brevane.destroy()"));
}

#endif

// Something named like an engine that is not a regular file is a failed
// load with its code, never a hang in the loader.
TEST_F(SolutionTest, LoadsOnlyARegularFileAsAnEngine) {
  struct NotAFile {
    const char* name;
    void (*make)(const fs::path& at);
    int code;
  };
  // Windows refuses a folder itself; there are no FIFOs in its file system.
#if defined(_WIN32)
  const NotAFile cases[] = {{"folder", [](const fs::path& at) { fs::create_directory(at); }, 5}};
#else
  const NotAFile cases[] = {
      {"fifo", [](const fs::path& at) { ASSERT_EQ(mkfifo(at.c_str(), 0600), 0); }, 193},
      {"folder", [](const fs::path& at) { fs::create_directory(at); }, 193},
  };
#endif
  for (const NotAFile& notAFile : cases) {
    EngineJournal::Reset();
    SolutionLibrary library({std::string("not_a_file.") + notAFile.name, EngineVariant::kMissing});
    const fs::path engine = fs::path(library.LibraryPath()).parent_path() /
                            (std::string("Orvex") + platform::kLibrarySuffix);
    notAFile.make(engine);

    DebugCapture capture;
    auto creation = std::async(std::launch::async, [&library] { return library.Create(); });
    if (creation.wait_for(std::chrono::seconds(20)) == std::future_status::timeout) {
#if !defined(_WIN32)
      // Release the loader from the FIFO so the run can end.
      int writer = open(engine.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
#endif
      ADD_FAILURE() << notAFile.name << ": creation hangs";
    }
    IVXA_Solution* solution = creation.get();
    ASSERT_NE(solution, nullptr);
    library.Delete(solution);
    EXPECT_THAT(capture.Lines(),
                ElementsAreArray(Lines({LoadFailure("Orvex", notAFile.code, "not a regular file"),
                                        {ErrorLine("[jxv] qelOrvexDestroy == false")}})))
        << notAFile.name;
  }
}

}  // namespace
}  // namespace vxa::testing
