// The module this code is linked into: its folder (an engine finds the files
// it ships with there, wherever the host installed it), and keeping it
// loaded for the rest of the process once it has started something that
// lives that long. One implementation per platform (ThisModulePosix.cpp,
// ThisModuleWin32.cpp).
#ifndef VXA_SAMPLES_ENGINES_COMMON_THISMODULE_H_
#define VXA_SAMPLES_ENGINES_COMMON_THISMODULE_H_

#include <string>

namespace vxa::samples {

// In UTF-8; empty when it cannot be found.
std::string ThisModuleFolder();

// Keeps the module loaded until the process ends, whatever the host frees:
// for code that starts a runtime which cannot be stopped (ONNX Runtime's
// environment and its thread), and must not lose the module under it.
// False when the system refused.
bool PinThisModule();

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_THISMODULE_H_
