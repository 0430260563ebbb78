/*
 * Lays out a folder on disk for one test case and loads a library from it. The constructor copies
 * the chosen build first, then an engine file for both names, and opens the copy last, when the
 * folder is complete. Any step that fails throws, so a constructed object has its library loaded.
 */
#include "tests/host/SolutionHarness.h"

#include <filesystem>
#include <stdexcept>

namespace vxa::testing {
namespace {

namespace fs = std::filesystem;

const char* VariantFolder(EngineVariant variant) {
  switch (variant) {
    case EngineVariant::kFull:
      return "full";
    case EngineVariant::kNoCreate:
      return "no_create";
    case EngineVariant::kNoDestroy:
      return "no_destroy";
    case EngineVariant::kThrowOnCreate:
      return "throw_on_create";
    case EngineVariant::kNullOnCreate:
      return "null_on_create";
    case EngineVariant::kThrowOnDestroy:
      return "throw_on_destroy";
    case EngineVariant::kWithHelper:
      return "with_helper";
    case EngineVariant::kMsvc:
      return "msvc";
    case EngineVariant::kMissing:
      break;
  }
  // Reached for kMissing; PlaceEngine takes null to mean that no file is copied.
  return nullptr;
}

void PlaceEngine(const fs::path& folder, const char* baseName, EngineVariant variant) {
  const char* variantFolder = VariantFolder(variant);
  if (variantFolder == nullptr) return;
  std::string fileName = std::string(baseName) + tools::kLibrarySuffix;
  const fs::path from = fs::path(VXA_TEST_ENGINES_DIR) / variantFolder;
  fs::copy_file(from / fileName, folder / fileName);
  // The helper comes from the same variant folder as the engine, so both files belong to one
  // build.
  if (variant == EngineVariant::kWithHelper) {
    const std::string helper = std::string("Helper") + tools::kLibrarySuffix;
    fs::copy_file(from / helper, folder / helper);
  }
}

}  // namespace

std::string CasesRoot() { return VXA_TEST_CASES_DIR; }

SolutionLibrary::SolutionLibrary(const CaseLayout& layout) {
  const fs::path built(layout.builtLibrary.empty() ? VXA_SOLUTION_FILE : layout.builtLibrary);
  const fs::path folder = fs::path(CasesRoot()) / fs::u8path(layout.folderName);
  // Leftovers must go first: copy_file throws when the target exists, and an engine from an
  // earlier run would defeat kMissing.
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path library = folder / (layout.libraryFileName.empty() ? built.filename().string()
                                                                    : layout.libraryFileName);
  fs::copy_file(built, library);
  PlaceEngine(folder, "Orvex", layout.orvex);
  PlaceEngine(folder, "Brevane", layout.brevane);

  // Stored before opening.
  libraryPath_ = library.u8string();
  std::string error;
  if (!library_.OpenFile(libraryPath_, &error)) throw std::runtime_error(error);
}

SolutionLibrary::~SolutionLibrary() = default;

}  // namespace vxa::testing
