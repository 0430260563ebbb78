#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_SOLUTIONMODULE_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_SOLUTIONMODULE_H_

// VXASolution.dll loaded from the folder the effect lies in, with the
// library's own search rules: its imports come from its folder and the
// system's, never from the host's working directory. The library then finds
// its engines beside itself.

#include <windows.h>

#include "VXASolution.h"

namespace vxa::mf {

class SolutionModule {
 public:
  SolutionModule() = default;
  SolutionModule(const SolutionModule&) = delete;
  SolutionModule& operator=(const SolutionModule&) = delete;
  ~SolutionModule();

  // S_OK, or the loader's error as an HRESULT after one error line.
  HRESULT Load() noexcept;
  // Null when the library cannot make an object.
  IVXA_Solution* Create() const noexcept { return create_(); }
  void Delete(IVXA_Solution* solution) const noexcept { delete_(solution); }

 private:
  HMODULE module_ = nullptr;
  decltype(&createSolution) create_ = nullptr;
  decltype(&deleteSolution) delete_ = nullptr;
};

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_SOLUTIONMODULE_H_
