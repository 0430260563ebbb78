/*
 * Gives one tool run a scratch folder with a path for its output and one for its errors, which the
 * child process is pointed at and Read reads back. The folder lives as long as the object, so the
 * text has to be read before that ends.
 */
#ifndef VXA_TESTS_TOOLS_TOOLOUTPUTFILES_H_
#define VXA_TESTS_TOOLS_TOOLOUTPUTFILES_H_

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/ScratchPath.h"

namespace vxa::testing {

// A fresh pair of files for one tool run's output, removed afterwards.
struct ToolOutputFiles {
  ToolOutputFiles() {
    // Shared by all instances in the process, so two alive at once get different folders.
    static std::atomic<int> runs{0};
    folder = ScratchPath("vxa-settings-tool-test-" + std::to_string(runs++));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
  }
  ToolOutputFiles(const ToolOutputFiles&) = delete;
  ToolOutputFiles& operator=(const ToolOutputFiles&) = delete;
  ~ToolOutputFiles() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
  [[nodiscard]] std::filesystem::path Output() const { return folder / "out"; }
  [[nodiscard]] std::filesystem::path Errors() const { return folder / "err"; }

  // A file that cannot be opened reads as an empty string.
  static std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  std::filesystem::path folder;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_TOOLS_TOOLOUTPUTFILES_H_
