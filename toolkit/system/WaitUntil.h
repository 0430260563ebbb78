#ifndef VXA_TOOLKIT_SYSTEM_WAITUNTIL_H_
#define VXA_TOOLKIT_SYSTEM_WAITUNTIL_H_

// Waits for something another thread or process brings about, for tests and
// tools that can only look at it from outside.
//
//   ASSERT_TRUE(vxa::tools::WaitUntil([&] { return journal.Has("Orvex.Start(640,480)"); }));

#include <chrono>
#include <functional>

namespace vxa::tools {

// Looks at |condition| every few milliseconds until it holds (true) or
// |deadline| has passed (false). The default deadline is generous: it only
// bounds a failing run, so it never decides a passing one.
bool WaitUntil(const std::function<bool()>& condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(20));

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SYSTEM_WAITUNTIL_H_
