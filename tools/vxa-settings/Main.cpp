// vxa-settings: shows, sets and watches the library's machine-wide settings
// by name rather than by bit.
#include <cstdio>
#include <string>
#include <vector>

#include "toolkit/settings/SettingsCommands.h"
#include "toolkit/settings/StoredSettings.h"
#include "toolkit/settings/ToolPlatform.h"
#include "tools/vxa-settings/WatchSettings.h"

namespace {

constexpr char kUsage[] =
    "usage: vxa-settings show\n"
    "       vxa-settings set framing on|off\n"
    "       vxa-settings set background off|blur|color|image\n"
    "       vxa-settings set color '#RRGGBB'\n"
    "       vxa-settings set image PATH\n"
    "       vxa-settings watch\n"
    "       vxa-settings --version\n";

int Fail(const std::string& reason) {
  std::fprintf(stderr, "vxa-settings: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace vxa::tools;
  const std::vector<std::string> arguments = CommandLineArguments(argc, argv);
  if (arguments.empty() || arguments[0] == "help" || arguments[0] == "--help" ||
      arguments[0] == "-h") {
    std::fputs(kUsage, arguments.empty() ? stderr : stdout);
    return arguments.empty() ? 2 : 0;
  }
  const std::string& command = arguments[0];
  if (command == "--version" && arguments.size() == 1) {
    std::puts("vxa-settings " VXA_VERSION);
    return 0;
  }
  if (command == "show" && arguments.size() == 1) {
    SettingsView view;
    std::string error;
    if (!ReadStoredSettings(&view, &error)) return Fail(error);
    std::fputs((DescribeStore() + "\n" + DescribeOnLines(view)).c_str(), stdout);
    return 0;
  }
  if (command == "watch" && arguments.size() == 1) return WatchSettings();
  if (command == "set") {
    std::string warning;
    const std::string reason = RunSet({arguments.begin() + 1, arguments.end()}, &warning);
    if (!reason.empty()) return Fail(reason);
    if (!warning.empty()) std::fprintf(stderr, "vxa-settings: warning: %s\n", warning.c_str());
    return 0;
  }
  if (command == "show" || command == "watch") return Fail(command + " takes no arguments");
  return Fail("unknown command '" + command + "': show, set or watch");
}
