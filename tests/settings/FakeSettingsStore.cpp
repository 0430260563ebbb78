#include "tests/settings/FakeSettingsStore.h"

#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

#include "platform/Platform.h"
#include "tools/common/TextConversion.h"

namespace vxa::testing {
namespace {

using Values = std::map<std::u16string, std::vector<uint8_t>>;

struct Store {
  std::mutex mutex;
  std::map<std::u16string, Values> keys;
  size_t openKeys = 0;
  size_t opens = 0;
};

Store& TheStore() {
  static Store store;
  return store;
}

// An open key is a copy of the key's path: a key deleted while open reads as
// empty, as the registry's does.
struct OpenKey {
  std::u16string path;
};

}  // namespace

void FakeSettingsStore::Clear() {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  TheStore().keys.clear();
  TheStore().opens = 0;
}

void FakeSettingsStore::SetBytes(const std::u16string& key, const std::u16string& name,
                                 std::vector<uint8_t> bytes) {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  TheStore().keys[key][name] = std::move(bytes);
}

void FakeSettingsStore::SetDword(const std::u16string& key, const std::u16string& name,
                                 uint32_t value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  SetBytes(key, name, std::move(bytes));
}

void FakeSettingsStore::SetText(const std::u16string& key, const std::u16string& name,
                                const std::u16string& text, bool withTerminator) {
  SetBytes(key, name, tools::StoredUtf16(text, withTerminator));
}

void FakeSettingsStore::Remove(const std::u16string& key, const std::u16string& name) {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  auto found = TheStore().keys.find(key);
  if (found != TheStore().keys.end()) found->second.erase(name);
}

void FakeSettingsStore::RemoveTree(const std::u16string& key) {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  auto& keys = TheStore().keys;
  for (auto it = keys.begin(); it != keys.end();) {
    const bool below = it->first == key || it->first.rfind(key + u"\\", 0) == 0;
    it = below ? keys.erase(it) : std::next(it);
  }
}

size_t FakeSettingsStore::OpenKeys() {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  return TheStore().openKeys;
}

size_t FakeSettingsStore::Opens() {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  return TheStore().opens;
}

}  // namespace vxa::testing

// The store as the settings code sees it through the platform header, with
// the registry's answers: a missing key or value is kErrorFileNotFound, too
// small a buffer kErrorMoreData with the size needed and nothing written.
namespace vxa::platform {

using testing::OpenKey;
using testing::TheStore;

int32_t OpenSettingsKey(const char16_t* path, SettingsKeyHandle* key) noexcept {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  if (TheStore().keys.count(path) == 0) return static_cast<int32_t>(kErrorFileNotFound);
  *key = reinterpret_cast<SettingsKeyHandle>(new OpenKey{path});
  ++TheStore().openKeys;
  ++TheStore().opens;
  return 0;
}

int32_t QuerySettingsValue(SettingsKeyHandle key, const char16_t* name, void* data,
                           uint32_t* size) noexcept {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  const auto found = TheStore().keys.find(reinterpret_cast<OpenKey*>(key)->path);
  if (found == TheStore().keys.end()) return static_cast<int32_t>(kErrorKeyDeleted);
  const auto value = found->second.find(name);
  if (value == found->second.end()) return static_cast<int32_t>(kErrorFileNotFound);
  const std::vector<uint8_t>& bytes = value->second;
  const uint32_t room = *size;
  *size = static_cast<uint32_t>(bytes.size());
  if (data == nullptr) return 0;
  if (bytes.size() > room) return static_cast<int32_t>(kErrorMoreData);
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return 0;
}

void CloseSettingsKey(SettingsKeyHandle key) noexcept {
  std::lock_guard<std::mutex> lock(TheStore().mutex);
  delete reinterpret_cast<OpenKey*>(key);
  --TheStore().openKeys;
}

}  // namespace vxa::platform
