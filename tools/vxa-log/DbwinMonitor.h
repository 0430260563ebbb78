#ifndef VXA_TOOLS_VXALOG_DBWINMONITOR_H_
#define VXA_TOOLS_VXALOG_DBWINMONITOR_H_

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/UniqueHandle.h"

namespace vxa::logviewer {

// The machine's debug output monitor. OutputDebugStringA in any process takes
// "DBWinMutex", waits for "DBWIN_BUFFER_READY", writes {process id, text} into
// the "DBWIN_BUFFER" mapping and signals "DBWIN_DATA_READY"; the monitor reads
// the buffer and signals BUFFER_READY for the next message. Only one monitor
// can serve the protocol at a time.
class DbwinMonitor {
 public:
  enum class OpenResult { kOpened, kAlreadyMonitored, kFailed };
  enum class WaitResult { kMessage, kStopped, kTimedOut };

  DbwinMonitor() = default;
  ~DbwinMonitor() = default;
  DbwinMonitor(const DbwinMonitor&) = delete;
  DbwinMonitor& operator=(const DbwinMonitor&) = delete;

  // Claims the protocol's objects. On kFailed, |error| names the call that
  // failed with its error number.
  OpenResult Open(std::string* error);

  // Lets the next sender write, then waits up to |milliseconds| for its
  // message or for |stopEvent|.
  WaitResult Next(HANDLE stopEvent, DWORD milliseconds, uint32_t* processId, std::string* message);

 private:
  struct Buffer {
    DWORD processId;
    char text[4096 - sizeof(DWORD)];
  };
  static void CloseKernelObject(HANDLE handle) { CloseHandle(handle); }
  static void UnmapBuffer(const Buffer* view) { UnmapViewOfFile(view); }
  using UniqueKernelObject = platform::UniqueHandle<HANDLE, &CloseKernelObject>;
  using UniqueBufferView = platform::UniqueHandle<const Buffer*, &UnmapBuffer>;

  UniqueKernelObject bufferReady_;
  UniqueKernelObject dataReady_;
  UniqueKernelObject mutex_;
  UniqueKernelObject mapping_;
  UniqueBufferView view_;
  bool senderMayWrite_ = false;  // BUFFER_READY was signalled for the next message.
};

}  // namespace vxa::logviewer

#endif  // VXA_TOOLS_VXALOG_DBWINMONITOR_H_
