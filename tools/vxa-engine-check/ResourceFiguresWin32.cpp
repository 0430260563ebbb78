// Measures this process's handles, threads and private memory on Windows. The handle and thread
// figures come from system-wide lists that are filtered by process id. A figure that cannot be
// obtained stays 0, so 0 may also mean that the query failed.
#define PSAPI_VERSION 2
#include <windows.h>
// After windows.h.
#include <psapi.h>
#include <tlhelp32.h>

#include <vector>

#include "tools/vxa-engine-check/ResourceFigures.h"

namespace vxa::enginecheck {
namespace {

// The system-wide handle table (information class 16), which Wine keeps
// exact; its GetProcessHandleCount always says 0.
struct HandleEntry {
  ULONG processId;
  BYTE objectType;
  BYTE flags;
  USHORT handle;
  void* object;
  ACCESS_MASK access;
};
// The head of a variable-length reply: |count| entries follow, though the array is declared with
// one.
struct HandleTable {
  ULONG count;
  HandleEntry entries[1];
};

int64_t OwnHandles() {
  using Query = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
  const auto query = reinterpret_cast<Query>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return 0;
  // 1 MiB to begin with; 64-bit elements keep the buffer aligned for the pointers inside the
  // entries.
  std::vector<uint64_t> buffer(1 << 17);
  LONG status = 0;
  ULONG needed = 0;
  // The table's size is not known beforehand and may grow between calls, so the buffer doubles for
  // as long as this status comes back. Any other nonzero status ends in a count of 0.
  while ((status = query(16, buffer.data(), static_cast<ULONG>(buffer.size() * 8), &needed)) ==
         static_cast<LONG>(0xC0000004)) {
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return 0;
  const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
  int64_t own = 0;
  for (ULONG i = 0; i < table->count; ++i) own += table->entries[i].processId == GetCurrentProcessId();
  return own;
}

int64_t OwnThreads() {
  // A thread snapshot covers the whole system whatever process id is passed, which is why the loop
  // compares owners.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 0;
  THREADENTRY32 entry{};
  // Thread32First fails unless the size is set beforehand.
  entry.dwSize = sizeof entry;
  int64_t threads = 0;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    threads += entry.th32OwnerProcessID == GetCurrentProcessId();
  }
  CloseHandle(snapshot);
  return threads;
}

}  // namespace

ResourceFigures MeasureResources() {
  ResourceFigures figures;
  figures.handles = OwnHandles();
  figures.threads = OwnThreads();
  PROCESS_MEMORY_COUNTERS_EX memory{};
  memory.cb = sizeof memory;
  if (K32GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&memory),
                              sizeof memory)) {
    // Wine fills in only the page file figure; Windows gives both the same.
    figures.memoryBytes = static_cast<int64_t>(
        memory.PrivateUsage > memory.PagefileUsage ? memory.PrivateUsage : memory.PagefileUsage);
  }
  return figures;
}

const char* HandleWord() { return "handles"; }

}  // namespace vxa::enginecheck
