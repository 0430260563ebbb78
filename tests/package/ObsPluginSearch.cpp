// Whether Debian's libobs finds the installed module where `cmake --install
// --prefix /usr` put it below DESTDIR. libobs's own search over its default
// paths names the folders of a module Debian ships (image-source); the
// same folders below DESTDIR are searched the same way, and the module
// found there must load and register its filter.
//
//   obs_plugin_search DESTDIR      (under xvfb-run: libobs wants a display)

#include <X11/Xlib.h>
#include <obs-module.h>
#include <obs-nix-platform.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

struct Module {
  const char* name;
  std::string bin;
  std::string data;
};

void Keep(void* param, const obs_module_info2* info) {
  auto* wanted = static_cast<Module*>(param);
  if (std::strcmp(info->name, wanted->name) != 0 || !wanted->bin.empty()) return;
  wanted->bin = info->bin_path;
  wanted->data = info->data_path;
}

std::string Folder(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? "." : path.substr(0, slash);
}

int Fail(const std::string& reason) {
  std::fprintf(stderr, "obs_plugin_search: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return Fail("usage: obs_plugin_search DESTDIR");
  const std::string destdir = argv[1];
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return Fail("no X display (run under xvfb-run)");
  obs_set_nix_platform(OBS_NIX_PLATFORM_X11_EGL);
  obs_set_nix_platform_display(display);
  if (!obs_startup("en-US", nullptr, nullptr)) return Fail("obs_startup failed");

  Module shipped{"image-source", "", ""};
  obs_find_modules2(Keep, &shipped);
  if (shipped.bin.empty()) return Fail("libobs's own search finds no image-source module");
  const std::string bin = destdir + Folder(shipped.bin);
  const std::string data = destdir + Folder(shipped.data);
  obs_add_module_path(bin.c_str(), (data + "/%module%").c_str());
  Module ours{"vxasolution-obs", "", ""};
  obs_find_modules2(Keep, &ours);
  if (ours.bin.compare(0, destdir.size(), destdir) != 0)
    return Fail("no vxasolution-obs in " + bin + " (libobs's system plugin folder below DESTDIR)");

  obs_module_t* module = nullptr;
  if (obs_open_module(&module, ours.bin.c_str(), ours.data.c_str()) != MODULE_SUCCESS ||
      !obs_init_module(module))
    return Fail("cannot load " + ours.bin);
  const char* name = obs_source_get_display_name("vxasolution_effects");
  if (name == nullptr || std::strcmp(name, "VXASolution effects") != 0)
    return Fail(std::string("the filter is registered as ") + (name != nullptr ? name : "nothing"));
  std::printf("libobs finds %s with its data in %s\n", ours.bin.c_str(), ours.data.c_str());
  obs_shutdown();
  XCloseDisplay(display);
  return 0;
}
