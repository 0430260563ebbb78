#include "platform/posix/SettingsMonitor.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/FaultInjection.h"
#include "platform/posix/ErrnoStatus.h"
#include "platform/posix/EventPosix.h"
#include "platform/posix/SettingsWatches.h"
#include "platform/posix/UniqueFd.h"

namespace vxa::platform {

// Constant-initialised, so usable from any static constructor.
Mutex g_settingsMonitorLock;

namespace {

// One life of the monitor thread, from the first armed key to the last one
// closed, or to a failure to read the changes. A later arming starts a new
// run.
struct MonitorRun {
  UniqueFd inotify;
  UniqueFd stopSignal;
  std::thread thread;  // Joined before the descriptors close.
  // Set when the run is detached.
  bool stopping VXA_GUARDED_BY(g_settingsMonitorLock) = false;
  // Set by the run as it ends; the next arming replaces it.
  bool failed VXA_GUARDED_BY(g_settingsMonitorLock) = false;
};

struct Monitor {
  MonitorRun* run VXA_GUARDED_BY(g_settingsMonitorLock) = nullptr;
  WatchTable watches VXA_GUARDED_BY(g_settingsMonitorLock);
};

Monitor& TheMonitor() {
  static Monitor monitor;
  return monitor;
}

// Signals and forgets every armed event of |key|.
void SignalArmedEvents(SettingsKeyObject& key) VXA_REQUIRES(g_settingsMonitorLock) {
  for (EventHandle event : key.armedEvents) SignalEvent(event);
  key.armedEvents.clear();
}

void ReportFailure(SettingsKeyObject& key, ErrorCode status) VXA_REQUIRES(g_settingsMonitorLock) {
  if (status != 0 && key.monitorError == 0) key.monitorError = status;
  SignalArmedEvents(key);
}

// Hands each change to the keys it concerns.
void TakeEvents(Monitor& monitor, const char* buffer, ssize_t length)
    VXA_REQUIRES(g_settingsMonitorLock) {
  ChangedKeys changed;
  try {
    for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= length;) {
      inotify_event event{};
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = event.len != 0 ? buffer + at + sizeof event : "";
      monitor.watches.Classify(event, name, &changed);
      at += static_cast<ssize_t>(sizeof event + event.len);
    }
  } catch (const std::bad_alloc&) {
    // Changes may have been missed: every key's next arming reports it.
    changed.Clear();
    for (SettingsKeyObject* key : monitor.watches.Keys()) {
      ReportFailure(*key, kErrorNotEnoughMemory);
    }
    return;
  }
  // New folders are watched before anyone is told, so a client that re-arms
  // on the signal cannot miss a write into them.
  for (SettingsKeyObject* key : changed.moved) {
    const ErrorCode status = monitor.watches.Sync(*key);
    if (status != 0) ReportFailure(*key, status);
  }
  for (SettingsKeyObject* key : changed.changed) SignalArmedEvents(*key);
  changed.Clear();
}

// Reads the changes until stopped; returns only after a failure.
void ReadChanges(Monitor& monitor, MonitorRun* run) {
  alignas(inotify_event) char buffer[16 * 1024];
  pollfd waits[2] = {{run->stopSignal.get(), POLLIN, 0}, {run->inotify.get(), POLLIN, 0}};
  for (;;) {
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[0].revents != 0) return;
    if (waits[1].revents == 0) continue;
    uint32_t injected = 0;
    if (InjectedFailure(Operation::kReadChanges, &injected)) return;
    const ssize_t length = read(run->inotify.get(), buffer, sizeof buffer);
    if (length < 0 && errno != EAGAIN && errno != EINTR) return;
    MutexLock lock(g_settingsMonitorLock);
    if (run->stopping) return;
    if (length > 0) TakeEvents(monitor, buffer, length);
  }
}

void RunMonitor(MonitorRun* run) {
  Monitor& monitor = TheMonitor();
  ReadChanges(monitor, run);
  // Changes may have been missed: wake every armed client. Its next arming
  // starts a new run that watches every key again.
  MutexLock lock(g_settingsMonitorLock);
  if (run->stopping) return;
  run->failed = true;
  for (SettingsKeyObject* key : monitor.watches.Keys()) SignalArmedEvents(*key);
}

ErrorCode StartRun(Monitor& monitor) VXA_REQUIRES(g_settingsMonitorLock) {
  auto* run = new (std::nothrow) MonitorRun;
  if (run == nullptr) return kErrorNotEnoughMemory;
  run->inotify.reset(inotify_init1(IN_CLOEXEC | IN_NONBLOCK));
  if (run->inotify) run->stopSignal.reset(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
  ErrorCode status = run->stopSignal ? kErrorSuccess : ErrorFromErrno(errno);
  if (status == 0) {
    try {
      run->thread = std::thread(RunMonitor, run);
    } catch (const std::system_error& error) {
      status = ErrorFromErrno(error.code().value());
    }
  }
  if (status != 0) {
    delete run;
    return status;
  }
  monitor.run = run;
  monitor.watches.Reset(run->inotify.get());
  return 0;
}

// Replaces a run that failed with a new one following the same keys; a key
// that cannot be followed again is told at its next arming. The caller holds
// the lock, which the failed run no longer needs.
void RestartRun(Monitor& monitor) VXA_REQUIRES(g_settingsMonitorLock) {
  MonitorRun* failed = monitor.run;
  std::vector<SettingsKeyObject*> keys;
  ErrorCode status = 0;
  try {
    keys = monitor.watches.Keys();
  } catch (const std::bad_alloc&) {
    status = kErrorNotEnoughMemory;
  }
  failed->thread.join();
  delete failed;
  monitor.run = nullptr;
  monitor.watches.Reset(-1);
  if (status == 0) status = StartRun(monitor);
  for (SettingsKeyObject* key : keys) {
    key->treeWatches.clear();
    key->parentWatch = -1;
    ErrorCode followed = status;
    if (followed == 0) followed = monitor.watches.Add(*key);
    if (followed == 0) followed = monitor.watches.Sync(*key);
    // The key stays its owner's to release; its armings report the failure.
    if (followed != 0) ReportFailure(*key, followed);
  }
}

// Takes the run away once no key is left; the caller stops the run after
// letting the lock go.
MonitorRun* DetachIfIdle(Monitor& monitor) VXA_REQUIRES(g_settingsMonitorLock) {
  if (monitor.run == nullptr || !monitor.watches.Keys().empty()) return nullptr;
  MonitorRun* run = monitor.run;
  run->stopping = true;
  monitor.run = nullptr;
  monitor.watches.Reset(-1);
  return run;
}

void StopRun(MonitorRun* run) VXA_EXCLUDES(g_settingsMonitorLock) {
  if (run == nullptr) return;
  const uint64_t stop = 1;
  ssize_t ignored = write(run->stopSignal.get(), &stop, sizeof stop);
  (void)ignored;
  run->thread.join();
  delete run;
}

ErrorCode StartFollowing(Monitor& monitor, SettingsKeyObject& key)
    VXA_REQUIRES(g_settingsMonitorLock) {
  if (monitor.run == nullptr) {
    const ErrorCode status = StartRun(monitor);
    if (status != 0) return status;
  }
  ErrorCode status = monitor.watches.Add(key);
  if (status == 0) status = monitor.watches.Sync(key);
  if (status != 0) monitor.watches.Remove(key);
  return status;
}

}  // namespace

ErrorCode ArmKeyNotification(SettingsKeyObject& key, EventHandle event) noexcept {
  Monitor& monitor = TheMonitor();
  MonitorRun* idle = nullptr;
  ErrorCode status = 0;
  {
    MutexLock lock(g_settingsMonitorLock);
    if (monitor.run != nullptr && monitor.run->failed) RestartRun(monitor);
    status = key.monitored ? key.monitorError : StartFollowing(monitor, key);
    // Looked at once the key's watches are in place and under the lock the
    // monitor reports under: a key that goes after this look is reported to
    // the arming below, one that went before it fails the arming here.
    if (IsKeyGone(key)) status = kErrorKeyDeleted;
    if (status == 0) {
      // Reset and arm under the lock the monitor signals under, so a change
      // either lands before the reset (and is reported at once, or dropped
      // as an earlier one) or finds the event armed.
      try {
        if (std::find(key.armedEvents.begin(), key.armedEvents.end(), event) ==
            key.armedEvents.end()) {
          key.armedEvents.push_back(event);
        }
        ResetEvent(event);
      } catch (const std::bad_alloc&) {
        status = kErrorNotEnoughMemory;
      }
    }
    if (!key.monitored) idle = DetachIfIdle(monitor);
  }
  StopRun(idle);
  return status;
}

void ReleaseKeyNotification(SettingsKeyObject& key) noexcept {
  // Only the key's owner sets |monitored|, so it may look without the lock;
  // a key that was never armed (every read the settings code makes) then
  // never waits for the monitor.
  if (!key.monitored) return;
  Monitor& monitor = TheMonitor();
  MonitorRun* idle = nullptr;
  {
    MutexLock lock(g_settingsMonitorLock);
    monitor.watches.Remove(key);
    idle = DetachIfIdle(monitor);
    SignalArmedEvents(key);
  }
  StopRun(idle);
}

}  // namespace vxa::platform
