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
// can serve the protocol at a time. Each OutputDebugStringA waits up to 10 s
// for BUFFER_READY, so a monitor copies the text out and lets the next
// sender write at once, whatever it does with the text afterwards; and one
// that stops answers first every sender that still has the buffer open.
class DbwinMonitor {
 public:
  enum class OpenResult { kOpened, kAlreadyMonitored, kFailed };
  enum class WaitResult { kMessage, kStopped, kTimedOut };

  DbwinMonitor() = default;
  ~DbwinMonitor() { LetSendersThrough(); }
  DbwinMonitor(const DbwinMonitor&) = delete;
  DbwinMonitor& operator=(const DbwinMonitor&) = delete;

  // Claims the protocol's objects. Another monitor counts as running only
  // when it answers: a monitor that was killed leaves the objects behind for
  // as long as senders wait on them, and is taken over. On kFailed, |error|
  // names the call that failed with its error number.
  OpenResult Open(std::string* error);

  // Waits up to |milliseconds| for the next message or for |stopEvent|; a
  // message is copied out and the next sender let in before this returns.
  WaitResult Next(HANDLE stopEvent, DWORD milliseconds, uint32_t* processId, std::string* message);

 private:
  struct Buffer {
    DWORD processId;
    char text[4096 - sizeof(DWORD)];
  };
  // True when a monitor serving the protocol gives BUFFER_READY within a
  // short time while no sender can take it.
  bool AnotherMonitorAnswers();
  // A sender that opened the objects while the monitor served them waits for
  // BUFFER_READY whether or not the monitor is still there, and keeps them
  // open for the next sender, which waits too: 10 s a line for as long as
  // senders overlap. So the buffer is given up only once no other process
  // has it open, and the senders that come meanwhile are let through.
  void LetSendersThrough();
  static void CloseKernelObject(HANDLE handle) { CloseHandle(handle); }
  static void UnmapBuffer(const Buffer* view) { UnmapViewOfFile(view); }
  using UniqueKernelObject = platform::UniqueHandle<HANDLE, &CloseKernelObject>;
  using UniqueBufferView = platform::UniqueHandle<const Buffer*, &UnmapBuffer>;

  UniqueKernelObject bufferReady_;
  UniqueKernelObject dataReady_;
  UniqueKernelObject mutex_;
  UniqueKernelObject mapping_;
  UniqueBufferView view_;
};

}  // namespace vxa::logviewer

#endif  // VXA_TOOLS_VXALOG_DBWINMONITOR_H_
