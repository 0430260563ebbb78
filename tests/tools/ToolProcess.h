#ifndef VXA_TESTS_TOOLS_TOOLPROCESS_H_
#define VXA_TESTS_TOOLS_TOOLPROCESS_H_

// Runs the settings tool as a process of its own, its output going to files
// the test reads.

#include <memory>
#include <string>
#include <vector>

namespace vxa::testing {

struct ToolResult {
  int exitCode;
  std::string output;
  std::string errors;
};

class ToolProcess {
 public:
  // Starts the tool with |arguments| (UTF-8).
  explicit ToolProcess(const std::vector<std::string>& arguments);
  ~ToolProcess();  // Ends the tool if it still runs.
  ToolProcess(const ToolProcess&) = delete;
  ToolProcess& operator=(const ToolProcess&) = delete;

  // What it wrote so far.
  [[nodiscard]] std::string Output() const;
  [[nodiscard]] std::string Errors() const;
  // Interrupts it as Ctrl+C would; false where a test cannot.
  bool Interrupt();
  // Waits for it to end and gives its exit code.
  int Wait();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline ToolResult RunTool(const std::vector<std::string>& arguments) {
  ToolProcess tool(arguments);
  const int exitCode = tool.Wait();
  return {exitCode, tool.Output(), tool.Errors()};
}

}  // namespace vxa::testing

#endif  // VXA_TESTS_TOOLS_TOOLPROCESS_H_
