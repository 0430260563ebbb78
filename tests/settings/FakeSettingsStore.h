#ifndef VXA_TESTS_SETTINGS_FAKESETTINGSSTORE_H_
#define VXA_TESTS_SETTINGS_FAKESETTINGSSTORE_H_

// An in-memory machine-wide settings store. FakeSettingsStore.cpp defines the
// platform layer's store functions, so a test program that links it instead
// of the platform sources runs the settings code against values the test
// sets: no registry, no folder tree, nothing shared with another process,
// so such tests run side by side. Changes signal the notifications armed on
// the key or one above it, and a deleted key reads and arms as deleted, as
// with the registry.
//
//   FakeSettingsStore::Clear();
//   FakeSettingsStore::SetDword(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
//   ApplySettings(state);
//   EXPECT_EQ(FakeSettingsStore::OpenKeys(), 0u);

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace vxa::testing {

class FakeSettingsStore {
 public:
  // Forgets every key and value; keys still open stay counted.
  static void Clear();

  // Each creates the key when missing and replaces the value whole.
  static void SetBytes(const std::u16string& key, const std::u16string& name,
                       std::vector<uint8_t> bytes);
  static void SetDword(const std::u16string& key, const std::u16string& name, uint32_t value);
  static void SetText(const std::u16string& key, const std::u16string& name,
                      const std::u16string& text, bool withTerminator);
  static void Remove(const std::u16string& key, const std::u16string& name);
  // The key and every key below it.
  static void RemoveTree(const std::u16string& key);

  // Keys opened and not closed yet.
  static size_t OpenKeys();
  // Keys opened since the last Clear.
  static size_t Opens();
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SETTINGS_FAKESETTINGSSTORE_H_
