// Never ends: its main thread and a second thread each wait on an event
// nobody sets, in functions of their own whose names the dump must show.
// With a number of seconds it is a bystander instead: it waits that long
// alongside a dump of another program, then ends with 0.
//   never_ending_program [seconds]
#include <windows.h>

#include <cstdio>
#include <cstdlib>

namespace {

HANDLE g_never = nullptr;

// Each wait stays in a frame of its own name: not inlined, and the loop
// keeps the wait from becoming a tail call.
__attribute__((noinline)) DWORD WINAPI SecondThreadWaitsForever(LPVOID) {
  while (WaitForSingleObject(g_never, INFINITE) != WAIT_OBJECT_0) {
  }
  return 0;
}

__attribute__((noinline)) void MainThreadWaitsForever() {
  while (WaitForSingleObject(g_never, INFINITE) != WAIT_OBJECT_0) {
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1) {
    Sleep(static_cast<DWORD>(std::atoi(argv[1])) * 1000);
    std::printf("bystander ended after %s s\n", argv[1]);
    return 0;
  }
  g_never = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  HANDLE second = CreateThread(nullptr, 0, SecondThreadWaitsForever, nullptr, 0, nullptr);
  if (g_never == nullptr || second == nullptr) return 1;
  std::printf("waiting forever\n");
  std::fflush(stdout);
  MainThreadWaitsForever();
  return 0;
}
