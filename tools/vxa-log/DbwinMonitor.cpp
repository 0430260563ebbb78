#include "tools/vxa-log/DbwinMonitor.h"

#include <cstring>

namespace vxa::logviewer {
namespace {

// A live monitor hands out BUFFER_READY as soon as it has copied a message.
constexpr DWORD kAnswerMilliseconds = 500;

std::string Failure(const char* call) {
  return std::string(call) + " failed (" + std::to_string(GetLastError()) + ")";
}

}  // namespace

DbwinMonitor::OpenResult DbwinMonitor::Open(std::string* error) {
  // Senders create the mutex themselves when it is missing; holding it keeps
  // one object for the whole session.
  mutex_.reset(CreateMutexW(nullptr, FALSE, L"DBWinMutex"));
  if (!mutex_) {
    *error = Failure("CreateMutex(DBWinMutex)");
    return OpenResult::kFailed;
  }
  // Senders open the ready event, they never create it: it exists while a
  // monitor holds it, or while senders still wait on a monitor that is gone.
  bufferReady_.reset(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY"));
  if (!bufferReady_) {
    *error = Failure("CreateEvent(DBWIN_BUFFER_READY)");
    return OpenResult::kFailed;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS && AnotherMonitorAnswers()) {
    bufferReady_.reset();
    return OpenResult::kAlreadyMonitored;
  }
  dataReady_.reset(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"));
  if (!dataReady_) {
    *error = Failure("CreateEvent(DBWIN_DATA_READY)");
    return OpenResult::kFailed;
  }
  mapping_.reset(CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                    sizeof(Buffer), L"DBWIN_BUFFER"));
  if (!mapping_) {
    *error = Failure("CreateFileMapping(DBWIN_BUFFER)");
    return OpenResult::kFailed;
  }
  view_.reset(static_cast<const Buffer*>(
      MapViewOfFile(mapping_.get(), FILE_MAP_READ, 0, 0, sizeof(Buffer))));
  if (!view_) {
    *error = Failure("MapViewOfFile(DBWIN_BUFFER)");
    return OpenResult::kFailed;
  }
  // The first sender, perhaps one that waited for a monitor that is gone.
  SetEvent(bufferReady_.get());
  return OpenResult::kOpened;
}

bool DbwinMonitor::AnotherMonitorAnswers() {
  // A sender holds DBWinMutex while it waits for BUFFER_READY: a mutex that
  // cannot be had in time is held by one waiting for a monitor that does not
  // answer.
  const DWORD taken = WaitForSingleObject(mutex_.get(), kAnswerMilliseconds);
  if (taken != WAIT_OBJECT_0 && taken != WAIT_ABANDONED) return false;
  // With the mutex held no sender takes the signal; a live monitor gives it.
  const bool answers =
      WaitForSingleObject(bufferReady_.get(), kAnswerMilliseconds) == WAIT_OBJECT_0;
  if (answers) SetEvent(bufferReady_.get());  // It belongs to that monitor's next sender.
  ReleaseMutex(mutex_.get());
  return answers;
}

DbwinMonitor::WaitResult DbwinMonitor::Next(HANDLE stopEvent, DWORD milliseconds,
                                            uint32_t* processId, std::string* message) {
  // The stop event comes first: when both are signalled the wait reports it.
  const HANDLE wakeUps[] = {stopEvent, dataReady_.get()};
  switch (WaitForMultipleObjects(2, wakeUps, FALSE, milliseconds)) {
    case WAIT_OBJECT_0:
      return WaitResult::kStopped;
    case WAIT_OBJECT_0 + 1: {
      const Buffer* buffer = view_.get();
      *processId = buffer->processId;
      message->assign(buffer->text, strnlen(buffer->text, sizeof(buffer->text)));
      SetEvent(bufferReady_.get());
      return WaitResult::kMessage;
    }
    case WAIT_TIMEOUT:
      return WaitResult::kTimedOut;
    default:
      return WaitResult::kStopped;
  }
}

}  // namespace vxa::logviewer
