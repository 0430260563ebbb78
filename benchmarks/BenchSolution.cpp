#include "benchmarks/BenchSolution.h"

#include <filesystem>
#include <stdexcept>

#include "settings/SettingsValues.h"
#include "tests/support/SettingsWriter.h"

namespace vxa::bench {
namespace {

namespace fs = std::filesystem;

platform::LibraryHandle LoadOrThrow(const fs::path& path) {
  uint32_t error = 0;
  platform::LibraryHandle library = platform::LoadLibraryAt(path.string().c_str(), &error);
  if (library == nullptr) {
    throw std::runtime_error("cannot load " + path.string() + " (" + std::to_string(error) + ")");
  }
  return library;
}

}  // namespace

void WriteSolutionBits(uint32_t bits) {
  testing::WriteDwordValue(kSettingsKeyPath, kSolutionValue, bits);
}

void WriteColor(uint32_t color) {
  testing::WriteDwordValue(kBackgroundKeyPath, kColorValue, color);
}

void WriteImagePath(const std::u16string& path) {
  testing::WriteStringValue(kBackgroundKeyPath, kImagePathValue, path, true);
}

SolutionFolder::SolutionFolder(const std::string& name) {
  const fs::path folder = fs::path(VXA_BENCH_CASES_DIR) / name;
  fs::remove_all(folder);
  fs::create_directories(folder);
  const fs::path built(VXA_SOLUTION_FILE);
  const std::string framingFile = std::string("Orvex") + platform::kLibrarySuffix;
  const std::string backgroundFile = std::string("Brevane") + platform::kLibrarySuffix;
  fs::copy_file(built, folder / built.filename());
  fs::copy_file(fs::path(VXA_BENCH_ENGINES_DIR) / framingFile, folder / framingFile);
  fs::copy_file(fs::path(VXA_BENCH_ENGINES_DIR) / backgroundFile, folder / backgroundFile);

  solution_.reset(LoadOrThrow(folder / built.filename()));
  // The same files the library loads: the loader hands back the same modules.
  framing_.reset(LoadOrThrow(folder / framingFile));
  background_.reset(LoadOrThrow(folder / backgroundFile));
  create_ = reinterpret_cast<IVXA_Solution* (*)()>(Entry(solution_.get(), "createSolution"));
  delete_ = reinterpret_cast<void (*)(IVXA_Solution*)>(Entry(solution_.get(), "deleteSolution"));
}

SolutionFolder::~SolutionFolder() = default;

void* SolutionFolder::Entry(platform::LibraryHandle library, const char* name) const {
  void* entry = platform::FindEntryPoint(library, name);
  if (entry == nullptr) throw std::runtime_error(std::string("missing entry point ") + name);
  return entry;
}

FramingEngine* SolutionFolder::CreateFramingEngine() const {
  auto create = reinterpret_cast<void* (*)()>(Entry(framing_.get(), "qelOrvex_initialize"));
  return static_cast<FramingEngine*>(create());
}

void SolutionFolder::DestroyFramingEngine(FramingEngine* engine) const {
  reinterpret_cast<void (*)(void*)>(Entry(framing_.get(), "qelOrvex_destroy"))(engine);
}

BackgroundEngine* SolutionFolder::CreateBackgroundEngine() const {
  auto create =
      reinterpret_cast<void* (*)()>(Entry(background_.get(), "qelBrevaneWrapper_initialize"));
  return static_cast<BackgroundEngine*>(create());
}

void SolutionFolder::DestroyBackgroundEngine(BackgroundEngine* engine) const {
  reinterpret_cast<void (*)(void*)>(Entry(background_.get(), "qelBrevaneWrapper_destroy"))(engine);
}

void SolutionFolder::ObserveBackground(BackgroundObserver observer, void* context) const {
  reinterpret_cast<ObserveBackgroundEntry>(Entry(background_.get(), kObserveBackgroundEntry))(
      observer, context);
}

FrameMetadata MetadataWithFaces(uint32_t count) {
  FrameMetadata meta{};
  meta.faceCount = count;
  for (uint32_t i = 0; i < kVxaMaxFaces; ++i) {
    const int32_t shift = static_cast<int32_t>(i) << 24;
    meta.faces[i] = {(1 << 30) + shift, (1 << 29) + shift, (3 << 29) + shift, (5 << 28) + shift, 0};
  }
  return meta;
}

void RestoreFaces(const FrameMetadata& original, FrameMetadata* meta) {
  meta->faceCount = original.faceCount;
  volatile uint32_t count = original.faceCount;  // Keeps the loop a loop.
  for (uint32_t i = 0; i < count; ++i) meta->faces[i] = original.faces[i];
}

}  // namespace vxa::bench
