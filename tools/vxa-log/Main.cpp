// vxa-log: prints the library's error lines from every process on the
// machine as they are written, until Ctrl+C, a line count, a timeout or the
// end of its output.
//
// One thread empties the machine's debug output buffer into a queue and lets
// the next writer in at once; the main thread prints from the queue. A slow
// or stalled output (a pager, a full pipe) so costs dropped lines, counted,
// never the time of the processes that write.
#include <windows.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>

#include "tools/vxa-log/DbwinMonitor.h"
#include "tools/vxa-log/LineQueue.h"
#include "tools/vxa-log/ViewerLines.h"
#include "tools/vxa-log/ViewerOptions.h"

namespace {

using vxa::logviewer::DbwinMonitor;
using vxa::logviewer::LineQueue;
using vxa::logviewer::ViewerOptions;

// Set by the console control handler, which runs on a thread of its own, and
// by the main thread when it stops printing.
HANDLE g_stopEvent = nullptr;

BOOL WINAPI OnConsoleControl(DWORD controlType) {
  switch (controlType) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
      SetEvent(g_stopEvent);
      return TRUE;
    default:
      return FALSE;
  }
}

void ReadMessages(DbwinMonitor& monitor, bool allProcesses, LineQueue& queue) {
  uint32_t processId = 0;
  std::string message;
  while (monitor.Next(g_stopEvent, INFINITE, &processId, &message) ==
         DbwinMonitor::WaitResult::kMessage) {
    for (std::string& line : vxa::logviewer::LinesToPrint(processId, message, allProcesses)) {
      queue.Push(std::move(line));
    }
  }
  queue.Close();
}

// Prints until the reader stops, --count or --timeout; 0 then. 1 when the
// output is gone (its reader ended): every later line would be lost.
int PrintLines(LineQueue& queue, const ViewerOptions& options) {
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (options.timeoutSeconds != 0) {
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
  }
  uint64_t printed = 0;
  LineQueue::Entry entry;
  for (;;) {
    switch (queue.Pop(deadline, &entry)) {
      case LineQueue::PopResult::kTimedOut:
        return 0;
      case LineQueue::PopResult::kClosed:
        std::fputs("vxa-log: stopped\n", stderr);
        return 0;
      case LineQueue::PopResult::kEntry:
        break;
    }
    if (entry.droppedBefore != 0) {
      std::fprintf(stdout, "vxa-log: %llu lines dropped\n",
                   static_cast<unsigned long long>(entry.droppedBefore));
    }
    if (entry.hasLine) {
      std::fprintf(stdout, "%s\n", entry.line.c_str());
      ++printed;
    }
    // Each line shows at once, also when the output goes to a file or a pipe.
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
      std::fprintf(stderr, "vxa-log: the output is gone (%s); stopping\n", std::strerror(errno));
      return 1;
    }
    if (options.maxLines != 0 && printed == options.maxLines) return 0;
  }
}

}  // namespace

int main(int argc, char** argv) {
  ViewerOptions options;
  std::string error;
  if (!vxa::logviewer::ParseViewerOptions(argc - 1, argv + 1, &options, &error)) {
    std::fprintf(stderr, "vxa-log: %s\n%s", error.c_str(), vxa::logviewer::kViewerUsage);
    return 2;
  }
  if (options.showHelp) {
    std::fputs(vxa::logviewer::kViewerUsage, stdout);
    return 0;
  }

  g_stopEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (g_stopEvent == nullptr || !SetConsoleCtrlHandler(&OnConsoleControl, TRUE)) {
    std::fprintf(stderr, "vxa-log: cannot set up the Ctrl+C handler (%lu)\n", GetLastError());
    return 1;
  }

  DbwinMonitor monitor;
  switch (monitor.Open(&error)) {
    case DbwinMonitor::OpenResult::kOpened:
      break;
    case DbwinMonitor::OpenResult::kAlreadyMonitored:
      std::fputs(
          "vxa-log: another debug output viewer is already running (a debugger, DebugView or "
          "another vxa-log); close it and start vxa-log again\n",
          stderr);
      return 1;
    case DbwinMonitor::OpenResult::kFailed:
      std::fprintf(stderr, "vxa-log: %s\n", error.c_str());
      return 1;
  }
  std::fprintf(stderr, "vxa-log: listening for %s; Ctrl+C stops\n",
               options.allProcesses ? "all debug output" : "VXASolution lines");
  std::fflush(stderr);

  LineQueue queue(options.queueLines);
  std::thread reader([&] { ReadMessages(monitor, options.allProcesses, queue); });
  const int status = PrintLines(queue, options);
  SetEvent(g_stopEvent);
  reader.join();
  return status;
}
