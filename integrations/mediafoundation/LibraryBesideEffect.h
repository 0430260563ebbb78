#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_LIBRARYBESIDEEFFECT_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_LIBRARYBESIDEEFFECT_H_

// VXASolution.dll is looked for in the folder the effect lies in, through
// the hosts' shared loader: its imports come from its folder and the
// system's, never from the host's working directory, and the library then
// finds its engines beside itself.

#include <windows.h>

#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::mf {

// Opens |library| on the VXASolution.dll beside this DLL. S_OK, or the
// loader's error as an HRESULT after one error line.
HRESULT OpenSolutionBesideEffect(tools::SolutionLibrary* library) noexcept;

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_LIBRARYBESIDEEFFECT_H_
