#include "tools/vxa-settings/WatchSettings.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/Platform.h"
#include "platform/ThreadSafety.h"
#include "settings/SettingsContract.h"
#include "settings/SettingsWatcher.h"
#include "toolkit/settings/SettingsCommands.h"
#include "toolkit/settings/StoredSettings.h"
#include "toolkit/settings/ToolPlatform.h"

namespace vxa::tools {
namespace {

// What the interrupt thread, the watcher's thread and the main thread share.
struct WatchEnd {
  Mutex mutex;
  std::condition_variable_any changed;
  bool interrupted VXA_GUARDED_BY(mutex) = false;
  std::string failure VXA_GUARDED_BY(mutex);  // A read that failed ends the watch.
};

WatchEnd* g_end = nullptr;

void OnInterrupt() {
  {
    MutexLock lock(g_end->mutex);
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
  static auto* const shared = new WatchEnd;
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
  Mutex shownMutex;  // Guards |shown| and |started|.
  SettingsView shown;
  bool started = false;
  const auto failWith = [&](const std::string& failure) {
    {
      MutexLock endLock(end.mutex);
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
      MutexLock lock(shownMutex);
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

  std::string failure;
  {
    MutexLock lock(end.mutex);
    end.changed.wait(
        lock, [&]() VXA_REQUIRES(end.mutex) { return end.interrupted || !end.failure.empty(); });
    failure = end.failure;
  }
  return failure.empty() ? 0 : Fail(failure);
}

}  // namespace vxa::tools
