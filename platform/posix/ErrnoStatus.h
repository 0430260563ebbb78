#ifndef VXA_PLATFORM_POSIX_ERRNOSTATUS_H_
#define VXA_PLATFORM_POSIX_ERRNOSTATUS_H_

#include <cerrno>
#include <cstdint>

#include "platform/Platform.h"

namespace vxa::platform {

// The one translation of errno into the Windows numbering the platform header
// promises. A value with no counterpart becomes kErrorGeneralFailure, never a
// raw errno that could be read as an unrelated Windows code.
constexpr ErrorCode ErrorFromErrno(int error) {
  switch (error) {
    case 0:
      return kErrorSuccess;
    case ENOENT:
    case ENOTDIR:
      return kErrorFileNotFound;
    case EMFILE:
    case ENFILE:
      return kErrorTooManyOpenFiles;
    case EACCES:
    case EPERM:
      return kErrorAccessDenied;
    case ENOMEM:
    case EAGAIN:  // What thread creation reports when it runs out.
      return kErrorNotEnoughMemory;
    case EINVAL:
      return kErrorInvalidParameter;
    case ENAMETOOLONG:
      return kErrorFileNameTooLong;
    case EFBIG:
    case EOVERFLOW:
      return kErrorFileTooLarge;
    case ENOSPC:  // The inotify watch limit.
      return kErrorNoSystemResources;
    default:
      return kErrorGeneralFailure;
  }
}

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_POSIX_ERRNOSTATUS_H_
