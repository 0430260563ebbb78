#ifndef VXA_PLATFORM_UNIQUEHANDLE_H_
#define VXA_PLATFORM_UNIQUEHANDLE_H_

#include <utility>

namespace vxa::platform {

// Owns one operating-system handle; the release function and the value that
// means "no handle" are part of the type. The empty value is never released:
// null for pointer handles, -1 for descriptors.
//
//   UniqueLibrary library(LoadLibraryAt(path, &error));
//   if (!library) { ... }
//   void* entry = FindEntryPoint(library.get(), "name");
//
//   UniqueKey key;
//   LONG status = RegOpenKeyExW(root, path, 0, KEY_READ, key.put());
//
//   using UniqueFd = UniqueHandle<int, &CloseDescriptor, -1>;
//   UniqueFd file(open(path, O_RDONLY | O_CLOEXEC));
//   if (!file) return ErrorFromErrno(errno);
template <typename Handle, void (*Release)(Handle), Handle kEmpty = Handle{}>
class UniqueHandle {
 public:
  UniqueHandle() noexcept = default;
  explicit UniqueHandle(Handle handle) noexcept : handle_(handle) {}
  ~UniqueHandle() { reset(); }

  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  UniqueHandle(UniqueHandle&& other) noexcept : handle_(other.release()) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    if (this != &other) reset(other.release());
    return *this;
  }

  [[nodiscard]] Handle get() const noexcept { return handle_; }
  explicit operator bool() const noexcept { return handle_ != kEmpty; }

  // Releases the handle held, if any, and takes |handle|. Resetting to the
  // handle already held keeps it: releasing it would leave this object
  // holding a dead handle.
  void reset(Handle handle = kEmpty) noexcept {
    Handle old = std::exchange(handle_, handle);
    if (old != kEmpty && old != handle) Release(old);
  }
  // For functions that return a handle through an out-parameter: releases the
  // handle held, if any, and returns where the new one is to be written.
  [[nodiscard]] Handle* put() noexcept {
    reset();
    return &handle_;
  }
  [[nodiscard]] Handle release() noexcept { return std::exchange(handle_, kEmpty); }

 private:
  Handle handle_ = kEmpty;
};

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_UNIQUEHANDLE_H_
