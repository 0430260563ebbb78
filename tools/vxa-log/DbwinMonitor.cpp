#include "tools/vxa-log/DbwinMonitor.h"

#include <cstring>

namespace vxa::logviewer {
namespace {

std::string Failure(const char* call) {
  return std::string(call) + " failed (" + std::to_string(GetLastError()) + ")";
}

}  // namespace

DbwinMonitor::OpenResult DbwinMonitor::Open(std::string* error) {
  // The ready event exists only while a monitor holds it (senders open it,
  // they never create it), so finding it means another monitor is running.
  bufferReady_.reset(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_BUFFER_READY"));
  if (!bufferReady_) {
    *error = Failure("CreateEvent(DBWIN_BUFFER_READY)");
    return OpenResult::kFailed;
  }
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    bufferReady_.reset();
    return OpenResult::kAlreadyMonitored;
  }
  dataReady_.reset(CreateEventW(nullptr, FALSE, FALSE, L"DBWIN_DATA_READY"));
  if (!dataReady_) {
    *error = Failure("CreateEvent(DBWIN_DATA_READY)");
    return OpenResult::kFailed;
  }
  // Senders create the mutex themselves when it is missing; holding it keeps
  // one object for the whole session.
  mutex_.reset(CreateMutexW(nullptr, FALSE, L"DBWinMutex"));
  if (!mutex_) {
    *error = Failure("CreateMutex(DBWinMutex)");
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
  return OpenResult::kOpened;
}

DbwinMonitor::WaitResult DbwinMonitor::Next(HANDLE stopEvent, DWORD milliseconds,
                                            uint32_t* processId, std::string* message) {
  if (!senderMayWrite_) {
    SetEvent(bufferReady_.get());
    senderMayWrite_ = true;
  }
  // The stop event comes first: when both are signalled the wait reports it.
  const HANDLE wakeUps[] = {stopEvent, dataReady_.get()};
  switch (WaitForMultipleObjects(2, wakeUps, FALSE, milliseconds)) {
    case WAIT_OBJECT_0:
      return WaitResult::kStopped;
    case WAIT_OBJECT_0 + 1: {
      const Buffer* buffer = view_.get();
      *processId = buffer->processId;
      message->assign(buffer->text, strnlen(buffer->text, sizeof(buffer->text)));
      senderMayWrite_ = false;
      return WaitResult::kMessage;
    }
    case WAIT_TIMEOUT:
      return WaitResult::kTimedOut;
    default:
      return WaitResult::kStopped;
  }
}

}  // namespace vxa::logviewer
