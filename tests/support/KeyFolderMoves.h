#ifndef VXA_TESTS_SUPPORT_KEYFOLDERMOVES_H_
#define VXA_TESTS_SUPPORT_KEYFOLDERMOVES_H_

// Ways an administrator's tools put another folder where a key of the folder
// store was, as `mv`, an atomic exchange and `ln -sfn` do. Each new key is
// written under a sibling name first; Remove() clears every sibling after.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>

#include "tests/support/SettingsWriter.h"

namespace vxa::testing {

class KeyFolderMoves {
 public:
  // The new key's one value, written before it takes the key's place.
  KeyFolderMoves(std::u16string key, std::u16string valueName, uint32_t value)
      : key_(std::move(key)), valueName_(std::move(valueName)), value_(value) {}

  // mv key key.old
  void MoveAway() const { Rename(Folder(), Folder(u".old")); }
  // mv key key.old; mv key.new key
  void ReplaceByRename() const {
    MakeSibling(u".new");
    MoveAway();
    Rename(Folder(u".new"), Folder());
  }
  // renameat2(key.new, key, RENAME_EXCHANGE)
  void Exchange() const {
    MakeSibling(u".new");
    EXPECT_EQ(
        renameat2(AT_FDCWD, Folder(u".new").c_str(), AT_FDCWD, Folder().c_str(), RENAME_EXCHANGE),
        0)
        << errno;
  }
  // Before the key is opened: key becomes a link to key.v1.
  void MakeALink() const {
    Rename(Folder(), Folder(u".v1"));
    EXPECT_EQ(symlink(LinkTarget(u".v1").c_str(), Folder().c_str()), 0) << errno;
  }
  // ln -sfn key.v2 key, as one rename over the link.
  void RepointTheLink() const {
    MakeSibling(u".v2");
    const std::string staged = Folder(u".link");
    EXPECT_EQ(symlink(LinkTarget(u".v2").c_str(), staged.c_str()), 0) << errno;
    Rename(staged, Folder());
  }

  void Remove() const {
    for (const char16_t* sibling : {u".old", u".new", u".v1", u".v2", u".link"}) {
      DeleteKeyTree(key_ + sibling);
    }
  }

 private:
  [[nodiscard]] std::string Folder(const std::u16string& sibling = u"") const {
    return KeyFolder(key_ + sibling);
  }
  // Relative, as `ln -s` is mostly used: the sibling's own file name.
  [[nodiscard]] std::string LinkTarget(const std::u16string& sibling) const {
    const std::string folder = Folder(sibling);
    return folder.substr(folder.rfind('/') + 1);
  }
  void MakeSibling(const std::u16string& sibling) const {
    WriteDwordValue(key_ + sibling, valueName_, value_);
  }
  static void Rename(const std::string& from, const std::string& to) {
    EXPECT_EQ(rename(from.c_str(), to.c_str()), 0) << from << " -> " << to << ": " << errno;
  }

  std::u16string key_;
  std::u16string valueName_;
  uint32_t value_;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SUPPORT_KEYFOLDERMOVES_H_
