#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_TERMINALOUTPUT_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_TERMINALOUTPUT_H_

#include <cstdio>
#include <string>
#include <vector>

#include "tools/vxa-engine-check/CheckRun.h"

namespace vxa::enginecheck {

// One line that rewrites itself, on a terminal only: logs and pipes get the
// table alone.
class ProgressLine {
 public:
  explicit ProgressLine(std::FILE* stream);
  void Show(int step, int steps, const std::string& what);
  void Clear();

 private:
  std::FILE* stream_;
  bool enabled_;
  size_t shownLength_ = 0;
};

// The table of checks, the advice under each one that did not pass, and a
// summary line.
void PrintTable(std::FILE* stream, const std::vector<EngineRun>& runs);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_TERMINALOUTPUT_H_
