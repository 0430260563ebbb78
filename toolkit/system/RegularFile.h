#ifndef VXA_TOOLKIT_SYSTEM_REGULARFILE_H_
#define VXA_TOOLKIT_SYSTEM_REGULARFILE_H_

// The elements read their files (the library, the face cascade) on a
// streaming or state-change thread: a FIFO or a device there would block the
// pipeline, so only a regular file is opened.

#include <string>

namespace vxa::gst {

// True when |path| names a regular file (after symbolic links). Otherwise
// false with the reason in |error|. Never opens the file.
bool IsRegularFile(const std::string& path, std::string* error);

}  // namespace vxa::gst

#endif  // VXA_TOOLKIT_SYSTEM_REGULARFILE_H_
