#ifndef VXA_INTEGRATIONS_GSTREAMER_SOLUTIONLIBRARY_H_
#define VXA_INTEGRATIONS_GSTREAMER_SOLUTIONLIBRARY_H_

// The library as a host loads it: by file name from a folder, with the
// dynamic loader, bound through its two exported functions. The library in
// turn finds its engines beside itself.

#include <string>

#include "VXASolution.h"

namespace vxa::gst {

// The folder |relative| to the folder of the module this code is linked
// into (the plugin), or |relative| as it is when that cannot be found.
std::string FolderFromThisModule(const char* relative);

class SolutionLibrary {
 public:
  SolutionLibrary() = default;
  SolutionLibrary(const SolutionLibrary&) = delete;
  SolutionLibrary& operator=(const SolutionLibrary&) = delete;
  ~SolutionLibrary() { Close(); }

  static const char* FileName() { return "VXASolution.so"; }

  // Loads the library from |folder|. On failure returns false and says why in
  // |error|.
  bool Open(const std::string& folder, std::string* error);
  bool IsOpen() const { return module_ != nullptr; }
  // Null when the library cannot make an object.
  IVXA_Solution* Create() const;
  void Delete(IVXA_Solution* solution) const;
  void Close();

 private:
  void* module_ = nullptr;
  decltype(&createSolution) create_ = nullptr;
  decltype(&deleteSolution) delete_ = nullptr;
};

}  // namespace vxa::gst

#endif  // VXA_INTEGRATIONS_GSTREAMER_SOLUTIONLIBRARY_H_
