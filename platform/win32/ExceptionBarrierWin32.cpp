// The Windows exception barrier: a frame written in assembly whose
// structured-exception handler stops MSVC's C++ exceptions, inside a
// catch (...) that stops GCC's.
//
// GCC has no __try, and GCC's catch (...) lets 0xE06D7363 pass: its handler
// only knows GCC's own codes. A frame with a language-specific handler of our
// own is the one way to stand in the search for a handler without a
// compiler's help. When the handler sees MSVC's code in the search pass it
// unwinds the stack back to its frame with RtlUnwindEx (the thrower's frames
// run their destructors on the way, as under MSVC's own __except) and the
// frame returns 0.
//
// GCC's exceptions (0x20474343) pass the handler and end in the catch (...)
// around the frame: only GCC's unwinder knows how to run GCC's cleanups on
// the way and to free its exception object.
#include <windows.h>

#include <cstdint>

#include "platform/ExceptionBarrier.h"

extern "C" {
// Calls function(context) and returns 1, or 0 when its handler stopped an
// MSVC C++ exception.
int vxaCallInsideBarrierFrame(vxa::platform::BarrierFunction function, void* context);
// The frame's epilogue: where an unwind to the frame resumes, with eax = 0.
extern char vxaBarrierFrameResume[];
EXCEPTION_DISPOSITION vxaBarrierFrameHandler(EXCEPTION_RECORD* record, void* establisherFrame,
                                             CONTEXT* context,
                                             DISPATCHER_CONTEXT* dispatch) noexcept;
}

// 40 bytes: the callee's 32-byte home area, and the stack 16-byte aligned at
// the call. The handler is asked in the search pass only (@except).
asm(R"(
    .text
    .p2align 4
    .globl vxaCallInsideBarrierFrame
    .def vxaCallInsideBarrierFrame; .scl 2; .type 32; .endef
    .seh_proc vxaCallInsideBarrierFrame
vxaCallInsideBarrierFrame:
    subq $40, %rsp
    .seh_stackalloc 40
    .seh_handler vxaBarrierFrameHandler, @except
    .seh_endprologue
    movq %rcx, %rax
    movq %rdx, %rcx
    callq *%rax
    movl $1, %eax
    .globl vxaBarrierFrameResume
vxaBarrierFrameResume:
    addq $40, %rsp
    retq
    .seh_endproc
)");

namespace {

constexpr DWORD kMsvcCppException = 0xE06D7363;  // 'msc' | 0xE0000000
constexpr DWORD kUnwindingFlags = EXCEPTION_UNWINDING | EXCEPTION_EXIT_UNWIND;

// MSVC's description of a thrown type on x64; the fields are offsets from
// the thrower's image base.
struct MsvcThrowInfo {
  uint32_t attributes;
  int32_t destructor;
  int32_t forwardCompatibility;
  int32_t catchableTypes;
};

// The exception record carries its addresses as integers.
template <typename Target>
Target* AddressFrom(ULONG_PTR value) {
  return reinterpret_cast<Target*>(value);  // NOLINT(performance-no-int-to-ptr)
}

// A catch in MSVC's runtime destroys the thrown object when its block ends;
// the barrier ends the exception, so it does the same, while the object
// still lies in the thrower's frame. A rethrow ("throw;") carries no type and
// leaves the object to its first catch.
void DestroyThrownObject(const EXCEPTION_RECORD& record) {
  if (record.NumberParameters < 4) return;
  const ULONG_PTR magic = record.ExceptionInformation[0];
  if (magic < 0x19930520 || magic > 0x19930522) return;
  const auto* info = AddressFrom<const MsvcThrowInfo>(record.ExceptionInformation[2]);
  void* object = AddressFrom<void>(record.ExceptionInformation[1]);
  if (info == nullptr || object == nullptr || info->destructor == 0) return;
  using Destructor = void(void* object);
  auto* const destroy = AddressFrom<Destructor>(record.ExceptionInformation[3] + info->destructor);
  destroy(object);
}

}  // namespace

extern "C" EXCEPTION_DISPOSITION vxaBarrierFrameHandler(EXCEPTION_RECORD* record,
                                                        void* establisherFrame, CONTEXT*,
                                                        DISPATCHER_CONTEXT* dispatch) noexcept {
  if ((record->ExceptionFlags & kUnwindingFlags) != 0 ||
      record->ExceptionCode != kMsvcCppException) {
    return ExceptionContinueSearch;
  }
  DestroyThrownObject(*record);
  RtlUnwindEx(establisherFrame, vxaBarrierFrameResume, record, nullptr, dispatch->ContextRecord,
              dispatch->HistoryTable);
  return ExceptionContinueSearch;  // Not reached: the unwind resumes in the frame.
}

namespace vxa::platform {

bool CallStoppingExceptions(BarrierFunction function, void* context) noexcept {
  try {
    return vxaCallInsideBarrierFrame(function, context) != 0;
  } catch (...) {
    return false;
  }
}

}  // namespace vxa::platform
