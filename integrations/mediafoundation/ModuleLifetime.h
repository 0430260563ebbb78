#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_MODULELIFETIME_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_MODULELIFETIME_H_

// What keeps the DLL loaded, and with it the library: every live effect,
// every reference to the class factory and every IClassFactory::LockServer
// (TRUE). Each is counted on its own and never below zero, so a caller's
// extra unlock or release can end only what it counts: an unbalanced
// LockServer(FALSE) never lets DllCanUnloadNow free the library under a live
// effect.
//
// The library is loaded once, by the first effect, and shared by all effects
// of the process until DllCanUnloadNow finds none left. Loading and freeing
// it with each effect would cost a load per effect, and under Wine each
// unload of a library that has run a thread loses two handles.

#include <windows.h>

#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::mf {

// For a new effect: one module reference and the library, loading it when no
// effect has it loaded. On failure (the library cannot be loaded) no
// reference is taken and the loader's error comes back.
HRESULT AcquireEffectReference(const tools::SolutionLibrary** library) noexcept;
void ReleaseEffectReference() noexcept;

// What IClassFactory::LockServer and the factory's AddRef and Release count.
enum class ModuleHold { kServerLock, kFactoryReference };
void AddModuleHold(ModuleHold hold) noexcept;
void ReleaseModuleHold(ModuleHold hold) noexcept;

// True when no effect, factory reference or lock is left; the library is
// then freed.
bool ReleaseLibraryWhenUnused() noexcept;

// This DLL's own module handle, recorded by DllMain.
HMODULE EffectModule() noexcept;
void SetEffectModule(HMODULE module) noexcept;

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_MODULELIFETIME_H_
