// Writes the settings folder tree that stands for the registry: a folder per
// key under the store's root, a file per value holding the value's bytes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "toolkit/settings/SettingsWriter.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::tools {
namespace {

namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what, const fs::path& path, int error) {
  throw std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// The store names its files in UTF-8; the key and value names written here
// are ASCII, so anything else is a mistake in the caller.
std::string FileName(const std::u16string& name) {
  std::string narrow;
  for (char16_t unit : name) {
    if (unit >= 0x80) throw std::runtime_error("settings names are ASCII");
    narrow.push_back(static_cast<char>(unit));
  }
  return narrow;
}

// Chosen once, as the library chooses its root.
const fs::path& StoreRoot() {
  static const fs::path root = [] {
    const char* chosen = secure_getenv("VXA_SETTINGS_ROOT");  // As the library chooses.
    return fs::path(chosen != nullptr && chosen[0] != '\0' ? chosen : VXA_SETTINGS_ROOT);
  }();
  return root;
}

fs::path KeyFolderPath(const std::u16string& key) {
  fs::path folder = StoreRoot();
  size_t start = 0;
  while (start <= key.size()) {
    size_t end = key.find(u'\\', start);
    if (end == std::u16string::npos) end = key.size();
    if (end > start) folder /= FileName(key.substr(start, end - start));
    start = end + 1;
  }
  return folder;
}

// Each folder made here is made 0755 explicitly: under umask 077 a key that
// only its writer can enter leaves every host of another user off.
void CreateKeyFolders(const fs::path& folder) {
  fs::path made;
  for (const fs::path& part : folder) {
    made /= part;
    if (mkdir(made.c_str(), 0755) == 0) {
      if (chmod(made.c_str(), 0755) != 0) Fail("cannot open up", made, errno);
    } else if (errno != EEXIST) {
      Fail("cannot create", made, errno);
    }
  }
}

bool WriteAll(int file, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    ssize_t written = write(file, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

// Writes the new bytes beside the value under a name the store ignores, then
// renames them over it, so a reader sees the old value or the new one whole.
void ReplaceValue(const std::u16string& key, const std::u16string& name,
                  const std::vector<uint8_t>& bytes) {
  const fs::path folder = KeyFolderPath(key);
  CreateKeyFolders(folder);
  const fs::path target = folder / FileName(name);
  std::string temporary = (folder / ("." + FileName(name) + ".XXXXXX")).string();
  const int file = mkstemp(temporary.data());
  if (file < 0) Fail("cannot create", temporary, errno);
  bool done = fchmod(file, 0644) == 0 && WriteAll(file, bytes.data(), bytes.size());
  int failure = errno;
  if (close(file) != 0 && done) {
    done = false;
    failure = errno;
  }
  if (done && rename(temporary.c_str(), target.c_str()) != 0) {
    done = false;
    failure = errno;
  }
  if (!done) {
    unlink(temporary.c_str());
    Fail("cannot write", target, failure);
  }
}

}  // namespace

std::string KeyFolder(const std::u16string& key) { return KeyFolderPath(key).string(); }

void CreateKey(const std::u16string& key) { CreateKeyFolders(KeyFolderPath(key)); }

void WriteDwordValue(const std::u16string& key, const std::u16string& name, uint32_t value) {
  ReplaceValue(key, name,
               {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

void WriteBinaryValue(const std::u16string& key, const std::u16string& name,
                      const std::vector<uint8_t>& bytes) {
  ReplaceValue(key, name, bytes);
}

void WriteStringValue(const std::u16string& key, const std::u16string& name,
                      const std::u16string& text, bool withTerminator) {
  ReplaceValue(key, name, StoredUtf16(text, withTerminator));
}

void DeleteValue(const std::u16string& key, const std::u16string& name) {
  const fs::path file = KeyFolderPath(key) / FileName(name);
  if (unlink(file.c_str()) != 0 && errno != ENOENT && errno != ENOTDIR) {
    Fail("cannot delete", file, errno);
  }
}

void DeleteKeyTree(const std::u16string& key) {
  const fs::path folder = KeyFolderPath(key);
  std::error_code error;
  fs::remove_all(folder, error);
  if (error) Fail("cannot delete", folder, error.value());
}

}  // namespace vxa::tools
