// The library's only exported functions. No exception leaves them.
#include "VXASolution.h"
#include "host/SolutionImpl.h"

VXA_EXPORT IVXA_Solution* createSolution() { return vxa::SolutionImpl::Create(); }

VXA_EXPORT void deleteSolution(IVXA_Solution* solution) {
  // Every IVXA_Solution is a SolutionImpl made by createSolution.
  delete static_cast<vxa::SolutionImpl*>(solution);  // NOLINT(*-static-cast-downcast)
}
