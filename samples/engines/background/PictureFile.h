// Reading a background picture's file without ever blocking on it: only a
// regular file is read (a FIFO, a device, a pipe or a socket is refused at
// once, before anything waits on it), and never more than a picture needs.
// One implementation per platform (PictureFilePosix.cpp, PictureFileWin32.cpp).
#ifndef VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREFILE_H_
#define VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREFILE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::samples {

// Which file a path led to and in which state, to tell the same picture set
// again from a changed or replaced one.
struct FileIdentity {
  uint64_t volume = 0;
  uint64_t file = 0;
  uint64_t size = 0;
  int64_t modified = 0;
  bool operator==(const FileIdentity& other) const {
    return volume == other.volume && file == other.file && size == other.size &&
           modified == other.modified;
  }
};

// Files above this are no background picture (a 8192 x 8192 PNG of noise
// is about 200 MB).
inline constexpr uint64_t kMaxPictureFileBytes = uint64_t{256} << 20;

// Reads the regular file at |path| (UTF-16; opened as UTF-8 outside
// Windows) into |bytes|, or with |bytes| null only identifies it. False with
// a short reason in |error|.
bool ReadPictureFile(const std::u16string& path, std::vector<uint8_t>* bytes,
                     FileIdentity* identity, std::string* error);

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREFILE_H_
