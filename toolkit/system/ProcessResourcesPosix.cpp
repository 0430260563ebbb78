#include <dirent.h>
#include <sys/resource.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "toolkit/system/ProcessResources.h"

namespace vxa::tools {
namespace {

// The numeric names in |folder|; |withoutListing| leaves out the descriptor
// that lists it, for /proc/self/fd.
std::vector<int> NumericEntries(const char* folder, bool withoutListing) {
  std::vector<int> numbers;
  DIR* listing = opendir(folder);
  if (listing == nullptr) return numbers;
  const int own = dirfd(listing);
  while (const dirent* entry = readdir(listing)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    const int number = std::atoi(entry->d_name);
    if (!withoutListing || number != own) numbers.push_back(number);
  }
  closedir(listing);
  return numbers;
}

// A "Name:  123 kB" line of /proc/self/status.
double StatusKiB(const char* field) {
  std::ifstream status("/proc/self/status");
  const size_t length = std::strlen(field);
  for (std::string line; std::getline(status, line);) {
    if (line.compare(0, length, field) == 0 && line.size() > length && line[length] == ':') {
      return std::strtod(line.c_str() + length + 1, nullptr);
    }
  }
  return 0;
}

}  // namespace

std::vector<int> OpenDescriptors() { return NumericEntries("/proc/self/fd", true); }

ResourceCount CountResources() {
  ResourceCount count;
  count.threads = NumericEntries("/proc/self/task", false).size();
  count.handles = OpenDescriptors().size();
  return count;
}

MemoryUse MeasureMemory() {
  return {StatusKiB("VmRSS"), StatusKiB("RssAnon"), StatusKiB("VmSize")};
}

double CpuMilliseconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto milliseconds = [](const timeval& time) {
    return static_cast<double>(time.tv_sec) * 1e3 + static_cast<double>(time.tv_usec) * 1e-3;
  };
  return milliseconds(usage.ru_utime) + milliseconds(usage.ru_stime);
}

}  // namespace vxa::tools
