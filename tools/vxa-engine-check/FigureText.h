/*
 * Turns measured numbers into short table text by passing them through one fixed-decimal formatter
 * that appends the unit.
 */
#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_FIGURETEXT_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_FIGURETEXT_H_

// How figures read in the table: "0.25 ms", "97%", "9.4".

#include <cstdio>
#include <string>

namespace vxa::enginecheck {

inline std::string FixedText(double value, int decimals, const char* unit = "") {
  char text[48];
  std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
  return text;
}

inline std::string Milliseconds(double value) { return FixedText(value, 2, " ms"); }
// Takes a fraction, not a percentage: 0.974 becomes 97.4 and prints as "97%".
inline std::string Percent(double share) { return FixedText(share * 100, 0, "%"); }

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_FIGURETEXT_H_
