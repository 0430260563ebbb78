/*
 * Prepares the background settings that the checks hand to an engine, and the picture files some
 * of them name. BackgroundFiles writes its files into a new temporary folder and removes it when
 * destroyed, so it must outlive the runs that use its paths. The case builders pack a mode, raw
 * bytes and a size into a BackgroundCase. SetBackgroundCase then copies those bytes into guarded
 * memory for the length of one call.
 */
#include "tools/vxa-engine-check/BackgroundData.h"

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <system_error>

#include "settings/SettingsContract.h"
#include "toolkit/pictures/Png.h"

namespace vxa::enginecheck {
namespace {

namespace fs = std::filesystem;

// A smooth sky-to-grass picture, nothing like the clip's wall.
simulator::RgbImage MakePicture() {
  simulator::RgbImage picture(320, 180);
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      // Sky fills rows 0 to 119 of the 180.
      const bool sky = y < picture.height * 2 / 3;
      // Runs from 0 at the left to 79 at the right (319 * 80 / 320), so 150 + shade peaks at 229
      // and fits a byte.
      const auto shade = static_cast<uint8_t>(x * 80 / picture.width);
      picture.Set(x, y,
                  sky ? simulator::Rgb{static_cast<uint8_t>(60 + shade), 140, 230}
                      : simulator::Rgb{40, static_cast<uint8_t>(150 + shade), 50});
    }
  }
  return picture;
}

void WriteBytes(const fs::path& path, const void* bytes, size_t size) {
  std::ofstream file(path, std::ios::binary);
  file.write(static_cast<const char*>(bytes), static_cast<std::streamsize>(size));
}

// Counts in bytes: "ab" gives 4, or 6 with the terminator. c_str() ends in a zero unit, so copying
// one unit past size() stays in range.
std::vector<uint8_t> BytesOf(const std::u16string& text, bool terminator) {
  std::vector<uint8_t> bytes((text.size() + (terminator ? 1 : 0)) * sizeof(char16_t));
  std::memcpy(bytes.data(), text.c_str(), bytes.size());
  return bytes;
}

}  // namespace

BackgroundFiles::BackgroundFiles() {
  std::error_code error;
  // Runs side by side must not share a folder: each removes its own.
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  const fs::path root =
      fs::temp_directory_path(error) /
      ("vxa-engine-check-" + std::to_string(stamp) + "-" + std::to_string(std::random_device{}()));
  fs::create_directories(root, error);
  // Kept as UTF-8, which the destructor turns back into a path with u8path.
  folder = root.u8string();
  const std::vector<uint8_t> png = simulator::EncodePng(MakePicture());
  const fs::path plain = root / "background.png";
  const fs::path nonAscii = root / fs::u8path(u8"Hintergrund-gr\u00fcn-\u80cc\u666f.png");
  WriteBytes(plain, png.data(), png.size());
  WriteBytes(nonAscii, png.data(), png.size());
  const char text[] = "This file is no picture.\n";
  // The name ends in .png, so only the content shows that it is no picture; the - 1 leaves out the
  // literal's terminator.
  WriteBytes(root / "not-a-picture.png", text, sizeof text - 1);
  picture = plain.u16string();
  nonAsciiPicture = nonAscii.u16string();
  // Names a file in the real folder that is not written, so only the last part of the path is
  // wrong.
  missing = (root / "missing.png").u16string();
  notAPicture = (root / "not-a-picture.png").u16string();
}

BackgroundFiles::~BackgroundFiles() {
  std::error_code ignored;
  fs::remove_all(fs::u8path(folder), ignored);
}

BackgroundCase ColourCase(uint16_t first, uint16_t second, uint16_t third) {
  BackgroundCase form;
  form.label = "mode 2, colour " + std::to_string(first) + "," + std::to_string(second) + "," +
               std::to_string(third);
  form.mode = 2;
  form.hasData = true;
  const uint16_t values[3] = {first, second, third};
  form.data.resize(sizeof values);
  std::memcpy(form.data.data(), values, sizeof values);
  // Counts values, not bytes: the data is six bytes long. Mode 3 counts bytes instead.
  form.size = 3;
  return form;
}

BackgroundCase PictureCase(const std::string& label, const std::u16string& path) {
  BackgroundCase form;
  form.label = "mode 3, " + label;
  form.mode = 3;
  form.hasData = true;
  form.data = BytesOf(path, true);
  // The terminator is included: a path of 10 units gives 22.
  form.size = static_cast<uint32_t>(form.data.size());
  return form;
}

std::vector<BackgroundCase> EdgeCases(const BackgroundFiles& files) {
  std::vector<BackgroundCase> cases;
  cases.push_back({"mode 1, no data", 1, false, {}, 0});
  cases.push_back(ColourCase(kCheckColour[0], kCheckColour[1], kCheckColour[2]));
  cases.push_back(ColourCase(255, 0, 255));
  cases.push_back(PictureCase("a picture", files.picture));
  cases.push_back(PictureCase("a non-ASCII path", files.nonAsciiPicture));
  cases.push_back(PictureCase("a missing file", files.missing));
  cases.push_back(PictureCase("a file that is no picture", files.notAPicture));
  // It has data of length zero, so SetBackgroundCase passes an empty block here, where the mode 1
  // case passes null.
  BackgroundCase empty;
  empty.label = "mode 3, a path of 0 bytes";
  empty.mode = 3;
  empty.hasData = true;
  cases.push_back(empty);
  // The most the library passes: all its units, no terminator.
  cases.push_back({"mode 3, a path of " + std::to_string(kImagePathBytes) + " bytes", 3, true,
                   BytesOf(std::u16string(kImagePathUnits, u'x'), false), kImagePathBytes});
  return cases;
}

bool SetBackgroundCase(EngineSession& session, const BackgroundCase& form) {
  if (!form.hasData) return session.SetBackground(form.mode, nullptr, form.size);
  // The copy ends at the guard, so a read past the last byte is caught. This matters most for the
  // longest path, which has no terminator to stop at.
  GuardedFrame data(form.data.size(), Placement::kEndAtGuard);
  if (!data.valid()) return false;
  if (!form.data.empty()) std::memcpy(data.data(), form.data.data(), form.data.size());
  // Must follow the copy above; from here on a write by the engine is caught too.
  data.SetReadOnly(true);
  // The block goes away when this function returns, so an engine has to copy what it needs during
  // the call.
  return session.SetBackground(form.mode, &data, form.size);
}

}  // namespace vxa::enginecheck
