#ifndef VXA_TESTS_ABI_NORUNTIMECONSOLE_H_
#define VXA_TESTS_ABI_NORUNTIMECONSOLE_H_

// Output and exit for hosts built without the C runtime (MSVC's ABI through
// clang and lld-link): the few kernel32 functions they need, declared here,
// and a failure that names the host and ends the process with a code.
//
//   Fail("msvc host", "createSolution returned null", 4);

extern "C" {
__declspec(dllimport) void* __stdcall LoadLibraryW(const wchar_t* name);
__declspec(dllimport) void* __stdcall LoadLibraryA(const char* name);
__declspec(dllimport) void* __stdcall GetProcAddress(void* module, const char* name);
__declspec(dllimport) int __stdcall FreeLibrary(void* module);
__declspec(dllimport) void* __stdcall GetStdHandle(unsigned long which);
__declspec(dllimport) int __stdcall WriteFile(void* file, const void* data, unsigned long size,
                                              unsigned long* written, void* overlapped);
__declspec(dllimport) __declspec(noreturn) void __stdcall ExitProcess(unsigned int code);
}

inline void Print(const char* text) {
  constexpr unsigned long kStdOutput = static_cast<unsigned long>(-11);
  unsigned long length = 0;
  while (text[length] != '\0') ++length;
  unsigned long written = 0;
  WriteFile(GetStdHandle(kStdOutput), text, length, &written, nullptr);
}

[[noreturn]] inline void Fail(const char* host, const char* what, unsigned int code) {
  Print(host);
  Print(": ");
  Print(what);
  Print("\n");
  ExitProcess(code);
}

#endif  // VXA_TESTS_ABI_NORUNTIMECONSOLE_H_
