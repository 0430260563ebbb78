// Loading and freeing one of our DLLs again and again must give its memory
// back: hosts make and delete objects, and with them load and free the
// engines, for as long as they run.
#include <windows.h>
// psapi.h needs windows.h first.
#include <gtest/gtest.h>
#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "VXASolution.h"

namespace vxa::testing {
namespace {

// The process's committed private memory. Windows gives the same figure as
// PrivateUsage and PagefileUsage; Wine fills in only the second.
uint64_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS counters{};
  counters.cb = sizeof counters;
  K32GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters);
  return counters.PagefileUsage;
}

// Private bytes gained over |cycles| loads and frees of |path|, after a few
// cycles that let the heap settle.
int64_t GrowthOverCycles(const std::string& path, int cycles) {
  auto cycle = [&path] {
    HMODULE module = LoadLibraryExA(
        path.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
    EXPECT_NE(module, nullptr) << path << ": " << GetLastError();
    if (module != nullptr) FreeLibrary(module);
  };
  for (int i = 0; i < 20; ++i) cycle();
  const uint64_t before = PrivateBytes();
  for (int i = 0; i < cycles; ++i) cycle();
  return static_cast<int64_t>(PrivateBytes()) - static_cast<int64_t>(before);
}

TEST(LoadCycleMemoryTest, OurDllsGiveBackTheirMemoryWhenFreed) {
  constexpr int kCycles = 500;
  // The static C++ runtime's exception pool, lost at every unload, came to
  // 4 KB or more a cycle; what stays is the heap's own rounding.
  constexpr int64_t kAllowedGrowth = int64_t{256} * 1024;
  // Every host has the system's registry DLL loaded already. Loaded and
  // freed with ours, Wine itself loses a few hundred bytes each time.
  HMODULE registryDll = LoadLibraryW(L"advapi32.dll");
  ASSERT_NE(registryDll, nullptr);
  const char* const dlls[] = {
    VXA_SOLUTION_DLL,
    VXA_FULL_ORVEX_DLL,
    VXA_FULL_BREVANE_DLL,
#if defined(VXA_SAMPLE_DLLS)
    VXA_SAMPLE_DLLS
#endif
  };
  for (const char* path : dlls) {
    const int64_t growth = GrowthOverCycles(path, kCycles);
    EXPECT_LT(growth, kAllowedGrowth) << path << ": " << growth / kCycles << " bytes a cycle";
    std::printf("%s: %lld bytes over %d cycles\n", path, static_cast<long long>(growth), kCycles);
  }
  FreeLibrary(registryDll);
}

// The lowest thread-local slot free now: a slot kept by every cycle shows as
// this rising.
DWORD LowestFreeThreadSlot() {
  const DWORD slot = TlsAlloc();
  TlsFree(slot);
  return slot;
}

HMODULE LoadSolution() {
  HMODULE module =
      LoadLibraryExA(VXA_DEMO_SOLUTION_DLL, nullptr,
                     LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_DEFAULT_DIRS);
  EXPECT_NE(module, nullptr) << VXA_DEMO_SOLUTION_DLL << ": " << GetLastError();
  return module;
}

// Objects that run: each starts the library's watcher thread and the
// background sample's picture thread, and the library loads and frees the
// sample engines with each. Threads of the C++ runtime take a thread-local
// slot and records in the DLL that starts them; a DLL unloaded after use lost
// both every time (about 1.3 KB, and after some 1,080 loads the last slot,
// when the runtime aborts the process). The library is kept loaded, or loaded
// and freed with each object as COM does with the Media Foundation effect's.
TEST(LoadCycleMemoryTest, ObjectsWithTheSampleEnginesGiveBackMemoryAndThreadSlots) {
  // As above: loaded and freed with the library, the registry DLL alone would
  // cost Wine a few hundred bytes each time.
  HMODULE registryDll = LoadLibraryW(L"advapi32.dll");
  ASSERT_NE(registryDll, nullptr);
  for (const bool loadEachTime : {false, true}) {
    SCOPED_TRACE(loadEachTime ? "the library loaded with each object" : "the library loaded once");
    HMODULE kept = loadEachTime ? nullptr : LoadSolution();
    auto cycle = [&] {
      HMODULE library = loadEachTime ? LoadSolution() : kept;
      if (library == nullptr) return;
      auto create = reinterpret_cast<decltype(&createSolution)>(
          reinterpret_cast<void*>(GetProcAddress(library, "createSolution")));
      auto destroy = reinterpret_cast<decltype(&deleteSolution)>(
          reinterpret_cast<void*>(GetProcAddress(library, "deleteSolution")));
      ASSERT_TRUE(create != nullptr && destroy != nullptr);
      IVXA_Solution* solution = create();
      ASSERT_NE(solution, nullptr);
      solution->SetFormat(640, 480, 640, kVxaFourccNv12);
      destroy(solution);
      if (loadEachTime) FreeLibrary(library);
    };
    for (int i = 0; i < 20; ++i) cycle();
    constexpr int kCycles = 300;
    const DWORD slotBefore = LowestFreeThreadSlot();
    // The least of two runs: a heap that takes a new region in one step
    // grows once, where a kilobyte kept an object grows in both.
    int64_t growth = INT64_MAX;
    for (int run = 0; run < 2 && !::testing::Test::HasFatalFailure(); ++run) {
      const uint64_t before = PrivateBytes();
      for (int i = 0; i < kCycles && !::testing::Test::HasFatalFailure(); ++i) cycle();
      growth =
          std::min(growth, static_cast<int64_t>(PrivateBytes()) - static_cast<int64_t>(before));
    }
    std::printf("%s: %lld bytes over %d objects, lowest free thread slot %lu -> %lu\n",
                loadEachTime ? "loaded with each object" : "loaded once",
                static_cast<long long>(growth), kCycles, slotBefore, LowestFreeThreadSlot());
    EXPECT_LE(LowestFreeThreadSlot(), slotBefore + 2);
    // A kilobyte kept an object would be 300 KB.
    EXPECT_LT(growth, 100 * 1024) << growth / kCycles << " bytes an object";
    if (kept != nullptr) FreeLibrary(kept);
  }
  FreeLibrary(registryDll);
}

}  // namespace
}  // namespace vxa::testing
