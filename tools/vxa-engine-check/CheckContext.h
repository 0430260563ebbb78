#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CHECKCONTEXT_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CHECKCONTEXT_H_

// What every check of one engine library works with, and where it puts its
// verdicts.

#include <functional>
#include <string>
#include <vector>

#include "engines/FrameFormat.h"
#include "tools/vxa-engine-check/CheckResult.h"
#include "tools/vxa-engine-check/EngineSession.h"

namespace vxa::enginecheck {

struct BackgroundFiles;

struct CheckContext {
  Harness& harness;
  std::vector<FrameFormat> formats;  // The formats this engine gets from the library.
  int timedFrames;
  const BackgroundFiles& files;
  // Told before each step; every result added before it is final then.
  std::function<void(const std::string&)> progress;
  CheckResults& results;

  EngineKind kind() const { return harness.module.kind(); }
  // A new result for this engine, passing until told otherwise.
  CheckResult& Add(const std::string& id, const std::string& title);
  // Sets |result| to fail when a call of check |result.id| faulted outside
  // every buffer of ours; true when it did.
  bool FailOnWildFault(CheckResult& result) const;
};

// A format the engine has not been started with before: half the size of
// |format|, and for the background engine the other pixel format.
FrameFormat OtherFormat(const FrameFormat& format, EngineKind kind);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CHECKCONTEXT_H_
