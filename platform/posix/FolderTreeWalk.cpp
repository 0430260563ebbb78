#include "platform/posix/FolderTreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/ErrnoStatus.h"
#include "platform/posix/UniqueFd.h"

namespace vxa::platform {
namespace {

bool IsDotEntry(const char* name) {
  return std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0;
}

// An entry that is not a folder (any more): a value, a link, or a folder
// removed since the listing was read.
bool IsNoFolder(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

class Walk {
 public:
  explicit Walk(FolderVisitor& visitor) : visitor_(visitor) {}
  ~Walk() {
    for (DIR* level : levels_) closedir(level);
  }
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;

  // Visits |folder| and makes it the deepest level; takes the descriptor.
  ErrorCode Enter(UniqueFd folder) {
    const ErrorCode status = visitor_.Visit(folder.get());
    if (status != kErrorSuccess) return status;
    DIR* listing = fdopendir(folder.get());
    if (listing == nullptr) return ErrorFromErrno(errno);
    static_cast<void>(folder.release());  // The listing owns it now.
    try {
      levels_.push_back(listing);
    } catch (const std::bad_alloc&) {
      closedir(listing);
      return kErrorNotEnoughMemory;
    }
    return 0;
  }

  // Goes one step: into the next sub-folder of the deepest level, or back up
  // when it has none left. False when the walk is over.
  bool Step(ErrorCode* status) {
    DIR* deepest = levels_.back();
    errno = 0;
    const dirent* entry = readdir(deepest);
    if (entry == nullptr) {
      if (errno != 0) {
        *status = ErrorFromErrno(errno);
        return false;
      }
      closedir(deepest);
      levels_.pop_back();
      return !levels_.empty();
    }
    if ((entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) || IsDotEntry(entry->d_name)) {
      return true;
    }
    UniqueFd child(
        openat(dirfd(deepest), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!child) {
      if (IsNoFolder(errno)) return true;
      *status = ErrorFromErrno(errno);
      return false;
    }
    *status = Enter(std::move(child));
    return *status == 0;
  }

 private:
  FolderVisitor& visitor_;
  std::vector<DIR*> levels_;  // Each holds the one descriptor of its level.
};

}  // namespace

ErrorCode WalkFolderTree(int top, FolderVisitor& visitor) noexcept {
  // A descriptor of its own, since listing moves the descriptor's position.
  UniqueFd first(openat(top, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!first) return ErrorFromErrno(errno);
  Walk walk(visitor);
  ErrorCode status = walk.Enter(std::move(first));
  if (status != 0) return status;
  while (walk.Step(&status)) {
  }
  return status;
}

}  // namespace vxa::platform
