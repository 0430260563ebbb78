#ifndef VXA_PLATFORM_POSIX_FOLDERTREEWALK_H_
#define VXA_PLATFORM_POSIX_FOLDERTREEWALK_H_

#include <cstdint>

#include "platform/Platform.h"

namespace vxa::platform {

class FolderVisitor {
 public:
  // Called once per folder with a descriptor of it; a non-zero status ends
  // the walk with that status.
  virtual ErrorCode Visit(int folder) noexcept = 0;

 protected:
  ~FolderVisitor() = default;
};

// Visits the folder |top| and every folder below it, depth first, holding at
// most one descriptor per level, so a wide tree costs no more descriptors
// than a narrow one. Symbolic links are not followed. A folder that cannot be
// opened or listed ends the walk with its error (Windows numbering); one that
// vanished while the walk went on is passed over.
ErrorCode WalkFolderTree(int top, FolderVisitor& visitor) noexcept;

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_FOLDERTREEWALK_H_
