// Linked into every DLL of ours that carries the C++ runtime statically.
//
// The static C++ runtime sets aside an emergency pool for exceptions thrown
// when memory runs out, allocated when the DLL is loaded and never freed:
// each load and free of the DLL lost it, and hosts load and free engines with
// every object they make. The runtime's own release routine (the one memory
// checkers call at exit) gives it back when the DLL is unloaded; no
// exception is thrown after that point.
namespace __gnu_cxx {
void __freeres() noexcept;
}  // namespace __gnu_cxx

namespace {

struct RuntimePoolRelease {
  RuntimePoolRelease() = default;
  RuntimePoolRelease(const RuntimePoolRelease&) = delete;
  RuntimePoolRelease& operator=(const RuntimePoolRelease&) = delete;
  ~RuntimePoolRelease() { __gnu_cxx::__freeres(); }
};

const RuntimePoolRelease g_releaseAtUnload;

}  // namespace
