#include "samples/engines/background/ImageFile.h"

#include <cstdio>
#include <cstring>
#include <memory>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_ONLY_BMP
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>

namespace vxa::samples {

std::u16string PathFromSettingsData(const void* data, uint32_t size) {
  std::u16string path;
  if (data == nullptr) return path;
  const auto* bytes = static_cast<const unsigned char*>(data);
  for (uint32_t at = 0; at + 1 < size; at += 2) {
    char16_t unit;
    std::memcpy(&unit, bytes + at, sizeof unit);  // The data need not be aligned.
    if (unit == 0) break;
    path.push_back(unit);
  }
  return path;
}

std::string Utf8FromUtf16(const std::u16string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    } else if (code >= 0xD800 && code <= 0xDFFF) {
      code = 0xFFFD;
    }
    if (code < 0x80) {
      out.push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (code >> 6)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (code >> 12)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (code >> 18)));
      out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return out;
}

namespace {

struct FileCloser {
  void operator()(FILE* file) const { std::fclose(file); }
};

FILE* OpenForReading(const std::u16string& path) {
#if defined(_WIN32)
  static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows paths are UTF-16");
  std::wstring wide(path.begin(), path.end());
  return _wfopen(wide.c_str(), L"rb");
#else
  return std::fopen(Utf8FromUtf16(path).c_str(), "rb");
#endif
}

}  // namespace

bool LoadRgbImage(const std::u16string& path, RgbImage* image, std::string* error) {
  if (path.empty()) {
    *error = "no image path";
    return false;
  }
  if (path.find(u'\0') != std::u16string::npos) {
    *error = "the path holds a zero character";
    return false;
  }
  std::unique_ptr<FILE, FileCloser> file(OpenForReading(path));
  if (!file) {
    *error = "cannot open the file";
    return false;
  }
  int width = 0, height = 0, channels = 0;
  std::unique_ptr<stbi_uc, void (*)(void*)> pixels(
      stbi_load_from_file(file.get(), &width, &height, &channels, 3), &stbi_image_free);
  if (!pixels) {
    *error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
    return false;
  }
  image->width = width;
  image->height = height;
  image->pixels.assign(pixels.get(), pixels.get() + static_cast<size_t>(width) * height * 3);
  return true;
}

}  // namespace vxa::samples
