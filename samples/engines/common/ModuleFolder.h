// The folder of the module this code is linked into (an engine finds the
// files it ships with there, wherever the host installed it), in UTF-8.
// One implementation per platform (ModuleFolderPosix.cpp, ModuleFolderWin32.cpp).
#ifndef VXA_SAMPLES_ENGINES_COMMON_MODULEFOLDER_H_
#define VXA_SAMPLES_ENGINES_COMMON_MODULEFOLDER_H_

#include <string>

namespace vxa::samples {

// Empty when it cannot be found.
std::string ThisModuleFolder();

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_MODULEFOLDER_H_
