#include "tools/vxa-log/DbwinMonitor.h"

#include <winternl.h>

#include <cstring>

namespace vxa::logviewer {
namespace {

// A live monitor hands out BUFFER_READY as soon as it has copied a message.
constexpr DWORD kAnswerMilliseconds = 500;

// Bounds a stopping monitor's wait for senders that write without a pause.
constexpr ULONGLONG kLetThroughMilliseconds = 2000;
// A sender that opened the buffer just before it was given up writes within this time.
constexpr DWORD kLastSenderMilliseconds = 20;

// True when no other handle to |object| is open, in this process or another.
bool OnlyHandleTo(HANDLE object) {
  PUBLIC_OBJECT_BASIC_INFORMATION information{};
  if (NtQueryObject(object, ObjectBasicInformation, &information, sizeof(information), nullptr) <
      0) {
    return true;
  }
  return information.HandleCount <= 1;
}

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

void DbwinMonitor::LetSendersThrough() {
  if (!mapping_ || !dataReady_ || !bufferReady_) return;
  view_.reset();
  const ULONGLONG giveUp = GetTickCount64() + kLetThroughMilliseconds;
  // A sender opens the mapping first and closes it last.
  SetEvent(bufferReady_.get());
  while (!OnlyHandleTo(mapping_.get()) && GetTickCount64() < giveUp) {
    if (WaitForSingleObject(dataReady_.get(), 1) == WAIT_OBJECT_0) SetEvent(bufferReady_.get());
  }
  // From here on a sender finds no buffer, unless one opened it in between.
  mapping_.reset();
  while (GetTickCount64() < giveUp &&
         WaitForSingleObject(dataReady_.get(), kLastSenderMilliseconds) == WAIT_OBJECT_0) {
    SetEvent(bufferReady_.get());
  }
  SetEvent(bufferReady_.get());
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
