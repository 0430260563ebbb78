// Loading and freeing one of our DLLs again and again must give its memory
// back: hosts make and delete objects, and with them load and free the
// engines, for as long as they run.
#include <windows.h>
// psapi.h needs windows.h first.
#include <gtest/gtest.h>
#include <psapi.h>

#include <cstdint>
#include <cstdio>
#include <string>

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
  constexpr int64_t kAllowedGrowth = 256 * 1024;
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

}  // namespace
}  // namespace vxa::testing
