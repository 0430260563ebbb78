#ifndef VXA_TOOLKIT_SOLUTION_SOLUTIONLIBRARY_H_
#define VXA_TOOLKIT_SOLUTION_SOLUTIONLIBRARY_H_

// VXASolution as a host uses it: loaded from a folder (which holds its
// engines too) and bound through its two exported functions only.
//
//   vxa::tools::SolutionLibrary library;
//   std::string error;
//   if (!library.Open(folder, &error)) return Fail(error);
//   vxa::tools::UniqueSolution solution = library.MakeSolution();  // empty when none is made
//   solution->SetFormat(640, 480, 640, kVxaFourccNv12);
//   ...  // Deleted through deleteSolution when |solution| goes.

#include <string>

#include "VXASolution.h"
#include "toolkit/solution/UniqueSolution.h"
#include "toolkit/system/HostLibrary.h"

namespace vxa::tools {

class SolutionLibrary {
 public:
  // "VXASolution.dll" or "VXASolution.so".
  static const char* FileName();

  // Loads FileName() from |folder| in place of any library loaded before.
  // False with a one-line |error| when it does not load or lacks either
  // export.
  bool Open(const std::string& folder, std::string* error);
  // The same for a library file of any name.
  bool OpenFile(const std::string& path, std::string* error);
  [[nodiscard]] bool IsOpen() const { return create_ != nullptr; }
  // Objects made by this library must be deleted first.
  void Close();

  // An object owned until it goes; empty when nothing is loaded or the
  // library cannot make one.
  [[nodiscard]] UniqueSolution MakeSolution() const { return {Create(), destroy_}; }

  // The two exports as they are, for tests of them. Null when nothing is
  // loaded or the library cannot make an object.
  [[nodiscard]] IVXA_Solution* Create() const { return create_ != nullptr ? create_() : nullptr; }
  void Delete(IVXA_Solution* solution) const {
    if (destroy_ != nullptr) destroy_(solution);
  }
  // The loaded module, to find more exports in.
  [[nodiscard]] const HostLibrary& module() const { return module_; }

 private:
  HostLibrary module_;
  decltype(&createSolution) create_ = nullptr;
  decltype(&deleteSolution) destroy_ = nullptr;
};

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SOLUTION_SOLUTIONLIBRARY_H_
