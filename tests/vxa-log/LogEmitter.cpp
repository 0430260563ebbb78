// Writes debug output the way a host process would: one line of its own and
// then the library's lines, from a solution object made in a folder without
// engines. Prints its process id first, so the caller can match the lines.
#include <windows.h>

#include <cstdio>

#include "VXASolution.h"

int main() {
  std::printf("%lu\n", GetCurrentProcessId());
  std::fflush(stdout);
  OutputDebugStringA("log emitter: a line of the host's own");
  IVXA_Solution* solution = createSolution();
  deleteSolution(solution);
  // Has the library's prefix, so the viewer shows it: the caller waits for it.
  OutputDebugStringA("[VXASolution] log emitter done");
  return 0;
}
