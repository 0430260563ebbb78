/*
 * Counts this process's handles and threads by walking system-wide lists and keeping the entries
 * that carry its own process id. Handles come from ntdll's handle table, threads from a toolhelp
 * snapshot. A query that fails leaves its count at 0.
 */
#include <windows.h>
// tlhelp32.h needs windows.h first.
#include <tlhelp32.h>

#include <cstdint>
#include <vector>

#include "tests/faults/ResourceCount.h"

namespace vxa::testing {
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
struct HandleTable {
  ULONG count;
  // The first of |count| entries lying one after another in the buffer, so indexes run past 1.
  HandleEntry entries[1];
};
using QuerySystemInformation = LONG(WINAPI*)(ULONG, void*, ULONG, ULONG*);
constexpr ULONG kSystemHandleInformation = 16;
constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);

size_t CountOwnHandles() {
  auto query = reinterpret_cast<QuerySystemInformation>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
  if (query == nullptr) return 0;
  std::vector<uint8_t> buffer(1 << 20);
  ULONG needed = 0;
  LONG status = 0;
  while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                         &needed)) == kInfoLengthMismatch) {
    // The table changes size as processes run, so the buffer doubles, 1 MB, 2 MB, 4 MB, until a
    // call fits.
    buffer.resize(buffer.size() * 2);
  }
  if (status != 0) return 0;
  const auto* table = reinterpret_cast<const HandleTable*>(buffer.data());
  size_t own = 0;
  for (ULONG i = 0; i < table->count; ++i) {
    if (table->entries[i].processId == GetCurrentProcessId()) ++own;
  }
  return own;
}

}  // namespace

ResourceCount CountResources() {
  ResourceCount count;
  count.handles = CountOwnHandles();
  // Takes in the threads of every process: the id argument does not narrow a thread snapshot.
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return count;
  THREADENTRY32 entry{};
  // Thread32First fails unless dwSize is set beforehand.
  entry.dwSize = sizeof entry;
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == GetCurrentProcessId()) ++count.threads;
  }
  CloseHandle(snapshot);
  return count;
}

}  // namespace vxa::testing
