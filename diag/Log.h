#ifndef VXA_DIAG_LOG_H_
#define VXA_DIAG_LOG_H_

#if defined(__GNUC__)
#define VXA_PRINTF_FORMAT(format_index, first_arg) \
  __attribute__((format(printf, format_index, first_arg)))
#else
#define VXA_PRINTF_FORMAT(format_index, first_arg)
#endif

namespace vxa {

constexpr int kLogLineBytes = 512;

// Writes "[VXASolution][ERROR]" and the formatted message as one line to the
// debugger output channel. Safe on any thread; a line longer than 511
// characters is cut there.
//
//   LogError("[jxv] Error in RegOpenKeyEx (%d)", status);
void LogError(const char* format, ...) VXA_PRINTF_FORMAT(1, 2);

// The verbose level: takes the same arguments and writes nothing.
inline void LogTrace(const char* /*format*/, ...) VXA_PRINTF_FORMAT(1, 2);
inline void LogTrace(const char* /*format*/, ...) {}

}  // namespace vxa

#endif  // VXA_DIAG_LOG_H_
