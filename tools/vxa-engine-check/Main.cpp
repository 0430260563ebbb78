// vxa-engine-check: checks an engine library against the contract the
// solution library relies on, before a vendor ships it.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/vxa-engine-check/CheckRun.h"
#include "tools/vxa-engine-check/EngineChild.h"
#include "tools/vxa-engine-check/HtmlReport.h"
#include "tools/vxa-engine-check/JsonOutput.h"
#include "tools/vxa-engine-check/Options.h"
#include "tools/vxa-engine-check/TerminalOutput.h"

namespace {

int Run(const std::vector<std::string>& arguments) {
  using namespace vxa::enginecheck;
  Options options;
  std::string error;
  if (!ParseOptions(arguments, &options, &error)) {
    std::fprintf(stderr, "vxa-engine-check: %s (see --help)\n", error.c_str());
    return 2;
  }
  if (options.help) {
    std::printf("%s", UsageText());
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 2;
  }
  if (!options.channel.empty()) return RunEngineChild(options);
  ProgressLine progress(stderr);
  const std::vector<EngineRun> runs = RunChecks(
      options,
      [&](int step, int steps, const std::string& what) { progress.Show(step, steps, what); });
  progress.Clear();
  PrintTable(stdout, runs);
  int status = AnyFailed(runs) ? 1 : 0;
  auto cannotWrite = [&](const std::string& what) {
    std::fprintf(stderr, "vxa-engine-check: cannot write %s\n", what.c_str());
    status = 2;
  };
  if (!options.jsonPath.empty() && !WriteJson(options.jsonPath, runs))
    cannotWrite(options.jsonPath);
  if (!options.reportPath.empty()) {
    if (WriteHtmlReport(options.reportPath, options, runs)) {
      std::printf("report: %s\n", options.reportPath.c_str());
    } else {
      cannotWrite(options.reportPath);
    }
  }
  // A table that never arrived must not pass for one that did.
  if (std::fflush(stdout) != 0 || std::ferror(stdout)) cannotWrite("the table to stdout");
  return status;
}

}  // namespace

#if defined(_WIN32)
// Wide arguments, so that any file name arrives whatever the code page.
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> arguments;
  // Skips the program name and converts each argument to UTF-8, the form in which the writers read
  // their paths.
  for (int i = 1; i < argc; ++i) arguments.push_back(std::filesystem::path(argv[i]).u8string());
  return Run(arguments);
}
#else
// Here the arguments are passed on byte for byte, again without the program name.
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
