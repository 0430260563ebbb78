// An engine built as a vendor's MSVC build is, without the C runtime: clang
// in MSVC mode, linked with lld-link against kernel32 only. Its "throw" is
// what MSVC's _CxxThrowException does: RaiseException(0xE06D7363) with the
// object, its type description and the image base. Built as Orvex with
// VXA_MSVC_FRAMING, as Brevane otherwise. The tables are laid out by hand, as
// any compiler lays out a class with plain virtuals.
//
// No runtime, so: no exceptions, no library calls, static storage only.
#include <cstdint>

#include "VXASolution.h"
#include "engines/PixelRect.h"
#include "tests/engines/MsvcEngineControl.h"

extern "C" {
__declspec(dllimport) void __stdcall RaiseException(unsigned long code, unsigned long flags,
                                                    unsigned long count,
                                                    const uintptr_t* arguments);
extern char __ImageBase;  // Given by the linker: where this image starts.
}

#define VXA_MSVC_EXPORT extern "C" __declspec(dllexport)

namespace {

using vxa::PixelRect;
using namespace vxa::testing;

uint32_t g_raising = 0;
uint32_t g_faulting = 0;
uint32_t g_callCounts[32] = {};
uint32_t g_objectsDestroyed = 0;

// What MSVC's throw hands over: an object and the description of its type,
// whose fields are offsets from the image base.
struct ThrownObject {
  uint32_t call;
};
struct ThrowInfo {
  uint32_t attributes;
  int32_t destructor;
  int32_t forwardCompatibility;
  int32_t catchableTypes;
};
ThrownObject g_thrown = {};
ThrowInfo g_throwInfo = {};

void DestroyThrownObject(ThrownObject*) { ++g_objectsDestroyed; }

int32_t OffsetInImage(const void* address) {
  return static_cast<int32_t>(reinterpret_cast<uintptr_t>(address) -
                              reinterpret_cast<uintptr_t>(&__ImageBase));
}

uint32_t BitIndex(uint32_t bit) {
  uint32_t index = 0;
  while ((bit >> index) != 1u) ++index;
  return index;
}

// Every call comes here first.
void Enter(uint32_t call) {
  ++g_callCounts[BitIndex(call)];
  if ((g_faulting & call) != 0) {
    volatile uint32_t* nowhere = nullptr;
    *nowhere = call;
  }
  if ((g_raising & call) != 0) {
    constexpr unsigned long kMsvcCppException = 0xE06D7363;
    constexpr unsigned long kNoncontinuable = 1;
    g_thrown.call = call;
    g_throwInfo.destructor = OffsetInImage(reinterpret_cast<const void*>(&DestroyThrownObject));
    const uintptr_t arguments[4] = {0x19930520, reinterpret_cast<uintptr_t>(&g_thrown),
                                    reinterpret_cast<uintptr_t>(&g_throwInfo),
                                    reinterpret_cast<uintptr_t>(&__ImageBase)};
    RaiseException(kMsvcCppException, kNoncontinuable, 4, arguments);
  }
}

#if defined(VXA_MSVC_FRAMING)

struct Engine;
struct Table {
  void (*reserved0)(Engine*);
  int32_t (*start)(Engine*, uint32_t width, uint32_t height);
  int32_t (*stop)(Engine*);
  int32_t (*process)(Engine*, PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                     PixelRect* faces);
};
struct Engine {
  const Table* table;
  uint32_t width;
  uint32_t height;
};

void Reserved0(Engine*) {}
int32_t Start(Engine* self, uint32_t width, uint32_t height) {
  Enter(kMsvcStart);
  self->width = width;
  self->height = height;
  return 0;
}
int32_t Stop(Engine*) {
  Enter(kMsvcStop);
  return 0;
}
int32_t Process(Engine* self, PixelRect* crop, void*, void*, uint32_t, PixelRect*) {
  Enter(kMsvcProcess);
  *crop = PixelRect{0, 0, static_cast<int32_t>(self->width) - 1,
                    static_cast<int32_t>(self->height) - 1};
  return 0;
}
const Table kTable = {&Reserved0, &Start, &Stop, &Process};
#define VXA_CREATE_ENTRY qelOrvex_initialize
#define VXA_DESTROY_ENTRY qelOrvex_destroy

#else

struct Engine;
struct Table {
  void (*reserved0)(Engine*);
  int32_t (*start)(Engine*, uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc,
                   uint64_t frameBytes);
  int32_t (*stop)(Engine*);
  int32_t (*process)(Engine*, void* src, void* dst, FrameMetadata* meta);
  void (*reserved4)(Engine*);
  int32_t (*setBackground)(Engine*, uint32_t mode, const void* data, uint32_t size);
};
struct Engine {
  const Table* table;
};

void Reserved(Engine*) {}
int32_t Start(Engine*, uint32_t, uint32_t, uint32_t, uint32_t, uint64_t) {
  Enter(kMsvcStart);
  return 0;
}
int32_t Stop(Engine*) {
  Enter(kMsvcStop);
  return 0;
}
int32_t Process(Engine*, void*, void*, FrameMetadata*) {
  Enter(kMsvcProcess);
  return 0;
}
int32_t SetBackground(Engine*, uint32_t, const void*, uint32_t) {
  Enter(kMsvcSetBackground);
  return 0;
}
const Table kTable = {&Reserved, &Start, &Stop, &Process, &Reserved, &SetBackground};
#define VXA_CREATE_ENTRY qelBrevaneWrapper_initialize
#define VXA_DESTROY_ENTRY qelBrevaneWrapper_destroy

#endif

// Objects come from static storage: there is no heap without a runtime.
Engine g_engines[64];
uint32_t g_enginesMade = 0;

}  // namespace

VXA_MSVC_EXPORT void* VXA_CREATE_ENTRY() {
  Enter(kMsvcCreate);
  Engine* engine = &g_engines[g_enginesMade++ % 64];
  engine->table = &kTable;
  return engine;
}

VXA_MSVC_EXPORT void VXA_DESTROY_ENTRY(void*) { Enter(kMsvcDestroy); }

VXA_MSVC_EXPORT void vxaMsvcEngineMisbehave(uint32_t raising, uint32_t faulting) {
  g_raising = raising;
  g_faulting = faulting;
}

VXA_MSVC_EXPORT uint32_t vxaMsvcEngineCallCount(uint32_t call) {
  return g_callCounts[BitIndex(call)];
}

VXA_MSVC_EXPORT uint32_t vxaMsvcEngineObjectsDestroyed() { return g_objectsDestroyed; }
