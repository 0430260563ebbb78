// DllRegisterServer and DllUnregisterServer: the class under
// HKEY_CLASSES_ROOT\CLSID, and the effect in Media Foundation's list of video
// effects with the types it takes and gives. regsvr32 calls both.
#include <windows.h>
// The Media Foundation headers need windows.h first.
#include <mfapi.h>
#include <mftransform.h>

#include <string>

#include "integrations/mediafoundation/ComGuard.h"
#include "integrations/mediafoundation/EffectGuids.h"
#include "integrations/mediafoundation/EffectLog.h"
#include "integrations/mediafoundation/ModuleLifetime.h"
#include "toolkit/system/ModuleFolder.h"

namespace vxa::mf {
namespace {

// Both registration and removal build the key from here, so they name the same one. The braced
// GUID takes 38 characters and its terminator one more, which fits in 40.
std::wstring ClassKeyPath() {
  wchar_t text[40] = {};
  StringFromGUID2(CLSID_VXAVideoEffect, text, 40);
  return std::wstring(L"CLSID\\") + text;
}

// The size is in bytes and counts the terminator, as REG_SZ data requires: "Both" is (4 + 1) * 2 =
// 10 bytes. A null name writes the key's default value.
LSTATUS WriteText(HKEY key, const wchar_t* name, const std::wstring& text) {
  return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

// HKCR\CLSID\{...} = friendly name; InprocServer32 = this file, with
// ThreadingModel Both: the effect takes its calls on any thread.
LSTATUS WriteClassKey(const std::wstring& modulePath) {
  HKEY classKey = nullptr;
  // Opens the key if it already exists, so registering again overwrites the old values.
  LSTATUS status = RegCreateKeyExW(HKEY_CLASSES_ROOT, ClassKeyPath().c_str(), 0, nullptr, 0,
                                   KEY_WRITE, nullptr, &classKey, nullptr);
  if (status != ERROR_SUCCESS) return status;
  HKEY serverKey = nullptr;
  status = WriteText(classKey, nullptr, kEffectFriendlyName);
  if (status == ERROR_SUCCESS) {
    status = RegCreateKeyExW(classKey, L"InprocServer32", 0, nullptr, 0, KEY_WRITE, nullptr,
                             &serverKey, nullptr);
  }
  if (status == ERROR_SUCCESS) status = WriteText(serverKey, nullptr, modulePath);
  if (status == ERROR_SUCCESS) status = WriteText(serverKey, L"ThreadingModel", L"Both");
  // Still null when an earlier step failed before the subkey was opened; classKey is open on every
  // path that gets here.
  if (serverKey != nullptr) RegCloseKey(serverKey);
  RegCloseKey(classKey);
  return status;
}

HRESULT RegisterTransform() {
  // One list serves as both inputs and outputs, since the effect gives out the type it takes in.
  MFT_REGISTER_TYPE_INFO types[] = {{MFMediaType_Video, MFVideoFormat_NV12},
                                    {MFMediaType_Video, MFVideoFormat_YUY2}};
  // A writable copy, because MFTRegister takes the name as a non-const pointer.
  std::wstring name = kEffectFriendlyName;
  return MFTRegister(CLSID_VXAVideoEffect, MFT_CATEGORY_VIDEO_EFFECT, name.data(), 0, 2, types, 2,
                     types, nullptr);
}

}  // namespace
}  // namespace vxa::mf

// Runs in order: find this DLL's path, write the class key with it, then list the transform. The
// first failure is logged and returned, and the later steps are skipped. The exception guard
// matters because the strings built here can throw, and nothing may be thrown across the DLL's
// boundary.
STDAPI DllRegisterServer() {
  return vxa::mf::GuardedComCall([] {
    vxa::platform::ErrorCode error = 0;
    const std::wstring path = vxa::tools::OwnModulePath(&error);
    if (path.empty()) {
      vxa::mf::LogEffectError("Cannot find the effect's own file: GetModuleFileNameW", error);
      return HRESULT_FROM_WIN32(error);
    }
    const LSTATUS status = vxa::mf::WriteClassKey(path);
    if (status != ERROR_SUCCESS) {
      vxa::mf::LogEffectError("Cannot register the effect's class: RegCreateKeyExW",
                              static_cast<unsigned long>(status));
      // Registry calls return plain Win32 codes, which would pass for success as an HRESULT;
      // access denied, 5, becomes 0x80070005.
      return HRESULT_FROM_WIN32(status);
    }
    const HRESULT result = vxa::mf::RegisterTransform();
    if (FAILED(result)) {
      vxa::mf::LogEffectError("Cannot register the effect: MFTRegister",
                              static_cast<unsigned long>(result));
    }
    return result;
  });
}

// Removes what DllRegisterServer wrote; what is not there is no error.
STDAPI DllUnregisterServer() {
  return vxa::mf::GuardedComCall([] {
    // Its result is not looked at, so an effect missing from the list does not keep the class key
    // from being removed.
    MFTUnregister(CLSID_VXAVideoEffect);
    // Deletes the subkeys too, which InprocServer32 makes necessary.
    const LSTATUS status = RegDeleteTreeW(HKEY_CLASSES_ROOT, vxa::mf::ClassKeyPath().c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) {
      vxa::mf::LogEffectError("Cannot remove the effect's class: RegDeleteTreeW",
                              static_cast<unsigned long>(status));
      return HRESULT_FROM_WIN32(status);
    }
    return S_OK;
  });
}
