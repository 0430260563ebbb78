#ifndef VXA_TOOLKIT_SYSTEM_MODULEFOLDER_H_
#define VXA_TOOLKIT_SYSTEM_MODULEFOLDER_H_

// Where the shared module this code is linked into (a plugin, the effect)
// lies, so an installation finds what it ships beside it from any prefix.
// Built on the platform layer's own-module path, as the library finds its
// engines: a DLL records its handle with platform::SetOwnModule in DllMain.
// Not for a POSIX program, whose loader keeps no origin to ask.

#include <string>

#include "platform/Platform.h"

namespace vxa::tools {

using PathText = std::basic_string<platform::PathChar>;

// The full path of this module's file, however long; empty on failure, with
// *error set. A truncated path is never returned.
PathText OwnModulePath(platform::ErrorCode* error);

// |path| up to and including its last separator; empty when it has none.
PathText FolderOf(const PathText& path);

// The folder |relative| (UTF-8, "/"-separated) to this module's folder, or
// |relative| as it is when that cannot be found. Leading "../" are taken
// off by hand: resolving the path would follow links set up on purpose.
std::string FolderFromThisModule(const char* relative);

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SYSTEM_MODULEFOLDER_H_
