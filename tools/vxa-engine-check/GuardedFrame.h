#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_GUARDEDFRAME_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_GUARDEDFRAME_H_

// A buffer between inaccessible guard pages, so that an engine touching a
// byte outside it faults at once rather than corrupting something else.

#include <cstddef>
#include <cstdint>

namespace vxa::enginecheck {

enum class Placement {
  kEndAtGuard,    // The byte after the buffer is on a guard page.
  kStartAtGuard,  // The byte before the buffer is on a guard page.
  kWithSlack,     // A page of room either side before the guards: for checks
                  // that look at something else than small overruns.
};

class GuardedFrame {
 public:
  GuardedFrame(size_t bytes, Placement placement);
  ~GuardedFrame();
  GuardedFrame(const GuardedFrame&) = delete;
  GuardedFrame& operator=(const GuardedFrame&) = delete;

  [[nodiscard]] uint8_t* data() const { return data_; }
  [[nodiscard]] size_t size() const { return bytes_; }
  [[nodiscard]] bool valid() const { return data_ != nullptr; }
  // Read-only makes a write into the buffer fault.
  void SetReadOnly(bool readOnly);
  // True when |address| lies in the pages around and in the buffer; *offset
  // is then its distance from the buffer's first byte.
  bool Locate(uintptr_t address, int64_t* offset) const;

 private:
  size_t bytes_;
  uint8_t* mapping_ = nullptr;
  size_t mappingBytes_ = 0;
  uint8_t* usable_ = nullptr;  // The accessible pages.
  size_t usableBytes_ = 0;
  uint8_t* data_ = nullptr;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_GUARDEDFRAME_H_
