/*
 * Finds out which store a library file was built for without loading it: the file's bytes are
 * searched for a label, and the path behind it is compared with the folder this side writes to.
 */
#include "integrations/obs/LibraryStore.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/posix/SettingsPaths.h"
#include "toolkit/settings/SettingsWriter.h"
#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::obs {
namespace {

enum class RootInFile { kFound, kNoFile, kNoLabel };

// Sets |root| only on kFound. A label with no terminator after it counts as no label.
RootInFile DefaultRootInFile(const std::string& path, std::string* root) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return RootInFile::kNoFile;
  // Read whole and as binary; the string keeps embedded zero bytes, so the search does not stop at
  // the first one.
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  const size_t label = bytes.find(platform::kSettingsRootLabel);
  if (label == std::string::npos) return RootInFile::kNoLabel;
  // The path runs from the label's end to the next zero byte: a label of 20 bytes at 100 and a
  // zero at 130 give bytes 120 to 129.
  const size_t start = label + std::strlen(platform::kSettingsRootLabel);
  const size_t end = bytes.find('\0', start);
  if (end == std::string::npos) return RootInFile::kNoLabel;
  *root = bytes.substr(start, end - start);
  return RootInFile::kFound;
}

}  // namespace

std::string StoreMismatch(const std::string& libraryDir) {
  // The variable, where it is set, takes both to one store.
  const char* chosen = secure_getenv("VXA_SETTINGS_ROOT");
  // A variable set to nothing counts as unset.
  if (chosen != nullptr && chosen[0] != '\0') return "";
  const std::string file = libraryDir + "/" + tools::SolutionLibrary::FileName();
  std::string libraryRoot;
  switch (DefaultRootInFile(file, &libraryRoot)) {
    case RootInFile::kNoFile:
      return "";
    case RootInFile::kNoLabel:
      return "cannot tell which settings store " + file + " reads (it is of another version)";
    case RootInFile::kFound:
      break;
  }
  namespace fs = std::filesystem;
  const std::string own = tools::KeyFolder(u"");
  // Compared as text, without touching the disk: "/a/./b" equals "/a/b", but links are not
  // followed.
  if (fs::path(libraryRoot).lexically_normal() == fs::path(own).lexically_normal()) return "";
  return file + " reads the settings below " + libraryRoot + ", this filter writes them below " +
         own + " (install the filter and the library from one build)";
}

}  // namespace vxa::obs
