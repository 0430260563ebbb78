/*
 * Starts the checker's own executable again with its channel, stdout and stderr on inheritable
 * pipes, and uses a job to end its descendants with it. Start creates the process suspended,
 * assigns the job and lets it run. Read takes bytes from the pipes, WaitForEnd turns the exit code
 * into a ChildEnd, and WriteToChannel, on the child's side, writes to the handle whose number came
 * on the command line.
 */
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "toolkit/text/TextConversion.h"
#include "tools/vxa-engine-check/ChildProcess.h"

namespace vxa::enginecheck {
namespace {

struct KnownCode {
  DWORD code;
  const char* meaning;
};

constexpr KnownCode kKnownCodes[] = {
    {0xC0000005, "access violation"},
    {0xC00000FD, "stack overflow"},
    {0xC0000409, "fast fail or buffer overrun"},
    {0xC000001D, "illegal instruction"},
    {0xC0000094, "integer division by zero"},
    {0xE06D7363, "MSVC C++ exception not caught"},
    {3, "abort()"},
};

std::string CodeText(DWORD code) {
  char text[48];
  // Small codes read as decimal, large ones as hex: 3 gives "exit code 3 (abort())", 0xC0000005
  // gives "exit code 0xC0000005 (access violation)".
  std::snprintf(text, sizeof text, code > 0xFFFF ? "exit code 0x%08lX" : "exit code %lu",
                static_cast<unsigned long>(code));
  std::string described = text;
  for (const KnownCode& known : kKnownCodes) {
    if (known.code == code) described += std::string(" (") + known.meaning + ")";
  }
  return described;
}

// Quoted as CommandLineToArgvW and the C runtime split it again.
std::wstring Quoted(const std::wstring& word) {
  // An empty word goes on to be quoted, since unquoted it would vanish from the command line.
  if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos) return word;
  std::wstring quoted = L"\"";
  for (size_t i = 0;; ++i) {
    size_t backslashes = 0;
    while (i < word.size() && word[i] == L'\\') {
      ++backslashes;
      ++i;
    }
    if (i == word.size()) {
      quoted.append(backslashes * 2, L'\\');
      break;
    }
    if (word[i] == L'"') {
      // The extra backslash escapes the quote itself: one backslash before a quote becomes three.
      quoted.append(backslashes * 2 + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    quoted += word[i];
  }
  return quoted + L"\"";
}

std::string LastErrorText(const char* what) {
  return std::string(what) + " (error " + std::to_string(GetLastError()) + ")";
}

void CloseIfOpen(HANDLE& handle) {
  if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

struct ChildProcess::Impl {
  HANDLE process = nullptr;
  HANDLE job = nullptr;
  std::atomic<bool> ended{false};
  HANDLE reads[3] = {nullptr, nullptr, nullptr};  // Channel, stdout, stderr.
};

ChildProcess::ChildProcess() : impl_(new Impl) {}

ChildProcess::~ChildProcess() {
  if (impl_->process != nullptr && !impl_->ended) {
    Kill();
    WaitForEnd();
  }
  for (HANDLE& handle : impl_->reads) CloseIfOpen(handle);
  CloseIfOpen(impl_->process);
  CloseIfOpen(impl_->job);
}

bool ChildProcess::Start(const std::vector<std::string>& arguments, std::string* error) {
  SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE writes[3] = {nullptr, nullptr, nullptr};
  for (int i = 0; i < 3; ++i) {
    if (!CreatePipe(&impl_->reads[i], &writes[i], &inheritable, 0)) {
      *error = LastErrorText("cannot make a pipe");
      for (HANDLE& handle : writes) CloseIfOpen(handle);
      return false;
    }
    // Only the write ends are for the child; an inherited read end would keep the pipe open there
    // after the checker closed its own.
    SetHandleInformation(impl_->reads[i], HANDLE_FLAG_INHERIT, 0);
  }
  HANDLE input = CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                             OPEN_EXISTING, 0, nullptr);
  wchar_t program[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(nullptr, program, MAX_PATH * 4);
  std::wstring commandLine = Quoted(std::wstring(program, length));
  for (const std::string& argument : arguments)
    commandLine += L" " + Quoted(tools::WideFromUtf8(argument));
  // An inherited handle keeps its value in the child, so its number is enough to find the channel.
  char channel[32];
  std::snprintf(channel, sizeof channel, "%llu",
                static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(writes[0])));
  commandLine += L" " + tools::WideFromUtf8(kChannelOption) + L" " + tools::WideFromUtf8(channel);

  // A job that ends with the checker's handle to it: whatever the engine
  // starts goes with it.
  impl_->job = CreateJobObjectW(nullptr, nullptr);
  if (impl_->job != nullptr) {
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(impl_->job, JobObjectExtendedLimitInformation, &limits, sizeof limits);
  }
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = writes[1];
  startup.hStdError = writes[2];
  PROCESS_INFORMATION started{};
  // Suspended, so that the job can be assigned before the process runs any code and starts others.
  const BOOL made =
      CreateProcessW(program, commandLine.data(), nullptr, nullptr, TRUE,
                     CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &startup, &started);
  // Taken before the handles are closed, as those calls may change the last error.
  if (!made) *error = LastErrorText("cannot start the engine's process");
  // The child has its own copies; while the checker held these, Read would not see the pipes end.
  for (HANDLE& handle : writes) CloseIfOpen(handle);
  CloseIfOpen(input);
  if (!made) return false;
  if (impl_->job != nullptr) AssignProcessToJobObject(impl_->job, started.hProcess);
  ResumeThread(started.hThread);
  CloseHandle(started.hThread);
  impl_->process = started.hProcess;
  return true;
}

// Returns 0 when ReadFile fails, which is also how a pipe ends once its last writer has closed it.
size_t ChildProcess::Read(ChildStream stream, char* buffer, size_t size) {
  DWORD got = 0;
  if (!ReadFile(impl_->reads[static_cast<int>(stream)], buffer, static_cast<DWORD>(size), &got,
                nullptr)) {
    return 0;
  }
  return got;
}

// The process handle stays open, so a later call reads the same exit code again; ended only keeps
// Kill and the destructor from acting.
ChildEnd ChildProcess::WaitForEnd() {
  ChildEnd end;
  if (impl_->process == nullptr) return end;
  WaitForSingleObject(impl_->process, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(impl_->process, &code);
  // Comes after the exit code is read and ends whatever the child left running, which could
  // otherwise hold the pipes' write ends open.
  if (impl_->job != nullptr) TerminateJobObject(impl_->job, 1);
  impl_->ended = true;
  end.status = static_cast<int>(code);
  // Codes from 0xC0000000 up are taken as exceptions and 3 as abort(): 0 and 1 count as normal,
  // 0xC0000005 does not, and its status as an int is negative.
  end.exitedNormally = code < 0xC0000000u && code != 3;
  end.description = CodeText(code);
  return end;
}

void ChildProcess::Kill() {
  if (impl_->process == nullptr || impl_->ended) return;
  // The process itself always: a job it could not be put in (nested jobs,
  // or Wine) still answers TerminateJobObject with success.
  if (impl_->job != nullptr) TerminateJobObject(impl_->job, 1);
  TerminateProcess(impl_->process, 1);
}

bool WriteToChannel(const std::string& channel, const std::string& bytes) {
  const auto handle =
      // The pipe handle comes as a number on the command line.
      reinterpret_cast<HANDLE>(  // NOLINT(performance-no-int-to-ptr)
          static_cast<uintptr_t>(std::strtoull(channel.c_str(), nullptr, 10)));
  size_t written = 0;
  // WriteFile may take only part, so the rest is sent from written on; a success with no bytes
  // counts as failure, or the loop might not end.
  while (written < bytes.size()) {
    DWORD count = 0;
    if (!WriteFile(handle, bytes.data() + written, static_cast<DWORD>(bytes.size() - written),
                   &count, nullptr) ||
        count == 0) {
      return false;
    }
    written += count;
  }
  return true;
}

}  // namespace vxa::enginecheck
