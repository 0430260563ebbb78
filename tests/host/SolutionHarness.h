#ifndef VXA_TESTS_HOST_SOLUTIONHARNESS_H_
#define VXA_TESTS_HOST_SOLUTIONHARNESS_H_

// Loads the built library the way a host does: from a folder laid out for the
// case, through its two exported functions only.

#include <string>
#include <utility>

#include "VXASolution.h"
#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::testing {

// Which build of a test engine lies beside the library.
enum class EngineVariant {
  kMissing,
  kFull,
  kNoCreate,
  kNoDestroy,
  kThrowOnCreate,
  kNullOnCreate,
  kThrowOnDestroy,
  kWithHelper,  // Orvex only: it imports a Helper library placed beside it.
  kMsvc,        // Built as MSVC builds it, without a runtime (Windows only).
};

struct CaseLayout {
  CaseLayout(std::string folder, EngineVariant orvexVariant = EngineVariant::kFull,
             EngineVariant brevaneVariant = EngineVariant::kFull, std::string fileName = "",
             std::string builtFile = "")
      : folderName(std::move(folder)),
        orvex(orvexVariant),
        brevane(brevaneVariant),
        libraryFileName(std::move(fileName)),
        builtLibrary(std::move(builtFile)) {}

  std::string folderName;  // Below the build's case folder; may hold dots.
  EngineVariant orvex;
  EngineVariant brevane;
  std::string libraryFileName;  // Empty: the library's own file name.
  std::string builtLibrary;     // The build to copy; empty: the product.
};

// The folder that holds every case folder.
std::string CasesRoot();

class SolutionLibrary {
 public:
  // Lays out the case folder anew and loads the library from it.
  explicit SolutionLibrary(const CaseLayout& layout);
  ~SolutionLibrary();
  SolutionLibrary(const SolutionLibrary&) = delete;
  SolutionLibrary& operator=(const SolutionLibrary&) = delete;

  [[nodiscard]] tools::UniqueSolution MakeSolution() const { return library_.MakeSolution(); }
  [[nodiscard]] IVXA_Solution* Create() const { return library_.Create(); }
  void Delete(IVXA_Solution* solution) const { library_.Delete(solution); }
  [[nodiscard]] const std::string& LibraryPath() const { return libraryPath_; }
  // The loaded library, for exports beyond the two.
  [[nodiscard]] const tools::HostLibrary& module() const { return library_.module(); }

 private:
  std::string libraryPath_;
  tools::SolutionLibrary library_;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_HOST_SOLUTIONHARNESS_H_
