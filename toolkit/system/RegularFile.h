#ifndef VXA_TOOLKIT_SYSTEM_REGULARFILE_H_
#define VXA_TOOLKIT_SYSTEM_REGULARFILE_H_

// Hosts read files (the library, a face cascade, a picture, a clip) on
// threads that must not stall: a FIFO or a device there would block the
// open, so what a path names is looked at first, without opening it for
// reading.
//
//   std::string error;
//   if (!vxa::tools::IsRegularFile(path, &error)) return Fail(error);

#include <string>

namespace vxa::tools {

enum class FileKind {
  kRegular,
  kMissing,  // Cannot be looked at: absent, or not reachable.
  kFolder,
  kSpecial,  // A FIFO, a device, a socket or a pipe.
};

struct FileType {
  FileKind kind = FileKind::kMissing;
  std::string reason;  // The system's words, for kMissing.
};

// What the UTF-8 |path| names, after symbolic links.
FileType FileTypeOf(const std::string& path);
// The same for a UTF-16 |path|: on Windows its units exactly, lone
// surrogates included.
FileType FileTypeOf(const std::u16string& path);

// True when |path| names a regular file. Otherwise false with "PATH: reason"
// or "PATH is not a regular file" in |error|.
bool IsRegularFile(const std::string& path, std::string* error);

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SYSTEM_REGULARFILE_H_
