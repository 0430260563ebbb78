#include "tools/host_simulator/LoadedLibrary.h"

namespace vxa::simulator {
namespace {

template <typename Function>
Function EntryPoint(const platform::UniqueLibrary& library, const char* name) {
  if (!library) return nullptr;
  return reinterpret_cast<Function>(platform::FindEntryPoint(library.get(), name));
}

}  // namespace

std::string LibraryPathIn(const std::string& folder, const char* baseName) {
  std::string path = folder;
  if (!path.empty() && path.back() != '/' && path.back() != platform::kPathSeparator) {
    path += platform::kPathSeparator;
  }
  return path + baseName + platform::kLibrarySuffix;
}

bool SolutionLibrary::Load(const std::string& folder, std::string* error) {
  const std::string path = LibraryPathIn(folder, "VXASolution");
  uint32_t loadError = 0;
  module_.reset(platform::LoadLibraryAt(path.c_str(), &loadError));
  if (!module_) {
    *error = "cannot load " + path + " (error " + std::to_string(loadError) + ")";
    return false;
  }
  create_ = EntryPoint<IVXA_Solution* (*)()>(module_, "createSolution");
  destroy_ = EntryPoint<void (*)(IVXA_Solution*)>(module_, "deleteSolution");
  if (create_ == nullptr || destroy_ == nullptr) {
    *error = path + " does not export createSolution and deleteSolution";
    return false;
  }
  return true;
}

void EngineCounters::Open(const std::string& folder) {
  uint32_t ignored = 0;
  orvex_.reset(platform::LoadLibraryAt(LibraryPathIn(folder, "Orvex").c_str(), &ignored));
  brevane_.reset(platform::LoadLibraryAt(LibraryPathIn(folder, "Brevane").c_str(), &ignored));
  orvexFrames_ = EntryPoint<int32_t (*)()>(orvex_, "sampleOrvex_frameCount");
  orvexLastCrop_ = EntryPoint<int32_t (*)(int32_t*)>(orvex_, "sampleOrvex_lastCrop");
  brevaneFrames_ = EntryPoint<int32_t (*)()>(brevane_, "sampleBrevane_frameCount");
}

bool EngineCounters::LastCrop(int32_t* leftTopRightBottom) const {
  return orvexLastCrop_ != nullptr && orvexLastCrop_(leftTopRightBottom) == 1;
}

}  // namespace vxa::simulator
