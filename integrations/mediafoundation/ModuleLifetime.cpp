#include "integrations/mediafoundation/ModuleLifetime.h"

#include <memory>

#include "integrations/mediafoundation/LibraryBesideEffect.h"
#include "platform/ThreadSafety.h"

namespace vxa::mf {
namespace {

HMODULE g_module = nullptr;
// Guards the counts and the library together, so that an effect being made
// and DllCanUnloadNow never see each other half done. Taken only when an
// effect is made or released, on the factory's references and locks, and
// when COM asks about unloading.
Mutex g_lock;
struct Holds {
  long effects = 0;
  long serverLocks = 0;
  long factoryReferences = 0;
};
Holds g_holds VXA_GUARDED_BY(g_lock);
std::unique_ptr<tools::SolutionLibrary> g_library VXA_GUARDED_BY(g_lock);

long& CountOf(ModuleHold hold) VXA_REQUIRES(g_lock) {
  return hold == ModuleHold::kServerLock ? g_holds.serverLocks : g_holds.factoryReferences;
}

// One fewer, never below zero: a release with nothing held is the
// caller's mistake and ends nothing.
void CountDown(long* count) {
  if (*count > 0) --*count;
}

}  // namespace

HRESULT AcquireEffectReference(const tools::SolutionLibrary** library) noexcept {
  try {
    MutexLock hold(g_lock);
    if (g_library == nullptr) {
      auto loaded = std::make_unique<tools::SolutionLibrary>();
      const HRESULT result = OpenSolutionBesideEffect(loaded.get());
      if (FAILED(result)) return result;
      g_library = std::move(loaded);
    }
    ++g_holds.effects;
    *library = g_library.get();
    return S_OK;
  } catch (const std::bad_alloc&) {
    return E_OUTOFMEMORY;
  } catch (...) {
    return E_UNEXPECTED;
  }
}

// Taking the lock can throw only on a system error; the count is then left
// alone, which at worst keeps the DLL loaded.
void ReleaseEffectReference() noexcept {
  try {
    MutexLock hold(g_lock);
    CountDown(&g_holds.effects);
  } catch (...) {
  }
}

void AddModuleHold(ModuleHold which) noexcept {
  try {
    MutexLock hold(g_lock);
    ++CountOf(which);
  } catch (...) {
  }
}

void ReleaseModuleHold(ModuleHold which) noexcept {
  try {
    MutexLock hold(g_lock);
    CountDown(&CountOf(which));
  } catch (...) {
  }
}

bool ReleaseLibraryWhenUnused() noexcept {
  try {
    MutexLock hold(g_lock);
    if (g_holds.effects != 0 || g_holds.serverLocks != 0 || g_holds.factoryReferences != 0) {
      return false;
    }
    g_library.reset();
    return true;
  } catch (...) {
    return false;
  }
}

HMODULE EffectModule() noexcept { return g_module; }
void SetEffectModule(HMODULE module) noexcept { g_module = module; }

}  // namespace vxa::mf
