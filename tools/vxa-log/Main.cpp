// vxa-log: prints the library's error lines from every process on the
// machine as they are written, until Ctrl+C, a line count or a timeout.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "tools/vxa-log/DbwinMonitor.h"
#include "tools/vxa-log/ViewerLines.h"
#include "tools/vxa-log/ViewerOptions.h"

namespace {

using vxa::logviewer::DbwinMonitor;

// Set by the console control handler, which runs on a thread of its own.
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

// How long one wait may last before the deadline is looked at again.
DWORD WaitSlice(ULONGLONG deadline) {
  if (deadline == 0) return INFINITE;
  const ULONGLONG now = GetTickCount64();
  return now >= deadline ? 0 : static_cast<DWORD>(deadline - now);
}

}  // namespace

int main(int argc, char** argv) {
  vxa::logviewer::ViewerOptions options;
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

  const ULONGLONG deadline =
      options.timeoutSeconds == 0 ? 0 : GetTickCount64() + options.timeoutSeconds * 1000ULL;
  uint64_t printed = 0;
  const auto enoughLines = [&] { return options.maxLines != 0 && printed == options.maxLines; };
  uint32_t processId = 0;
  std::string message;
  for (;;) {
    const DbwinMonitor::WaitResult result =
        monitor.Next(g_stopEvent, WaitSlice(deadline), &processId, &message);
    if (result == DbwinMonitor::WaitResult::kStopped) {
      std::fputs("vxa-log: stopped\n", stderr);
      break;
    }
    if (result == DbwinMonitor::WaitResult::kTimedOut) break;
    for (const std::string& line :
         vxa::logviewer::LinesToPrint(processId, message, options.allProcesses)) {
      std::fprintf(stdout, "%s\n", line.c_str());
      ++printed;
      if (enoughLines()) break;
    }
    // Each line shows at once, also when the output goes to a file or a pipe.
    std::fflush(stdout);
    if (enoughLines()) break;
  }
  return 0;
}
