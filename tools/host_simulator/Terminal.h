#ifndef VXA_TOOLS_HOST_SIMULATOR_TERMINAL_H_
#define VXA_TOOLS_HOST_SIMULATOR_TERMINAL_H_

#include <cstdio>

namespace vxa::simulator {

// A one-line bar on |stream| when it is a terminal; silent otherwise, so logs
// and pipes get only the summary.
class ProgressBar {
 public:
  ProgressBar(std::FILE* stream, int total);
  void Update(int done);
  void Close();

 private:
  std::FILE* stream_;
  int total_;
  bool enabled_;
  int shown_ = -1;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_TERMINAL_H_
