#ifndef VXA_SETTINGS_SETTINGSWATCHER_H_
#define VXA_SETTINGS_SETTINGSWATCHER_H_

namespace vxa {

class SolutionImpl;

// The watcher thread's routine: waits for value changes anywhere under the
// settings key and, 100 ms after each, applies the settings to |object|. Ends
// on the object's stop request or on a failure, which it logs.
void SettingsWatcher(SolutionImpl* object);

}  // namespace vxa

#endif  // VXA_SETTINGS_SETTINGSWATCHER_H_
