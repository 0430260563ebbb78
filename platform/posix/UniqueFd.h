#ifndef VXA_PLATFORM_POSIX_UNIQUEFD_H_
#define VXA_PLATFORM_POSIX_UNIQUEFD_H_

#include <unistd.h>

#include <cerrno>

#include "platform/UniqueHandle.h"

namespace vxa::platform {

// Closes |descriptor| and keeps the caller's errno, so a failure can still be
// read after the descriptors opened on the way have been let go.
inline void CloseDescriptor(int descriptor) noexcept {
  const int savedErrno = errno;
  close(descriptor);
  errno = savedErrno;
}

// An owned file descriptor; -1 is none.
//
//   UniqueFd folder(open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
//   if (!folder) return ErrorFromErrno(errno);
using UniqueFd = UniqueHandle<int, &CloseDescriptor, -1>;

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_UNIQUEFD_H_
