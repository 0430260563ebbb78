#include "tools/vxa-settings/WatchSettings.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/Platform.h"
#include "settings/SettingsContract.h"
#include "toolkit/settings/SettingsCommands.h"
#include "toolkit/settings/StoredSettings.h"
#include "toolkit/settings/ToolPlatform.h"

namespace vxa::tools {
namespace {

std::atomic<bool> interrupted{false};
std::atomic<platform::EventHandle> wakeUp{nullptr};

void OnInterrupt() {
  interrupted = true;
  if (platform::EventHandle event = wakeUp.load()) platform::SignalEvent(event);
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
  CallOnInterrupt(OnInterrupt);
  platform::ErrorCode error = 0;
  // Never closed: the interrupt thread may be signalling it as the tool ends.
  platform::EventHandle event = platform::CreateManualResetEvent(&error);
  if (event == nullptr) return Fail("cannot create an event", error);
  wakeUp = event;
  platform::SettingsKeyHandle opened = nullptr;
  const platform::ErrorCode openStatus = platform::OpenSettingsKey(kSettingsKeyPath, &opened);
  if (openStatus == platform::kErrorFileNotFound) {
    return Fail("the settings key does not exist; 'set' creates it", openStatus);
  }
  if (openStatus != 0) return Fail("cannot open the settings key", openStatus);
  platform::UniqueSettingsKey key(opened);

  SettingsView shown;
  std::string readError;
  if (!ReadStoredSettings(&shown, &readError)) return Fail(readError);
  PrintLine(DescribeOnOneLine(shown));
  for (;;) {
    // Arming clears the event, an interruption's signal included: look at
    // the flag after every arming.
    const platform::ErrorCode status = platform::ArmSettingsChangeNotification(key.get(), event);
    if (status == platform::kErrorKeyDeleted) {
      return Fail("the settings key was deleted", status);
    }
    if (status != 0) return Fail("cannot follow the settings", status);
    if (interrupted) break;
    if (!platform::WaitForEvent(event, &error)) return Fail("cannot wait for changes", error);
    if (interrupted) break;
    SettingsView now;
    if (!ReadStoredSettings(&now, &readError)) return Fail(readError);
    if (now != shown) {
      shown = now;
      PrintLine(DescribeOnOneLine(shown));
    }
  }
  return 0;
}

}  // namespace vxa::tools
