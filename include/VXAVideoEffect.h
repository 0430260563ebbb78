// VXAVideoEffect.dll, the Media Foundation video effect, for the hosts that
// create it by class: after <initguid.h> in one file of the host, this defines
// the identifier; elsewhere it declares it.
//
//   IMFTransform* effect = nullptr;
//   CoCreateInstance(CLSID_VXAVideoEffect, nullptr, CLSCTX_INPROC_SERVER,
//                    IID_PPV_ARGS(&effect));
#ifndef VXAVIDEOEFFECT_H_
#define VXAVIDEOEFFECT_H_

#include <windows.h>
// guiddef.h's DEFINE_GUID needs windows.h first.
#include <guiddef.h>

// {1EB18CDD-ACF1-4D86-89E1-3EE4B4A8FFB8}
DEFINE_GUID(CLSID_VXAVideoEffect, 0x1eb18cdd, 0xacf1, 0x4d86, 0x89, 0xe1, 0x3e, 0xe4, 0xb4, 0xa8,
            0xff, 0xb8);

#endif  // VXAVIDEOEFFECT_H_
