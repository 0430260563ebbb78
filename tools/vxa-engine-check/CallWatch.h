#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CALLWATCH_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CALLWATCH_H_

// Told of every call into an engine as it begins and ends, and of what a
// call did to the process: what lets the checker name a call that never
// returned or ended the process.

#include <string>

namespace vxa::enginecheck {

// What a call did to the process besides its work.
enum class ProcessFinding { kStartedProcess, kOutputChanged, kFaultHandlerReplaced };

class CallWatch {
 public:
  virtual ~CallWatch() = default;
  virtual void Entering(const char* call, const std::string& checkId, const std::string& where) = 0;
  virtual void Returned() = 0;
  virtual void Found(ProcessFinding finding, const char* call, const std::string& checkId,
                     const std::string& where) = 0;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CALLWATCH_H_
