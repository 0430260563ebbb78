// Windows DebugCapture: this process acts as the system's debug output
// monitor. OutputDebugStringA hands each message to a monitor through four
// named objects: it takes "DBWinMutex", waits for "DBWIN_BUFFER_READY",
// writes {process id, text} into the "DBWIN_BUFFER" mapping and signals
// "DBWIN_DATA_READY". A listener thread here answers that handshake and keeps
// the messages whose process id is this process's.
//
// OutputDebugStringA returns before the listener has copied its message. So
// that Lines() sees every message sent before it was called, it sends a sync
// line of its own and waits for the listener to reach it; the senders take
// turns at the mutex, so everything sent earlier is in by then.
//
// Captures may overlap and end in any order: one listener serves them all,
// from the first capture's start to the last one's end, and each capture
// returns the messages from its own start on. A message is split at '\n'; a
// final '\n' ends its last line rather than starting an empty one.
//
// Limits: no debugger may be attached (it would take the messages first), and
// no other debug output monitor may run in the session (the two would share
// the messages). Another process capturing this way is detected and refused,
// so tests that capture must run one at a time. A thread still sending when
// the last capture ends waits out the sender's own 10 s timeout for a monitor
// and then drops its message.
#include <windows.h>

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/ThreadSafety.h"
#include "platform/UniqueHandle.h"
#include "tests/support/DebugCapture.h"

namespace vxa::testing {
namespace {

// The layout of the "DBWIN_BUFFER" mapping.
struct DbwinBuffer {
  DWORD processId;
  char text[4096 - sizeof(DWORD)];
};
static_assert(sizeof(DbwinBuffer) == 4096, "the monitor buffer is one 4096-byte page");

void CloseKernelObject(HANDLE handle) { CloseHandle(handle); }
void UnmapBuffer(const DbwinBuffer* view) { UnmapViewOfFile(view); }

using UniqueKernelObject = platform::UniqueHandle<HANDLE, &CloseKernelObject>;
using UniqueBufferView = platform::UniqueHandle<const DbwinBuffer*, &UnmapBuffer>;

// Starts every sync line; no message of the code under test starts with a
// control character.
constexpr char kSyncPrefix[] =
    "\x1f"
    "DebugCapture sync ";
constexpr size_t kSyncPrefixLength = sizeof(kSyncPrefix) - 1;

// Held by every process while it captures; only captures open it, so it
// never outlives one.
constexpr wchar_t kMonitorClaimName[] = L"VXASolution.DebugCapture.Monitor";

// Only bounds a broken run: a healthy listener answers in microseconds.
constexpr std::chrono::seconds kSyncDeadline(30);

[[noreturn]] void ThrowLastError(const char* what) {
  const DWORD error = GetLastError();
  throw std::runtime_error(std::string("DebugCapture: ") + what + " failed with error " +
                           std::to_string(error));
}

HANDLE CheckedObject(HANDLE handle, const char* what) {
  if (handle == nullptr) ThrowLastError(what);
  return handle;
}

void AppendLines(const std::string& message, std::vector<std::string>* lines) {
  size_t begin = 0;
  do {
    size_t end = message.find('\n', begin);
    if (end == std::string::npos) end = message.size();
    lines->push_back(message.substr(begin, end - begin));
    begin = end + 1;
  } while (begin < message.size());
}

// The process's one debug output monitor.
class DebugOutputListener {
 public:
  DebugOutputListener() {
    // Marks this process as a monitor. A second monitor would take some of
    // the messages, so that is refused at once rather than left to show as
    // lost lines.
    claim_.reset(CheckedObject(CreateEventW(nullptr, TRUE, FALSE, kMonitorClaimName),
                               "CreateEvent(monitor claim)"));
    if (GetLastError() == ERROR_ALREADY_EXISTS) {
      throw std::runtime_error(
          "DebugCapture: another process is capturing debug output; tests that capture it "
          "must not run at the same time");
    }
    // Any of these may exist already when a sender in another process still
    // holds them from an earlier monitor; opening the existing object is what
    // the creating calls do then, and is right.
    mutex_.reset(CheckedObject(CreateMutexW(nullptr, FALSE, L"DBWinMutex"), "CreateMutex"));
    mapping_.reset(CheckedObject(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE,
                                                    0, sizeof(DbwinBuffer), L"DBWIN_BUFFER"),
                                 "CreateFileMapping"));
    view_.reset(static_cast<const DbwinBuffer*>(
        MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, sizeof(DbwinBuffer))));
    if (!view_) ThrowLastError("MapViewOfFile");
    bufferReady_.reset(CheckedObject(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY"),
                                     "CreateEvent(DBWIN_BUFFER_READY)"));
    dataReady_.reset(CheckedObject(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"),
                                   "CreateEvent(DBWIN_DATA_READY)"));
    stopRequested_.reset(
        CheckedObject(CreateEventW(nullptr, TRUE, FALSE, nullptr), "CreateEvent(stop)"));
    // Started last, once everything it reads is in place.
    listener_ = std::thread([this] { Listen(); });
  }

  ~DebugOutputListener() {
    SetEvent(stopRequested_.get());
    listener_.join();
  }

  DebugOutputListener(const DebugOutputListener&) = delete;
  DebugOutputListener& operator=(const DebugOutputListener&) = delete;

  // The number of lines received from this process before a sync line sent
  // now.
  size_t Sync() {
    MutexLock oneSyncAtATime(syncMutex_);
    const uint64_t sync = ++lastSyncSent_;
    OutputDebugStringA((kSyncPrefix + std::to_string(sync)).c_str());
    MutexLock lock(linesMutex_);
    if (!syncSeen_.wait_for(lock, kSyncDeadline,
                            [&]() VXA_REQUIRES(linesMutex_) { return lastSyncSeen_ == sync; })) {
      throw std::runtime_error("DebugCapture: the debug output listener did not answer");
    }
    return linesAtLastSync_;
  }

  std::vector<std::string> Lines(size_t begin, size_t end) {
    MutexLock lock(linesMutex_);
    return {lines_.begin() + static_cast<std::ptrdiff_t>(begin),
            lines_.begin() + static_cast<std::ptrdiff_t>(end)};
  }

 private:
  void Listen() {
    const DWORD ownProcessId = GetCurrentProcessId();
    const HANDLE wakeUps[] = {stopRequested_.get(), dataReady_.get()};
    SetEvent(bufferReady_.get());
    // The stop event comes first: when both are signalled the wait reports it.
    while (WaitForMultipleObjects(2, wakeUps, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
      if (view_.get()->processId == ownProcessId) {
        const char* text = view_.get()->text;
        Take(std::string(text, strnlen(text, sizeof(view_.get()->text))));
      }
      SetEvent(bufferReady_.get());
    }
  }

  void Take(const std::string& message) {
    {
      MutexLock lock(linesMutex_);
      if (message.compare(0, kSyncPrefixLength, kSyncPrefix) != 0) {
        AppendLines(message, &lines_);
        return;
      }
      lastSyncSeen_ = std::strtoull(message.c_str() + kSyncPrefixLength, nullptr, 10);
      linesAtLastSync_ = lines_.size();
    }
    syncSeen_.notify_all();
  }

  UniqueKernelObject claim_;
  UniqueKernelObject mutex_;
  UniqueKernelObject mapping_;
  UniqueBufferView view_;
  UniqueKernelObject bufferReady_;
  UniqueKernelObject dataReady_;
  UniqueKernelObject stopRequested_;

  // One sync at a time.
  Mutex syncMutex_;
  uint64_t lastSyncSent_ VXA_GUARDED_BY(syncMutex_) = 0;

  // Guards what the listener hands over.
  Mutex linesMutex_;
  std::condition_variable_any syncSeen_;
  std::vector<std::string> lines_ VXA_GUARDED_BY(linesMutex_);
  uint64_t lastSyncSeen_ VXA_GUARDED_BY(linesMutex_) = 0;
  size_t linesAtLastSync_ VXA_GUARDED_BY(linesMutex_) = 0;

  std::thread listener_;
};

// The listener and the number of captures using it.
Mutex g_listenerMutex;
DebugOutputListener* g_listener VXA_GUARDED_BY(g_listenerMutex) = nullptr;
int g_captureCount VXA_GUARDED_BY(g_listenerMutex) = 0;

DebugOutputListener* AcquireListener() {
  MutexLock lock(g_listenerMutex);
  if (g_listener == nullptr) g_listener = new DebugOutputListener;
  ++g_captureCount;
  return g_listener;
}

void ReleaseListener() {
  MutexLock lock(g_listenerMutex);
  if (--g_captureCount == 0) {
    delete g_listener;
    g_listener = nullptr;
  }
}

}  // namespace

struct DebugCapture::State {
  DebugOutputListener* listener = nullptr;
  size_t start = 0;
};

DebugCapture::DebugCapture() : state_(std::make_unique<State>()) {
  state_->listener = AcquireListener();
  // Messages sent before this capture may still be on their way to the
  // listener; the sync puts them ahead of the start.
  try {
    state_->start = state_->listener->Sync();
  } catch (...) {
    ReleaseListener();
    throw;
  }
}

DebugCapture::~DebugCapture() { ReleaseListener(); }

std::vector<std::string> DebugCapture::Lines() {
  return state_->listener->Lines(state_->start, state_->listener->Sync());
}

}  // namespace vxa::testing
