#include "tools/vxa-settings/WatchSettings.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>

#include "platform/Platform.h"
#include "settings/SettingsContract.h"
#include "settings/SettingsWatcher.h"
#include "toolkit/settings/SettingsCommands.h"
#include "toolkit/settings/StoredSettings.h"
#include "toolkit/settings/ToolPlatform.h"

namespace vxa::tools {
namespace {

// What the interrupt thread, the watcher's thread and the main thread share.
struct WatchEnd {
  std::mutex mutex;
  std::condition_variable changed;
  bool interrupted = false;  // Guarded by |mutex|.
  std::string failure;       // Guarded by |mutex|; a read that failed ends the watch.
};

WatchEnd* g_end = nullptr;

void OnInterrupt() {
  {
    std::lock_guard<std::mutex> lock(g_end->mutex);
    g_end->interrupted = true;
  }
  g_end->changed.notify_all();
}

int Fail(const std::string& what, uint32_t code) {
  std::fprintf(stderr, "vxa-settings: %s (%u)\n", what.c_str(), static_cast<unsigned>(code));
  return 1;
}

int Fail(const std::string& line) {
  std::fprintf(stderr, "vxa-settings: %s\n", line.c_str());
  return 1;
}

}  // namespace

int WatchSettings() {
  // Never destroyed: the interrupt thread may still use it as the tool ends.
  static WatchEnd* const shared = new WatchEnd;
  WatchEnd& end = *shared;
  g_end = shared;
  CallOnInterrupt(OnInterrupt);
  {
    platform::SettingsKeyHandle opened = nullptr;
    const platform::ErrorCode openStatus = platform::OpenSettingsKey(kSettingsKeyPath, &opened);
    if (openStatus == platform::kErrorFileNotFound) {
      return Fail("the settings key does not exist; 'set' creates it", openStatus);
    }
    if (openStatus != 0) return Fail("cannot open the settings key", openStatus);
    platform::UniqueSettingsKey key(opened);
  }

  // The library's own watcher, so the tool shows the changes as the library
  // sees them: settled, and a key deleted meanwhile waited for again. It is
  // following before the first line is read, so no change goes unseen.
  std::mutex shownMutex;
  SettingsView shown;
  bool started = false;
  const auto failWith = [&](const std::string& failure) {
    {
      std::lock_guard<std::mutex> endLock(end.mutex);
      if (end.failure.empty()) end.failure = failure;
    }
    end.changed.notify_all();
  };
  // Runs on the watcher's thread too, which takes no exception.
  const auto showIfChanged = [&]() noexcept {
    try {
      SettingsView now;
      std::string readError;
      const bool read = ReadStoredSettings(&now, &readError);
      std::lock_guard<std::mutex> lock(shownMutex);
      if (!read) return failWith(readError);
      if (started && now == shown) return;
      started = true;
      shown = now;
      PrintLine(DescribeOnOneLine(shown));
    } catch (const std::exception& error) {
      failWith(error.what());
    }
  };
  SettingsWatcher watcher([&] { showIfChanged(); });
  showIfChanged();

  std::unique_lock<std::mutex> lock(end.mutex);
  end.changed.wait(lock, [&] { return end.interrupted || !end.failure.empty(); });
  const std::string failure = end.failure;
  lock.unlock();
  return failure.empty() ? 0 : Fail(failure);
}

}  // namespace vxa::tools
