// The in-process COM server: the entry routine, the class factory of the one
// class, and the two exports COM asks when it loads and before it unloads
// the DLL. Registration is in Registration.cpp.
#include <windows.h>
// unknwn.h needs windows.h first.
#include <unknwn.h>

#include "integrations/mediafoundation/EffectGuids.h"
#include "integrations/mediafoundation/ModuleLifetime.h"
#include "integrations/mediafoundation/VideoEffect.h"
#include "platform/Platform.h"

namespace vxa::mf {
namespace {

// Lives as long as the DLL; its references keep the DLL loaded, as COM
// asks of a class factory.
class ClassFactory final : public IClassFactory {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override {
    AddModuleHold(ModuleHold::kFactoryReference);
    return 2;
  }
  STDMETHODIMP_(ULONG) Release() override {
    ReleaseModuleHold(ModuleHold::kFactoryReference);
    return 1;
  }
  STDMETHODIMP CreateInstance(IUnknown* outer, REFIID iid, void** object) override {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    if (outer != nullptr) return CLASS_E_NOAGGREGATION;
    return VideoEffect::Create(iid, object);
  }
  STDMETHODIMP LockServer(BOOL lock) override {
    if (lock) {
      AddModuleHold(ModuleHold::kServerLock);
    } else {
      ReleaseModuleHold(ModuleHold::kServerLock);
    }
    return S_OK;
  }
};

ClassFactory g_factory;

}  // namespace

}  // namespace vxa::mf

// The loader lock is held here: nothing but the module handle.
extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID /*reserved*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    vxa::mf::SetEffectModule(instance);
    vxa::platform::SetOwnModule(instance);  // Where the effect finds the library.
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

STDAPI DllGetClassObject(REFCLSID clsid, REFIID iid, void** object) {
  if (object == nullptr) return E_POINTER;
  *object = nullptr;
  if (clsid != CLSID_VXAVideoEffect) return CLASS_E_CLASSNOTAVAILABLE;
  return vxa::mf::g_factory.QueryInterface(iid, object);
}

// COM unloads the DLL after an S_OK; the library goes first.
STDAPI DllCanUnloadNow() { return vxa::mf::ReleaseLibraryWhenUnused() ? S_OK : S_FALSE; }
