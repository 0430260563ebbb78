// The library's entry routine records its own module handle and nothing else:
// the loader lock is held here, so no library is loaded and no thread started.
#include <windows.h>

#include "platform/Platform.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  vxa::platform::SetOwnModule(instance);
  return TRUE;
}
