#include "samples/engines/background/ImageFile.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "samples/engines/background/PictureFile.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#define STBI_MAX_DIMENSIONS 8192  // NOLINT(cppcoreguidelines-macro-usage): stb_image reads it
#include <stb_image.h>

namespace vxa::samples {

std::u16string PathFromSettingsData(const void* data, uint32_t size) {
  std::u16string path;
  if (data == nullptr) return path;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (uint32_t at = 0; at + 1 < size; at += 2) {
    char16_t unit = 0;
    std::memcpy(&unit, bytes + at, sizeof unit);  // The data need not be aligned.
    if (unit == 0) break;
    path.push_back(unit);
  }
  return path;
}

namespace {

bool StartsWith(const uint8_t* data, size_t size, const char* magic, size_t length) {
  return size >= length && std::memcmp(data, magic, length) == 0;
}

uint32_t Le32(const uint8_t* p) {
  // Each byte is widened before its shift, so a high bit in the last one cannot run into the sign
  // of an int.
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// stb fills what a file leaves out with zeros and calls it a picture: a
// header alone passes. Whether the data is all there, by format: a JPEG
// has a scan and ends it, a PNG has its end chunk, an uncompressed BMP
// holds all its rows.
bool LooksComplete(const uint8_t* data, size_t size) {
  if (StartsWith(data, size, "\xFF\xD8", 2)) {
    const uint8_t* end = data + size;
    const uint8_t scan[2] = {0xFF, 0xDA};
    const uint8_t* found = std::search(data, end, scan, scan + 2);
    if (found == end) return false;
    const uint8_t last[2] = {0xFF, 0xD9};
    return std::search(found, end, last, last + 2) != end;
  }
  if (StartsWith(data, size, "\x89PNG", 4)) {
    const char iend[] = "IEND";
    // Four bytes are compared, leaving out the array's terminating zero, which the file need not
    // contain.
    return std::search(data, data + size, iend, iend + 4) != data + size;
  }
  // The last field read below ends at byte 33. A shorter file falls through and is left for stb to
  // judge.
  if (StartsWith(data, size, "BM", 2) && size >= 34) {
    const uint32_t offset = Le32(data + 10);
    const int64_t width = static_cast<int32_t>(Le32(data + 18));
    // A negative height marks rows stored from the top down. Taking the absolute value in 64 bits
    // also copes with the lowest 32-bit number.
    const int64_t height = std::abs(static_cast<int64_t>(static_cast<int32_t>(Le32(data + 22))));
    const uint32_t bits = uint32_t{data[28]} | uint32_t{data[29]} << 8;
    const uint32_t compression = Le32(data + 30);
    if (compression != 0 && compression != 3) return true;  // Run-length: sized as it goes.
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
    // 16 bytes.
    const int64_t rowBytes = (width * bits + 31) / 32 * 4;
    return static_cast<int64_t>(offset) + rowBytes * height <= static_cast<int64_t>(size);
  }
  return true;
}

}  // namespace

bool DecodePicture(const uint8_t* data, size_t size, RgbImage* image, std::string* error) {
  const auto fail = [error](const std::string& why) {
    *error = "cannot decode the picture (" + why + ")";
    return false;
  };
  // stb takes the length as an int, so a larger size would not survive the conversion below.
  if (size > static_cast<size_t>(INT32_MAX)) return fail("too large a file");
  const int length = static_cast<int>(size);
  int width = 0, height = 0, channels = 0;
  // The size first: a header may claim any size, and stb would take it.
  if (stbi_info_from_memory(data, length, &width, &height, &channels) == 0) {
    return fail(stbi_failure_reason());
  }
  // Both bounds are needed: 8192 x 8192 passes the side check but has 67108864 pixels, over the
  // limit of 40 million.
  if (width > kMaxPictureSide || height > kMaxPictureSide ||
      int64_t{width} * height > kMaxPicturePixels) {
    return fail(std::to_string(width) + " x " + std::to_string(height) +
                " is larger than a background needs");
  }
  if (!LooksComplete(data, size)) return fail("the file is cut short");
  // The final 3 asks stb for RGB whatever the file holds, which is why the copy below counts 3
  // bytes a pixel and ignores channels. The pointer frees the pixels on every way out.
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_memory(data, length, &width, &height, &channels, 3), &stbi_image_free);
  if (!pixels) return fail(stbi_failure_reason());
  image->width = width;
  image->height = height;
  image->pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 3);
  return true;
}

bool LoadRgbImage(const std::u16string& path, RgbImage* image, std::string* error) {
  if (path.empty()) {
    *error = "no image path";
    return false;
  }
  // A C string ends at the first zero, so the system would open a different, shorter path than the
  // one given.
  if (path.find(u'\0') != std::u16string::npos) {
    *error = "the path holds a zero character";
    return false;
  }
  std::vector<uint8_t> bytes;
  FileIdentity identity;
  if (!ReadPictureFile(path, &bytes, &identity, error)) return false;
  return DecodePicture(bytes.data(), bytes.size(), image, error);
}

}  // namespace vxa::samples
