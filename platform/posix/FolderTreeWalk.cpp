#include "platform/posix/FolderTreeWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <vector>

#include "platform/Platform.h"
#include "platform/posix/ErrnoStatus.h"

namespace vxa::platform {
namespace {

int32_t StatusFromErrno(int error) { return static_cast<int32_t>(ErrorFromErrno(error)); }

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
  int32_t Enter(int folder) {
    int32_t status = visitor_.Visit(folder);
    if (status != 0) {
      close(folder);
      return status;
    }
    DIR* listing = fdopendir(folder);
    if (listing == nullptr) {
      status = StatusFromErrno(errno);
      close(folder);
      return status;
    }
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
  bool Step(int32_t* status) {
    DIR* deepest = levels_.back();
    errno = 0;
    const dirent* entry = readdir(deepest);
    if (entry == nullptr) {
      if (errno != 0) {
        *status = StatusFromErrno(errno);
        return false;
      }
      closedir(deepest);
      levels_.pop_back();
      return !levels_.empty();
    }
    if ((entry->d_type != DT_DIR && entry->d_type != DT_UNKNOWN) || IsDotEntry(entry->d_name)) {
      return true;
    }
    const int child =
        openat(dirfd(deepest), entry->d_name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0) {
      if (IsNoFolder(errno)) return true;
      *status = StatusFromErrno(errno);
      return false;
    }
    *status = Enter(child);
    return *status == 0;
  }

 private:
  FolderVisitor& visitor_;
  std::vector<DIR*> levels_;  // Each holds the one descriptor of its level.
};

}  // namespace

int32_t WalkFolderTree(int top, FolderVisitor& visitor) noexcept {
  // A descriptor of its own, since listing moves the descriptor's position.
  const int first = openat(top, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (first < 0) return StatusFromErrno(errno);
  Walk walk(visitor);
  int32_t status = walk.Enter(first);
  if (status != 0) return status;
  while (walk.Step(&status)) {
  }
  return status;
}

}  // namespace vxa::platform
