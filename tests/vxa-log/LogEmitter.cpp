// Writes debug output the way a host process would. Prints its process id
// first, so the caller can match the lines.
//   log_emitter              one line of its own, then the library's lines
//                            from a solution object made in a folder
//                            without engines, then "log emitter done"
//   log_emitter --lines N    N lines with the library's prefix, numbered
//   log_emitter --line TAG   one such line, "line TAG"
//   log_emitter --leave-ready-event S
//                            holds the ready event of the debug output
//                            protocol for S seconds without serving it, as
//                            the writers still waiting on a viewer that was
//                            killed do
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "VXASolution.h"

int main(int argc, char** argv) {
  std::printf("%lu\n", GetCurrentProcessId());
  std::fflush(stdout);
  if (argc == 3 && std::strcmp(argv[1], "--lines") == 0) {
    const long count = std::strtol(argv[2], nullptr, 10);
    char line[64];
    for (long i = 0; i < count; ++i) {
      std::snprintf(line, sizeof(line), "[VXASolution] line %ld", i);
      OutputDebugStringA(line);
    }
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--line") == 0) {
    const std::string line = std::string("[VXASolution] line ") + argv[2];
    OutputDebugStringA(line.c_str());
    return 0;
  }
  if (argc == 3 && std::strcmp(argv[1], "--leave-ready-event") == 0) {
    HANDLE ready = OpenEventW(SYNCHRONIZE, FALSE, L"DBWIN_BUFFER_READY");
    if (ready == nullptr) ready = CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY");
    std::printf("holding\n");
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::strtol(argv[2], nullptr, 10)) * 1000);
    CloseHandle(ready);
    return 0;
  }
  OutputDebugStringA("log emitter: a line of the host's own");
  IVXA_Solution* solution = createSolution();
  deleteSolution(solution);
  // Has the library's prefix, so the viewer shows it: the caller waits for it.
  OutputDebugStringA("[VXASolution] log emitter done");
  return 0;
}
