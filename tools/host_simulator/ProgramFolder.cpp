/*
 * Finds the folder of the running executable and picks, from candidates relative to it, the folder
 * to load the library from. Both results are UTF-8 strings.
 */
#include "tools/host_simulator/ProgramFolder.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>

#include <climits>
#endif

#include "toolkit/system/HostLibrary.h"

namespace vxa::simulator {

namespace fs = std::filesystem;

std::string ProgramFolder() {
#if defined(_WIN32)
  wchar_t path[32768];
  const DWORD length = GetModuleFileNameW(nullptr, path, sizeof path / sizeof path[0]);
  // A length that fills the buffer may mean a truncated path, so it counts as unknown.
  if (length == 0 || length >= sizeof path / sizeof path[0]) return "";
  return fs::path(path, path + length).parent_path().u8string();
#else
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminating null, hence the path is built from the length.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return "";
  return fs::path(path, path + length).parent_path().string();
#endif
}

std::string ChooseLibraryFolder(const std::string& programFolder,
                                const std::vector<std::string>& candidates) {
  std::vector<std::string> folders;
  folders.reserve(candidates.size());
  for (const std::string& candidate : candidates) {
    // Folds ".." by text alone, without touching the disk: "/opt/bin" with "../lib" gives
    // "/opt/lib".
    folders.push_back(
        (fs::u8path(programFolder) / fs::u8path(candidate)).lexically_normal().u8string());
  }
  for (const std::string& folder : folders) {
    std::error_code ignored;
    if (fs::is_regular_file(fs::u8path(tools::LibraryPathIn(folder, "VXASolution")), ignored))
      return folder;
  }
  return folders.empty() ? std::string() : folders.front();
}

}  // namespace vxa::simulator
