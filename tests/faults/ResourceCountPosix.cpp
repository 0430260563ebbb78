/*
 * Counts the process's own threads and open descriptors by listing its folders under /proc, one
 * entry for each; a folder that cannot be read throws.
 */
#include <filesystem>
#include <iterator>

#include "tests/faults/ResourceCount.h"

namespace vxa::testing {

ResourceCount CountResources() {
  namespace fs = std::filesystem;
  auto entries = [](const char* folder) {
    return static_cast<size_t>(
        std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
  };
  ResourceCount count;
  count.threads = entries("/proc/self/task");
  count.handles = entries("/proc/self/fd") - 1;  // Less the one listing the folder.
  return count;
}

}  // namespace vxa::testing
