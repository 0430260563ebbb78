/*
 * Reads a picture file through POSIX calls, or only identifies it when no buffer is given. The
 * path is opened first, and type, identity and size then all come from that one descriptor, so
 * they describe the very file that is read. The size limit comes before the buffer is allocated,
 * and a guard closes the descriptor on every return.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "samples/engines/background/ImageFile.h"
#include "samples/engines/background/PictureFile.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::samples {
namespace {

// Owns one descriptor. It cannot be copied, since two owners would close the same number twice.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  [[nodiscard]] int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

bool ReadPictureFile(const std::u16string& path, std::vector<uint8_t>* bytes,
                     FileIdentity* identity, std::string* error) {
  // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
  Descriptor file(
      open(tools::Utf8FromUtf16(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) {
    *error = std::string("cannot open the file (") + std::strerror(errno) + ")";
    return false;
  }
  struct stat status {};
  if (fstat(file.get(), &status) != 0) {
    *error = std::string("cannot read the file's status (") + std::strerror(errno) + ")";
    return false;
  }
  if (!S_ISREG(status.st_mode)) {
    *error = "not a regular file";
    return false;
  }
  // The modification time is folded into nanoseconds: 5 s and 20 ns become 5000000020.
  const auto size = static_cast<uint64_t>(status.st_size);
  *identity = FileIdentity{
      static_cast<uint64_t>(status.st_dev), static_cast<uint64_t>(status.st_ino), size,
      static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec};
  // Identifying stops here, so a file over the size limit can still be identified.
  if (bytes == nullptr) return true;
  if (size > kMaxPictureFileBytes) {
    *error = "the file is larger than a background picture needs";
    return false;
  }
  bytes->resize(static_cast<size_t>(size));
  // One read may return fewer bytes than asked for, so |done| tracks where the next one continues.
  size_t done = 0;
  while (done < bytes->size()) {
    const ssize_t got = read(file.get(), bytes->data() + done, bytes->size() - done);
    // A signal interrupted the call before any data came; the same range is asked for again.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      *error = std::string("cannot read the file (") + std::strerror(errno) + ")";
      return false;
    }
    if (got == 0) break;  // Shorter than it was: what is there is judged by the decoder.
    done += static_cast<size_t>(got);
  }
  // Drops the zero-filled tail if the file ended early.
  bytes->resize(done);
  return true;
}

}  // namespace vxa::samples
