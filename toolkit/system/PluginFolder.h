#ifndef VXA_TOOLKIT_SYSTEM_PLUGINFOLDER_H_
#define VXA_TOOLKIT_SYSTEM_PLUGINFOLDER_H_

// Where the installed plugin finds the installed library: relative to its
// own file, so an installation works from any prefix.

#include <string>

namespace vxa::gst {

// The folder |relative| to the folder of the module this code is linked
// into (the plugin), or |relative| as it is when that cannot be found.
std::string FolderFromThisModule(const char* relative);

}  // namespace vxa::gst

#endif  // VXA_TOOLKIT_SYSTEM_PLUGINFOLDER_H_
