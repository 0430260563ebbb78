#include "tests/settings/FakeSettingsStore.h"

#include <cstring>
#include <iterator>
#include <map>
#include <new>

#include "platform/Platform.h"
#include "platform/ThreadSafety.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::testing {
namespace {

using Values = std::map<std::u16string, std::vector<uint8_t>>;

struct OpenKey;

// One armed notification: the event to signal at the next change in or
// below the key's tree.
struct Notification {
  // Tells whose arming this is, by address, and gives the path to match. CloseSettingsKey drops
  // the entry before it frees the key, so the pointer stays valid.
  const OpenKey* key;
  platform::EventHandle event;
};

// The settings code's threads and the test's use it at once.
struct Store {
  Mutex mutex;
  std::map<std::u16string, Values> keys VXA_GUARDED_BY(mutex);
  std::vector<Notification> armed VXA_GUARDED_BY(mutex);
  size_t openKeys VXA_GUARDED_BY(mutex) = 0;
  size_t opens VXA_GUARDED_BY(mutex) = 0;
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

// The added backslash keeps siblings apart: for the tree "A\B", the key "A\B\C" is inside and
// "A\BC" is not.
bool InTree(const std::u16string& key, const std::u16string& tree) {
  return key == tree || key.rfind(tree + u"\\", 0) == 0;
}

// Signals and disarms every notification whose tree holds |key|.
void NotifyChangeOf(Store& store, const std::u16string& key) VXA_REQUIRES(store.mutex) {
  for (auto it = store.armed.begin(); it != store.armed.end();) {
    if (InTree(key, it->key->path)) {
      platform::SignalEvent(it->event);
      it = store.armed.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace

void FakeSettingsStore::Clear() {
  MutexLock lock(TheStore().mutex);
  TheStore().keys.clear();
  TheStore().opens = 0;
}

void FakeSettingsStore::SetBytes(const std::u16string& key, const std::u16string& name,
                                 std::vector<uint8_t> bytes) {
  MutexLock lock(TheStore().mutex);
  TheStore().keys[key][name] = std::move(bytes);
  NotifyChangeOf(TheStore(), key);
}

void FakeSettingsStore::SetDword(const std::u16string& key, const std::u16string& name,
                                 uint32_t value) {
  std::vector<uint8_t> bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  // SetBytes takes the lock, which is not recursive, so it must not be held here.
  SetBytes(key, name, std::move(bytes));
}

void FakeSettingsStore::SetText(const std::u16string& key, const std::u16string& name,
                                const std::u16string& text, bool withTerminator) {
  SetBytes(key, name, tools::StoredUtf16(text, withTerminator));
}

void FakeSettingsStore::Remove(const std::u16string& key, const std::u16string& name) {
  MutexLock lock(TheStore().mutex);
  auto found = TheStore().keys.find(key);
  if (found != TheStore().keys.end() && found->second.erase(name) != 0) {
    NotifyChangeOf(TheStore(), key);
  }
}

void FakeSettingsStore::RemoveTree(const std::u16string& key) {
  MutexLock lock(TheStore().mutex);
  auto& keys = TheStore().keys;
  for (auto it = keys.begin(); it != keys.end();) {
    if (InTree(it->first, key)) {
      NotifyChangeOf(TheStore(), it->first);
      it = keys.erase(it);
    } else {
      ++it;
    }
  }
}

size_t FakeSettingsStore::OpenKeys() {
  MutexLock lock(TheStore().mutex);
  return TheStore().openKeys;
}

size_t FakeSettingsStore::Opens() {
  MutexLock lock(TheStore().mutex);
  return TheStore().opens;
}

}  // namespace vxa::testing

// The store as the settings code sees it through the platform header, with
// the registry's answers: a missing key or value is kErrorFileNotFound, too
// small a buffer kErrorMoreData with the size needed and nothing written.
namespace vxa::platform {

using testing::OpenKey;
using testing::Store;
using testing::TheStore;

ErrorCode OpenSettingsKey(const char16_t* path, SettingsKeyHandle* key) noexcept {
  MutexLock lock(TheStore().mutex);
  if (TheStore().keys.count(path) == 0) return kErrorFileNotFound;
  auto* open = new (std::nothrow) OpenKey{path};
  if (open == nullptr) return kErrorNotEnoughMemory;
  *key = reinterpret_cast<SettingsKeyHandle>(open);
  ++TheStore().openKeys;
  ++TheStore().opens;
  return 0;
}

ErrorCode QuerySettingsValue(SettingsKeyHandle key, const char16_t* name, void* data,
                             uint32_t* size) noexcept {
  MutexLock lock(TheStore().mutex);
  const auto found = TheStore().keys.find(reinterpret_cast<OpenKey*>(key)->path);
  if (found == TheStore().keys.end()) return kErrorKeyDeleted;
  const auto value = found->second.find(name);
  if (value == found->second.end()) return kErrorFileNotFound;
  const std::vector<uint8_t>& bytes = value->second;
  const uint32_t room = *size;
  *size = static_cast<uint32_t>(bytes.size());
  if (data == nullptr) return 0;
  if (bytes.size() > room) return kErrorMoreData;
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return 0;
}

ErrorCode ArmSettingsChangeNotification(SettingsKeyHandle key, EventHandle event) noexcept {
  MutexLock lock(TheStore().mutex);
  const auto* open = reinterpret_cast<const OpenKey*>(key);
  if (TheStore().keys.count(open->path) == 0) return kErrorKeyDeleted;
  ResetEvent(event);
  TheStore().armed.push_back({open, event});
  return 0;
}

void CloseSettingsKey(SettingsKeyHandle key) noexcept {
  MutexLock lock(TheStore().mutex);
  auto& armed = TheStore().armed;
  for (auto it = armed.begin(); it != armed.end();) {
    it = it->key == reinterpret_cast<const OpenKey*>(key) ? armed.erase(it) : std::next(it);
  }
  delete reinterpret_cast<OpenKey*>(key);
  --TheStore().openKeys;
}

}  // namespace vxa::platform
