#ifndef VXA_TESTS_FAULTS_LOADFAILURELINES_H_
#define VXA_TESTS_FAULTS_LOADFAILURELINES_H_

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "platform/Platform.h"
#include "tests/host/SolutionTest.h"

namespace vxa::testing {

using LineMatchers = std::vector<::testing::Matcher<const std::string&>>;

// The lines of a failed load of |engine| ("Orvex" or "Brevane"): the load
// message with |code|; on Linux the loader's reason, which contains
// |reasonPart| (by default the engine's file name); then the create message.
inline LineMatchers LoadFailure(const std::string& engine, int code,
                                const std::string& reasonPart = "") {
  const bool framing = engine == "Orvex";
  LineMatchers lines{ErrorLine(std::string("[jxv] ") + (framing ? "Orvex" : "Brevne") +
                               ".dll handle == false (" + std::to_string(code) + ")")};
#if !defined(_WIN32)
  lines.push_back(::testing::AllOf(
      ::testing::StartsWith(ErrorLine("[jxv] ")),
      ::testing::HasSubstr(reasonPart.empty() ? "/" + engine + platform::kLibrarySuffix
                                              : reasonPart)));
#else
  (void)reasonPart;
#endif
  lines.push_back(
      ErrorLine(framing ? "[jxv] qelOrvexInit == false" : "[jxv] qelBrevaneInit == false"));
  return lines;
}

inline LineMatchers Lines(std::vector<LineMatchers> parts) {
  LineMatchers all;
  for (LineMatchers& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

}  // namespace vxa::testing

#endif  // VXA_TESTS_FAULTS_LOADFAILURELINES_H_
