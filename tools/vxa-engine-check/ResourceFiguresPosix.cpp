#include <malloc.h>

#include <filesystem>
#include <system_error>

#include "tools/vxa-engine-check/ResourceFigures.h"

namespace vxa::enginecheck {
namespace {

int64_t EntriesIn(const char* folder) {
  int64_t entries = 0;
  std::error_code error;
  for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    ++entries;
  }
  return entries;
}

}  // namespace

ResourceFigures MeasureResources() {
  ResourceFigures figures;
  // Allocated bytes, untouched ones included: a leak need not be written to.
  const struct mallinfo2 heap = mallinfo2();
  figures.memoryBytes = static_cast<int64_t>(heap.uordblks + heap.hblkhd);
  figures.handles = EntriesIn("/proc/self/fd") - 1;  // Less the one listing the folder.
  figures.threads = EntriesIn("/proc/self/task");
  return figures;
}

const char* HandleWord() { return "descriptors"; }

}  // namespace vxa::enginecheck
