#include "platform/posix/SettingsPaths.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vxa::platform {
namespace {

// Appends UTF-16 |text| as UTF-8; false on a lone surrogate, which no file
// name can hold faithfully.
bool AppendUtf8(const char16_t* text, size_t length, std::string* out) {
  for (size_t i = 0; i < length; ++i) {
    uint32_t code = text[i];
    if (code >= 0xD800 && code <= 0xDFFF) {
      if (code > 0xDBFF || i + 1 == length || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF) {
        return false;
      }
      code = 0x10000 + ((code - 0xD800) << 10) + (text[++i] - 0xDC00);
    }
    if (code < 0x80) {
      out->push_back(static_cast<char>(code));
    } else if (code < 0x800) {
      out->push_back(static_cast<char>(0xC0 | (code >> 6)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else if (code < 0x10000) {
      out->push_back(static_cast<char>(0xE0 | (code >> 12)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    } else {
      out->push_back(static_cast<char>(0xF0 | (code >> 18)));
      out->push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
      out->push_back(static_cast<char>(0x80 | (code & 0x3F)));
    }
  }
  return true;
}

// A name that stays one entry inside its folder.
bool IsPlainName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// The default root behind its label; the root handed out points past the
// label, so the labelled text is what the file holds.
constexpr char kLabelledDefaultRoot[] = VXA_SETTINGS_ROOT_LABEL VXA_SETTINGS_ROOT;
constexpr const char* kDefaultRoot = kLabelledDefaultRoot + sizeof kSettingsRootLabel - 1;

// Copied rather than kept as getenv's pointer, which a later setenv by the
// host may free. A set-user-ID or otherwise elevated host ignores the
// variable (secure_getenv), so its caller cannot point it at settings of
// their own.
const char* ChooseRoot() noexcept {
  static char fromEnvironment[PATH_MAX];
  const char* chosen = secure_getenv("VXA_SETTINGS_ROOT");
  if (chosen == nullptr || chosen[0] == '\0') return kDefaultRoot;
  const size_t length = std::strlen(chosen);
  if (length >= sizeof fromEnvironment) return nullptr;
  std::memcpy(fromEnvironment, chosen, length + 1);
  return fromEnvironment;
}

}  // namespace

const char* SettingsRoot() noexcept {
  static const char* const root = ChooseRoot();
  return root;
}

bool KeyFolderPath(const char16_t* path, std::string* folder) {
  const char* root = SettingsRoot();
  if (root == nullptr) return false;
  *folder = root;
  const char16_t* component = path;
  for (const char16_t* at = path;; ++at) {
    if (*at != u'\\' && *at != u'\0') continue;
    if (at != component) {
      std::string name;
      if (!AppendUtf8(component, static_cast<size_t>(at - component), &name) ||
          !IsPlainName(name)) {
        return false;
      }
      *folder += '/';
      *folder += name;
    }
    if (*at == u'\0') return true;
    component = at + 1;
  }
}

bool ValueFileName(const char16_t* name, std::string* file) {
  return AppendUtf8(name, std::char_traits<char16_t>::length(name), file) && IsPlainName(*file) &&
         (*file)[0] != '.';
}

}  // namespace vxa::platform
