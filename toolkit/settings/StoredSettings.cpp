/*
 * Reads the stored settings through the platform layer and sorts the outcomes into value, missing
 * and failed. KeyReader opens one key and turns a missing key or value into 0 or empty text, while
 * other errors become a one-line reason. Open has to succeed before a value is read. "Solution" is
 * read from the settings key, color and image path from the background key.
 */
#include "toolkit/settings/StoredSettings.h"

#include "platform/Platform.h"
#include "settings/SettingsContract.h"
#include "toolkit/settings/SettingsWriter.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::tools {
namespace {

std::string Failure(const char* what, const std::u16string& name, platform::ErrorCode status) {
  return std::string("cannot ") + what + " " + Utf8FromUtf16(name) + " (" + std::to_string(status) +
         ")";
}

// One key, opened for reading; a key that does not exist reads as empty.
class KeyReader {
 public:
  bool Open(const char16_t* path, std::string* error) {
    platform::SettingsKeyHandle opened = nullptr;
    const platform::ErrorCode status = platform::OpenSettingsKey(path, &opened);
    // Owned before the status is examined, so the handle is looked after on each path. For a
    // missing key |key_| is expected to stay empty, which Query takes as "no values".
    key_.reset(opened);
    if (status == 0 || status == platform::kErrorFileNotFound) return true;
    *error = Failure("open the key", path, status);
    return false;
  }

  // Up to 4 bytes fill the low bytes; more count as missing.
  bool ReadDword(const char16_t* name, uint32_t* value, std::string* error) {
    *value = 0;
    uint32_t size = sizeof *value;
    return Query(name, value, &size, error);
  }

  // Up to the terminator; a value too large for the library counts as missing.
  bool ReadText(const char16_t* name, std::u16string* text, std::string* error) {
    char16_t units[kImagePathUnits] = {};
    uint32_t size = sizeof units;
    text->clear();
    if (!Query(name, units, &size, error)) return false;
    // |size| is in bytes and now holds what was read. The division drops an odd last byte, so 5
    // bytes give 2 units, and the bound ends text stored without a terminator.
    for (uint32_t i = 0; i < size / sizeof(char16_t) && units[i] != u'\0'; ++i) {
      text->push_back(units[i]);
    }
    return true;
  }

 private:
  // |size| goes in as the room in |data| and is set to 0 when the value counts as missing. True
  // therefore means "no failure", not "found".
  bool Query(const char16_t* name, void* data, uint32_t* size, std::string* error) {
    if (!key_) {
      *size = 0;
      return true;
    }
    const platform::ErrorCode status = platform::QuerySettingsValue(key_.get(), name, data, size);
    if (status == 0) return true;
    *size = 0;
    if (status == platform::kErrorFileNotFound || status == platform::kErrorMoreData) {
      return true;
    }
    *error = Failure("read", name, status);
    return false;
  }

  platform::UniqueSettingsKey key_;
};

}  // namespace

bool ReadStoredSolution(uint32_t* solution, std::string* error) {
  KeyReader key;
  return key.Open(kSettingsKeyPath, error) && key.ReadDword(kSolutionValue, solution, error);
}

std::string DescribeStore() {
#if defined(_WIN32)
  std::string where = "HKEY_LOCAL_MACHINE\\" + Utf8FromUtf16(kSettingsKeyPath);
#else
  std::string where = KeyFolder(kSettingsKeyPath);
#endif
  // Opened only to learn whether the key exists. Other errors are not mentioned here; the reading
  // functions report those.
  platform::SettingsKeyHandle opened = nullptr;
  const platform::ErrorCode status = platform::OpenSettingsKey(kSettingsKeyPath, &opened);
  platform::UniqueSettingsKey key(opened);
  if (status == platform::kErrorFileNotFound)
    where += " (missing: the library reads every value as 0; 'set' creates it)";
  return "store: " + where;
}

bool ReadStoredSettings(SettingsView* view, std::string* error) {
  *view = SettingsView();
  KeyReader background;
  // Stops at the first failure, so |error| describes that one and the fields after it keep their
  // defaults.
  return ReadStoredSolution(&view->solution, error) && background.Open(kBackgroundKeyPath, error) &&
         background.ReadDword(kColorValue, &view->color, error) &&
         background.ReadText(kImagePathValue, &view->imagePath, error);
}

}  // namespace vxa::tools
