// A host built the way an MSVC host is, without the C runtime: it links
// against the MSVC import library VXASolution.lib, so the loader binds it to
// VXASolution.dll in its own folder at start, and drives two objects through
// the MSVC virtual table, releasing one with deleteSolution and the other with
// delete (the destructor slot with its "free the storage" flag, run inside
// the library).
//
// No C runtime, so: no exceptions, no RTTI, no library calls; buffers are
// static so that no memset is needed; the process ends through ExitProcess.
#include "VXASolution.h"
#include "tests/abi/NoRuntimeConsole.h"

namespace {

constexpr uint32_t kWidth = 64;
constexpr uint32_t kHeight = 48;

uint8_t g_source[kWidth * kHeight * 3 / 2];
uint8_t g_destination[sizeof(g_source)];
FrameMetadata g_metadata;

[[noreturn]] void Fail(const char* what, unsigned int code) { ::Fail("msvc host", what, code); }

void Drive(IVXA_Solution* solution) {
  if (solution->SetFormat(kWidth, kHeight, kWidth, kVxaFourccNv12) != 0) {
    Fail("SetFormat did not return 0", 5);
  }
  if (solution->Process(g_source, g_destination, &g_metadata) != 0) {
    Fail("Process did not return 0", 6);
  }
  solution->Stop();
}

}  // namespace

// The library owns its objects' storage; the host's delete hands it back
// through the destructor slot and never frees it here.
void operator delete(void*, size_t) noexcept { Fail("the host's operator delete ran", 9); }
void operator delete(void*) noexcept { Fail("the host's operator delete ran", 9); }

extern "C" void mainCRTStartup() {
  IVXA_Solution* released = createSolution();
  IVXA_Solution* deleted = createSolution();
  if (released == nullptr || deleted == nullptr) Fail("createSolution returned null", 4);
  Drive(released);
  Drive(deleted);
  deleteSolution(released);
  delete deleted;
  deleteSolution(nullptr);

  Print("msvc host: two objects driven, one released by deleteSolution, one by delete\n");
  ExitProcess(0);
}
