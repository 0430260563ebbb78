#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::tools {

const char* SolutionLibrary::FileName() {
  static const std::string name = std::string("VXASolution") + kLibrarySuffix;
  return name.c_str();
}

bool SolutionLibrary::Open(const std::string& folder, std::string* error) {
  return OpenFile(LibraryPathIn(folder, "VXASolution"), error);
}

bool SolutionLibrary::OpenFile(const std::string& path, std::string* error) {
  Close();
  if (!module_.Open(path, error)) return false;
  create_ = module_.Find<decltype(&createSolution)>("createSolution");
  destroy_ = module_.Find<decltype(&deleteSolution)>("deleteSolution");
  if (create_ == nullptr || destroy_ == nullptr) {
    *error = path + " does not export createSolution and deleteSolution";
    Close();
    return false;
  }
  return true;
}

void SolutionLibrary::Close() {
  create_ = nullptr;
  destroy_ = nullptr;
  module_.Close();
}

}  // namespace vxa::tools
