#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CHILDMESSAGES_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CHILDMESSAGES_H_

// What the process running an engine tells the checker, message by
// message, and how each is read back.

#include <string>
#include <vector>

#include "tools/vxa-engine-check/CallWatch.h"
#include "tools/vxa-engine-check/CheckResult.h"
#include "tools/vxa-engine-check/ChildChannel.h"
#include "tools/vxa-engine-check/FrameStrip.h"

namespace vxa::enginecheck {

namespace message {
constexpr char kProgress[] = "progress";  // {what runs now}
constexpr char kEnter[] = "enter";        // {call, check id, case}
constexpr char kReturn[] = "return";      // {}
constexpr char kFound[] = "found";        // {finding, call, check id, case}
constexpr char kResult[] = "result";      // EncodeResult
constexpr char kStrip[] = "strip";        // EncodeStripFrame
constexpr char kEnd[] = "end";            // {}: every check ran
}  // namespace message

std::vector<std::string> EncodeResult(const CheckResult& result);
bool DecodeResult(const std::vector<std::string>& fields, CheckResult* result);

std::vector<std::string> EncodeStripFrame(const StripFrame& frame);
bool DecodeStripFrame(const std::vector<std::string>& fields, StripFrame* frame);

const char* FindingName(ProcessFinding finding);
bool FindingOfName(const std::string& name, ProcessFinding* finding);

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CHILDMESSAGES_H_
