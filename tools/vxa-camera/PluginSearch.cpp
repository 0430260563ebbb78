/*
 * Tests for files at compile-time paths relative to the running executable's folder, the installed
 * layout before the build's, and gives an empty result when neither is complete.
 */
#include "tools/vxa-camera/PluginSearch.h"

#include <unistd.h>

#include <climits>
#include <filesystem>
#include <system_error>

namespace vxa::camera {

namespace fs = std::filesystem;

namespace {

constexpr char kPluginFile[] = "libgstvxasolution.so";
constexpr char kLibraryFile[] = "VXASolution.so";

std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  // readlink adds no terminator and cuts a long path silently, so a result that fills the buffer
  // counts as failure; below, the length alone bounds the path.
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) return "";
  return fs::path(path, path + length).parent_path().string();
}

bool IsFile(const fs::path& path) {
  std::error_code ignored;
  return fs::is_regular_file(path, ignored);
}

}  // namespace

PluginPlace FindPlugin() {
  const fs::path program = ProgramFolder();
  if (program.empty()) return {};
  const fs::path installed = (program / VXA_CAMERA_PLUGIN_FROM_PROGRAM).lexically_normal();
  if (IsFile(installed / kPluginFile)) return {(installed / kPluginFile).string(), ""};
  const fs::path built = (program / VXA_CAMERA_BUILD_PLUGIN_FROM_PROGRAM).lexically_normal();
  const fs::path demo = (program / VXA_CAMERA_DEMO_FROM_PROGRAM).lexically_normal();
  // Both files are needed: this layout also names the library's folder, so a built plugin without
  // the library beside the demo is passed over.
  if (IsFile(built / kPluginFile) && IsFile(demo / kLibraryFile)) {
    return {(built / kPluginFile).string(), demo.string()};
  }
  return {};
}

}  // namespace vxa::camera
