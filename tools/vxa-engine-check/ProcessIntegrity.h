#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_PROCESSINTEGRITY_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_PROCESSINTEGRITY_H_

// What a call into an engine may have done to the process that runs it,
// looked at after each call: started a process (Linux: a fork copies the
// host whole, its threads' locks included), closed or replaced stdout, or
// put its own fault handler in place of the checker's.

namespace vxa::enginecheck {

struct ProcessChanges {
  bool startedProcess = false;
  bool outputChanged = false;
  bool faultHandlerReplaced = false;  // Put back by the look.
};

// Notes the process as it is; once, before the first call into an engine.
// The process also ends when the checker that started it does.
void NoteProcessState();

// In a copy of the process the engine forked, this ends the copy at once,
// so that it never runs the checks a second time.
ProcessChanges LookAfterCall();

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_PROCESSINTEGRITY_H_
