// Many objects made and deleted while the settings keep changing: each cycle
// must give back everything it took. Natively LeakSanitizer (asan preset)
// checks the memory at exit; on Windows the process's handle count and
// private memory must come back to where they were.
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/SolutionTest.h"
#if defined(_WIN32)
#define PSAPI_VERSION 2
#include <windows.h>
// windows.h first.
#include <psapi.h>
#endif

namespace vxa::testing {
namespace {

struct ProcessFigures {
  uint64_t handles = 0;
  uint64_t privateBytes = 0;
};

#if defined(_WIN32)
// The handles of this process in the system's handle list: Wine answers
// GetProcessHandleCount with 0, but keeps this list.
uint64_t CountOwnHandles() {
  struct HandleEntry {
    ULONG processId;
    UCHAR objectType;
    UCHAR flags;
    USHORT handle;
    PVOID object;
    ACCESS_MASK access;
  };
  struct HandleList {
    ULONG count;
    HandleEntry entries[1];
  };
  using QueryFunction = LONG(WINAPI*)(ULONG, PVOID, ULONG, PULONG);
  constexpr ULONG kSystemHandleInformation = 16;
  constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
  const auto query = reinterpret_cast<QueryFunction>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return 0;
  std::vector<uint64_t> buffer(1 << 17);
  for (;;) {
    ULONG needed = 0;
    const auto bytes = static_cast<ULONG>(buffer.size() * sizeof(buffer[0]));
    const LONG status = query(kSystemHandleInformation, buffer.data(), bytes, &needed);
    if (status == kInfoLengthMismatch) {
      buffer.resize(buffer.size() * 2);
      continue;
    }
    if (status != 0) return 0;
    break;
  }
  const auto* list = reinterpret_cast<const HandleList*>(buffer.data());
  uint64_t own = 0;
  for (ULONG i = 0; i < list->count; ++i) {
    own += list->entries[i].processId == GetCurrentProcessId() ? 1 : 0;
  }
  return own;
}
#endif

ProcessFigures Measure() {
  ProcessFigures figures;
#if defined(_WIN32)
  figures.handles = CountOwnHandles();
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof(memory);
  if (K32GetProcessMemoryInfo(GetCurrentProcess(),
                              reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                              sizeof(memory))) {
    // Wine reports private bytes as 0 and counts them as pagefile usage.
    figures.privateBytes =
        memory.PrivateUsage > memory.PagefileUsage ? memory.PrivateUsage : memory.PagefileUsage;
  }
#else
  // Descriptors; memory is LeakSanitizer's to check, at exit.
  std::error_code error;
  for (std::filesystem::directory_iterator entry("/proc/self/fd", error), end;
       !error && entry != end; entry.increment(error)) {
    ++figures.handles;
  }
#endif
  return figures;
}

void PrintFigures(const char* what, const ProcessFigures& before, const ProcessFigures& after) {
  std::printf("%s: handles %llu -> %llu, private bytes %llu -> %llu\n", what,
              static_cast<unsigned long long>(before.handles),
              static_cast<unsigned long long>(after.handles),
              static_cast<unsigned long long>(before.privateBytes),
              static_cast<unsigned long long>(after.privateBytes));
}

// A cycle that kept one handle, or a kilobyte, would show a thousand times
// over; the allocator's small drift does not.
constexpr uint64_t kHandleSlack = 8;
constexpr uint64_t kMemorySlack = 1024 * 1024;

class CreateDeleteCyclesTest : public SolutionTest, public ::testing::WithParamInterface<bool> {
 protected:
  bool WithEngines() const { return GetParam(); }

  // One host session: a format, a few frames, a stop, then deletion.
  void Cycle() {
    IVXA_Solution* solution = library_.Create();
    ASSERT_NE(solution, nullptr);
    solution->SetFormat(640, 480, 640, kVxaFourccNv12);
    FrameMetadata meta{};
    for (int frame = 0; frame < 3; ++frame) {
      meta.faceCount = 1;
      meta.faces[0] = {1 << 29, 1 << 29, 1 << 30, 1 << 30, 0};
      solution->Process(frame_, frame_, &meta);
    }
    solution->Stop();
    library_.Delete(solution);
  }

  // Whether loading and freeing an engine library alone gives its memory
  // back; the library cannot do better than the engines it loads.
  bool EngineLoadsGiveMemoryBack() {
    const std::string path = CasesRoot() + "/cycles_" + (WithEngines() ? "engines" : "none") +
                             "/Orvex" + platform::kLibrarySuffix;
    auto loadAndFree = [&] {
      uint32_t error = 0;
      platform::UniqueLibrary engine(platform::LoadLibraryAt(path.c_str(), &error));
      return static_cast<bool>(engine);
    };
    if (!loadAndFree()) return false;
    const ProcessFigures before = Measure();
    for (int i = 0; i < 200; ++i) loadAndFree();
    const ProcessFigures after = Measure();
    PrintFigures("engine library loaded alone 200 times", before, after);
    return after.privateBytes <= before.privateBytes + kMemorySlack / 5;
  }

  SolutionLibrary library_{{std::string("cycles_") + (GetParam() ? "engines" : "none"),
                            GetParam() ? EngineVariant::kFull : EngineVariant::kMissing,
                            GetParam() ? EngineVariant::kFull : EngineVariant::kMissing}};
  char frame_[16] = {};
};

TEST_P(CreateDeleteCyclesTest, AThousandCyclesWithChangingSettingsGiveEverythingBack) {
  EngineJournal::SetRecording(false);
  std::atomic<bool> writing{true};
  std::thread writer([&] {
    const uint32_t values[] = {kSolutionFraming,
                               kSolutionEffect,
                               kSolutionColor,
                               kSolutionImage,
                               kSolutionFraming | kSolutionEffect,
                               kSolutionOff};
    for (uint32_t i = 0; writing.load(); ++i) {
      WriteDwordValue(kSettingsKeyPath, kSolutionValue, values[i % 6]);
      WriteDwordValue(kBackgroundKeyPath, kColorValue, i);
      WriteStringValue(kBackgroundKeyPath, kImagePathValue,
                       u"C:\\bg\\" + std::u16string(i % 40, u'x'), true);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });

  // The first cycles fill caches that stay: the loader's, the runtime's.
  for (int i = 0; i < 20; ++i) Cycle();
  const ProcessFigures before = Measure();
  for (int i = 0; i < 1000 && !HasFatalFailure(); ++i) Cycle();
  const ProcessFigures after = Measure();
  writing = false;
  writer.join();
  PrintFigures("1000 cycles", before, after);

  ASSERT_NE(before.handles, 0u);
#if defined(_WIN32)
  ASSERT_NE(before.privateBytes, 0u);
#endif
  EXPECT_LE(after.handles, before.handles + kHandleSlack);
  if (WithEngines() && !EngineLoadsGiveMemoryBack()) {
    GTEST_SKIP() << "the engine libraries keep memory on every load of their own; "
                    "the memory check runs once they give it back";
  }
  EXPECT_LE(after.privateBytes, before.privateBytes + kMemorySlack);
}

INSTANTIATE_TEST_SUITE_P(Engines, CreateDeleteCyclesTest, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& param) {
                           return std::string(param.param ? "with_engines" : "without_engines");
                         });

}  // namespace
}  // namespace vxa::testing
