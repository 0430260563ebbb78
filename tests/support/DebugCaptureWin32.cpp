// Windows DebugCapture: OutputDebugStringA first raises DBG_PRINTEXCEPTION_C
// with the text (a debugger takes it there), and only when nothing handles
// that exception does it go on to the machine's one debug output monitor
// (the "DBWIN_*" objects, shared by every process of a Wine prefix). While
// any capture lives, a vectored exception handler of this process takes the
// exception and continues: the line never reaches the monitor, so captures
// in any number of processes run side by side, and each sees only what its
// own process sent. The handler runs on the sending thread before
// OutputDebugStringA returns, so a line is in before its sender goes on.
//
// Captures may overlap and end in any order: one handler serves them all,
// from the first capture's start to the last one's end, and each capture
// returns the lines from its own start on. A message is split at '\n'; a
// final '\n' ends its last line rather than starting an empty one.
//
// Limits: an attached debugger sees the exception first and takes the
// lines. A viewer such as vxa-log sees none of the lines of a process while
// it captures.
#include <windows.h>

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/ThreadSafety.h"
#include "tests/support/DebugCapture.h"

namespace vxa::testing {
namespace {

// The exception OutputDebugStringA raises: {length with the terminator, text}.
constexpr DWORD kDebugPrintException = 0x40010006;  // DBG_PRINTEXCEPTION_C

void AppendLines(const std::string& message, std::vector<std::string>* lines) {
  size_t begin = 0;
  do {
    size_t end = message.find('\n', begin);
    if (end == std::string::npos) end = message.size();
    lines->push_back(message.substr(begin, end - begin));
    begin = end + 1;
  } while (begin < message.size());
}

// Every line received while the handler is installed, and the number of
// captures that use it. Lines are kept for the life of the process's
// captures only: the last one to end clears them.
Mutex g_mutex;
std::vector<std::string> g_lines VXA_GUARDED_BY(g_mutex);
int g_captureCount VXA_GUARDED_BY(g_mutex) = 0;
PVOID g_handler VXA_GUARDED_BY(g_mutex) = nullptr;

LONG CALLBACK TakeDebugLine(EXCEPTION_POINTERS* exception) {
  const EXCEPTION_RECORD* record = exception->ExceptionRecord;
  if (record->ExceptionCode != kDebugPrintException || record->NumberParameters < 2) {
    return EXCEPTION_CONTINUE_SEARCH;
  }
  // The exception's parameters are the text's length and address, as words.
  const auto* text = reinterpret_cast<const char*>(  // NOLINT(performance-no-int-to-ptr)
      record->ExceptionInformation[1]);
  const auto length = static_cast<size_t>(record->ExceptionInformation[0]);
  // The length counts the terminator; a message without one ends at it.
  const std::string message(text, length == 0 ? 0 : strnlen(text, length));
  MutexLock lock(g_mutex);
  AppendLines(message, &g_lines);
  return EXCEPTION_CONTINUE_EXECUTION;
}

}  // namespace

struct DebugCapture::State {
  size_t start = 0;
};

DebugCapture::DebugCapture() : state_(std::make_unique<State>()) {
  MutexLock lock(g_mutex);
  if (g_captureCount == 0) {
    // First in line, so no other handler of the process sees the exception
    // before it.
    g_handler = AddVectoredExceptionHandler(1, &TakeDebugLine);
    if (g_handler == nullptr) {
      throw std::runtime_error("DebugCapture: AddVectoredExceptionHandler failed");
    }
  }
  ++g_captureCount;
  state_->start = g_lines.size();
}

DebugCapture::~DebugCapture() {
  PVOID handler = nullptr;
  {
    MutexLock lock(g_mutex);
    if (--g_captureCount > 0) return;
    handler = g_handler;
    g_handler = nullptr;
  }
  // Outside the lock: a line arriving meanwhile waits for it in the handler.
  RemoveVectoredExceptionHandler(handler);
  MutexLock lock(g_mutex);
  if (g_captureCount == 0) g_lines.clear();
}

std::vector<std::string> DebugCapture::Lines() {
  MutexLock lock(g_mutex);
  return {g_lines.begin() + static_cast<std::ptrdiff_t>(state_->start), g_lines.end()};
}

}  // namespace vxa::testing
