#ifndef VXA_PLATFORM_WIN32_MACHINEKEYPATH_H_
#define VXA_PLATFORM_WIN32_MACHINEKEYPATH_H_

// Where below HKEY_LOCAL_MACHINE a settings key lies: what the library reads
// and what the host-side writers write.

namespace vxa::platform {

// The key |path| itself. A build with its tests (VXA_SETTINGS_TEST_ROOT)
// gives each test program a tree of its own instead when the environment
// names one: with VXA_SETTINGS_TEST_ROOT=<name> the key lies below
// SOFTWARE\VXASolution test stores\<name>, as the folder store's tree lies
// below VXA_SETTINGS_ROOT. The registry is the whole Wine prefix's, and
// programs kept apart run side by side. Nothing is held open or kept between
// calls, so a library loaded and freed again and again gives everything back.
class MachineKeyPath {
 public:
  explicit MachineKeyPath(const wchar_t* path) noexcept;
  ~MachineKeyPath() = default;
  MachineKeyPath(const MachineKeyPath&) = delete;
  MachineKeyPath& operator=(const MachineKeyPath&) = delete;
  MachineKeyPath(MachineKeyPath&&) = delete;
  MachineKeyPath& operator=(MachineKeyPath&&) = delete;

  // Null when the path within a test tree does not fit.
  [[nodiscard]] const wchar_t* get() const noexcept { return path_; }

 private:
  // The same in every build, whatever code includes this (the macro is the
  // platform library's own).
  static constexpr unsigned kUnits = 512;
  wchar_t within_[kUnits] = {};
  const wchar_t* path_;
};

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_WIN32_MACHINEKEYPATH_H_
