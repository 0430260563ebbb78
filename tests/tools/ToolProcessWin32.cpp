/*
 * Starts the tool with CreateProcessW, its standard handles on NUL and on the two files of a
 * ToolOutputFiles. The argument list has to become one command line, so each word is quoted such
 * that the child splits it back the same way. Wait stores the exit code, and the process handles
 * stay open until the destructor.
 */
#include <windows.h>

#include <stdexcept>

#include "tests/tools/ToolOutputFiles.h"
#include "tests/tools/ToolProcess.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::testing {
namespace {

// Quotes |word| so CommandLineToArgvW gives it back unchanged.
std::wstring Quoted(const std::wstring& word) {
  // An empty word needs the quotes too, or it would vanish from the command line.
  if (!word.empty() && word.find_first_of(L" \t\"") == std::wstring::npos) return word;
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (wchar_t c : word) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count as escapes only before a quote: there they are doubled and one more
    // escapes the quote, so one backslash and a quote become three and a quote. Before other
    // characters they stay as they are.
    out.append(c == L'"' ? backslashes * 2 + 1 : backslashes, L'\\');
    backslashes = 0;
    out.push_back(c);
  }
  // The closing quote follows these, so a word ending in one backslash gets two; otherwise that
  // quote would be escaped.
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

HANDLE InheritableFile(const std::wstring& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  // The sharing flags let Read open a file while the tool still has it open for writing.
  return CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                     disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

}  // namespace

struct ToolProcess::Impl {
  ToolOutputFiles files;
  PROCESS_INFORMATION process{};
  bool ended = false;
  int exitCode = -1;
};

ToolProcess::ToolProcess(const std::vector<std::string>& arguments) : impl_(new Impl) {
  std::wstring commandLine = Quoted(tools::WideFromUtf8(VXA_SETTINGS_TOOL));
  for (const std::string& argument : arguments)
    commandLine += L" " + Quoted(tools::WideFromUtf8(argument));
  HANDLE input = InheritableFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE output = InheritableFile(impl_->files.Output().wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE errors = InheritableFile(impl_->files.Errors().wstring(), GENERIC_WRITE, CREATE_ALWAYS);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = errors;
  // CreateProcessW may write into the command line, hence the mutable buffer; TRUE lets the child
  // inherit the three handles.
  const BOOL started = CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                      nullptr, nullptr, &startup, &impl_->process);
  // The child has its own copies by now, so these are closed whether or not it started.
  for (HANDLE handle : {input, output, errors}) {
    if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
  }
  if (!started) throw std::runtime_error("cannot start " VXA_SETTINGS_TOOL);
}

ToolProcess::~ToolProcess() {
  if (!impl_->ended) {
    TerminateProcess(impl_->process.hProcess, 1);
    // TerminateProcess does not wait for the end; this does, before the folder is removed along
    // with impl_.
    Wait();
  }
  CloseHandle(impl_->process.hThread);
  CloseHandle(impl_->process.hProcess);
}

std::string ToolProcess::Output() const { return ToolOutputFiles::Read(impl_->files.Output()); }
std::string ToolProcess::Errors() const { return ToolOutputFiles::Read(impl_->files.Errors()); }

// A console control event reaches only processes on the sender's console,
// which a test run does not reliably have.
bool ToolProcess::Interrupt() { return false; }

int ToolProcess::Wait() {
  if (!impl_->ended) {
    WaitForSingleObject(impl_->process.hProcess, INFINITE);
    DWORD code = 0;
    GetExitCodeProcess(impl_->process.hProcess, &code);
    impl_->exitCode = static_cast<int>(code);
    impl_->ended = true;
  }
  return impl_->exitCode;
}

}  // namespace vxa::testing
