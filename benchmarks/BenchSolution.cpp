/*
 * Prepares what the benchmarks run against: settings in the store, a folder with fresh copies of
 * the built library and its two engine libraries, and face metadata to feed in. The folder's
 * constructor copies the files first, then loads all three libraries from those copies. Later
 * engine calls look their entry point up by name in the loaded modules every time. A failed load
 * or lookup throws std::runtime_error.
 */
#include "benchmarks/BenchSolution.h"

#include <filesystem>
#include <stdexcept>

#include "engines/EngineLibrary.h"
#include "settings/SettingsValues.h"
#include "toolkit/settings/SettingsWriter.h"

namespace vxa::bench {
namespace {

namespace fs = std::filesystem;

void OpenOrThrow(tools::HostLibrary& library, const fs::path& path) {
  std::string error;
  if (!library.Open(path.u8string(), &error)) throw std::runtime_error(error);
}

}  // namespace

void WriteSolutionBits(uint32_t bits) {
  tools::WriteDwordValue(kSettingsKeyPath, kSolutionValue, bits);
}

void WriteColor(uint32_t color) { tools::WriteDwordValue(kBackgroundKeyPath, kColorValue, color); }

void WriteImagePath(const std::u16string& path) {
  tools::WriteStringValue(kBackgroundKeyPath, kImagePathValue, path, true);
}

SolutionFolder::SolutionFolder(const std::string& name) {
  const fs::path folder = fs::path(VXA_BENCH_CASES_DIR) / name;
  // Leftovers must go first, because copy_file without options fails when the target exists. The
  // name must be unique among live folders: a second one would try to delete the first one's
  // files.
  fs::remove_all(folder);
  fs::create_directories(folder);
  path_ = folder.u8string();
  const fs::path built(VXA_SOLUTION_FILE);
  const std::string framingFile = std::string(kFramingLibrary.baseName) + tools::kLibrarySuffix;
  const std::string backgroundFile =
      std::string(kBackgroundLibrary.baseName) + tools::kLibrarySuffix;
  fs::copy_file(built, folder / built.filename());
  fs::copy_file(fs::path(VXA_BENCH_ENGINES_DIR) / framingFile, folder / framingFile);
  fs::copy_file(fs::path(VXA_BENCH_ENGINES_DIR) / backgroundFile, folder / backgroundFile);

  std::string error;
  if (!solution_.OpenFile((folder / built.filename()).u8string(), &error)) {
    throw std::runtime_error(error);
  }
  // The same files the library loads: the loader hands back the same modules.
  OpenOrThrow(framing_, folder / framingFile);
  OpenOrThrow(background_, folder / backgroundFile);
}

SolutionFolder::~SolutionFolder() = default;

template <typename Function>
Function SolutionFolder::Entry(const tools::HostLibrary& library, const char* name) const {
  const auto entry = library.Find<Function>(name);
  if (entry == nullptr) throw std::runtime_error(std::string("missing entry point ") + name);
  return entry;
}

FramingEngine* SolutionFolder::CreateFramingEngine() const {
  return static_cast<FramingEngine*>(Entry<void* (*)()>(framing_, kFramingLibrary.createEntry)());
}

// The engine goes back through the library whose create entry made it, so a framing engine must
// not be passed to the background counterpart.
void SolutionFolder::DestroyFramingEngine(FramingEngine* engine) const {
  Entry<void (*)(void*)>(framing_, kFramingLibrary.destroyEntry)(engine);
}

BackgroundEngine* SolutionFolder::CreateBackgroundEngine() const {
  return static_cast<BackgroundEngine*>(
      Entry<void* (*)()>(background_, kBackgroundLibrary.createEntry)());
}

void SolutionFolder::DestroyBackgroundEngine(BackgroundEngine* engine) const {
  Entry<void (*)(void*)>(background_, kBackgroundLibrary.destroyEntry)(engine);
}

void SolutionFolder::ObserveBackground(BackgroundObserver observer, void* context) const {
  Entry<ObserveBackgroundEntry>(background_, kObserveBackgroundEntry)(observer, context);
}

FrameMetadata MetadataWithFaces(uint32_t count) {
  FrameMetadata meta{};
  meta.faceCount = count;
  // Fills every entry, even those past count. Each face sits 1 << 24 further on: for i = 2 the
  // first value is 1073741824 + 33554432 = 1107296256. The largest base, 3 << 29, stays within
  // int32_t up to i = 31.
  for (uint32_t i = 0; i < kVxaMaxFaces; ++i) {
    const int32_t shift = static_cast<int32_t>(i) << 24;
    meta.faces[i] = {(1 << 30) + shift, (1 << 29) + shift, (3 << 29) + shift, (5 << 28) + shift, 0};
  }
  return meta;
}

void RestoreFaces(const FrameMetadata& original, FrameMetadata* meta) {
  meta->faceCount = original.faceCount;
  volatile uint32_t count = original.faceCount;  // Keeps the loop a loop.
  // Entries from count on are left as they stand in meta.
  for (uint32_t i = 0; i < count; ++i) meta->faces[i] = original.faces[i];
}

}  // namespace vxa::bench
