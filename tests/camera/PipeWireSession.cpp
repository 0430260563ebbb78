#include "tests/camera/PipeWireSession.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "toolkit/system/WaitUntil.h"
#include "tools/vxa-camera/PipeWireNodes.h"

namespace vxa::testing {

PipeWireSession::PipeWireSession() {
  for (const char* program : {"dbus-run-session", "pipewire", "wireplumber"}) {
    if (!OnPath(program)) {
      problem_ = std::string(program) + " is not installed (Debian: pipewire, wireplumber, dbus)";
      missing_ = true;
      return;
    }
  }
  char folder[] = "/tmp/vxa-camera-test-runtime.XXXXXX";
  if (mkdtemp(folder) == nullptr || chmod(folder, 0700) != 0) {
    problem_ = "cannot make a private XDG_RUNTIME_DIR";
    return;
  }
  runtimeDir_ = folder;
  const char* previous = std::getenv("XDG_RUNTIME_DIR");
  hadRuntimeDir_ = previous != nullptr;
  if (previous != nullptr) previousRuntimeDir_ = previous;
  setenv("XDG_RUNTIME_DIR", runtimeDir_.c_str(), 1);
  unsetenv("PIPEWIRE_RUNTIME_DIR");
  unsetenv("PIPEWIRE_REMOTE");
  // wireplumber needs the session bus; dbus-run-session gives one that ends
  // with the session. It starts once PipeWire's socket is there: started
  // with it on a loaded machine, it found no PipeWire, said so and ended,
  // and without it no reader is ever linked to a camera (bounded: 30 s).
  const std::string logs = runtimeDir_ + "/";
  session_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      "dbus-run-session", "--", "sh", "-c",
      "pipewire >'" + logs + "pipewire.log' 2>&1 & i=0; until [ -S '" + logs +
          "pipewire-0' ] || [ $i -gt 600 ]; do i=$((i + 1)); sleep 0.05; done; wireplumber >'" +
          logs + "wireplumber.log' 2>&1 & wait"});
  if (!session_->Started()) {
    problem_ = "cannot start dbus-run-session";
    return;
  }
  std::string error = "PipeWire did not come up";
  const bool up = tools::WaitUntil([&] {
    std::vector<camera::PipeWireNode> nodes;
    return std::filesystem::exists(runtimeDir_ + "/pipewire-0") &&
           camera::ListPipeWireNodes(&nodes, &error);
  });
  if (!up) problem_ = error + "; " + session_->Errors();
}

PipeWireSession::~PipeWireSession() { Stop(); }

bool PipeWireSession::Stop() {
  bool allEnded = true;
  if (session_ != nullptr) {
    allEnded = session_->EndGroup();
    session_.reset();
  }
  if (!runtimeDir_.empty()) {
    std::error_code ignored;
    std::filesystem::remove_all(runtimeDir_, ignored);
    runtimeDir_.clear();
    if (hadRuntimeDir_) {
      setenv("XDG_RUNTIME_DIR", previousRuntimeDir_.c_str(), 1);
    } else {
      unsetenv("XDG_RUNTIME_DIR");
    }
  }
  return allEnded;
}

}  // namespace vxa::testing
