#include "integrations/mediafoundation/ModuleLifetime.h"

#include <memory>
#include <mutex>

#include "integrations/mediafoundation/LibraryBesideEffect.h"

namespace vxa::mf {
namespace {

HMODULE g_module = nullptr;
// Guards the count and the library together, so that an effect being made
// and DllCanUnloadNow never see each other half done. Taken only when an
// effect is made or released and when COM asks about unloading.
std::mutex g_lock;
long g_references = 0;
std::unique_ptr<tools::SolutionLibrary> g_library;

}  // namespace

HRESULT AcquireEffectReference(const tools::SolutionLibrary** library) noexcept {
  try {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_library == nullptr) {
      auto loaded = std::make_unique<tools::SolutionLibrary>();
      const HRESULT result = OpenSolutionBesideEffect(loaded.get());
      if (FAILED(result)) return result;
      g_library = std::move(loaded);
    }
    ++g_references;
    *library = g_library.get();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

void ReleaseEffectReference() noexcept { ReleaseLockReference(); }

void AddLockReference() noexcept {
  try {
    std::lock_guard<std::mutex> hold(g_lock);
    ++g_references;
  } catch (...) {
    // A lock that cannot be taken leaves the count alone: the DLL may then
    // unload early, which LockServer's callers survive.
  }
}

void ReleaseLockReference() noexcept {
  try {
    std::lock_guard<std::mutex> hold(g_lock);
    --g_references;
  } catch (...) {
  }
}

bool ReleaseLibraryWhenUnused() noexcept {
  try {
    std::lock_guard<std::mutex> hold(g_lock);
    if (g_references != 0) return false;
    g_library.reset();
    return true;
  } catch (...) {
    return false;
  }
}

HMODULE EffectModule() noexcept { return g_module; }
void SetEffectModule(HMODULE module) noexcept { g_module = module; }

}  // namespace vxa::mf
