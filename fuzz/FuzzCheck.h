#ifndef VXA_FUZZ_FUZZCHECK_H_
#define VXA_FUZZ_FUZZCHECK_H_

// A check that stays on in every build: the fuzzer reports the abort with the
// input that caused it.
#include <cstdio>
#include <cstdlib>

#define VXA_FUZZ_CHECK(condition)                                                        \
  do {                                                                                   \
    if (!(condition)) {                                                                  \
      std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                      \
    }                                                                                    \
  } while (0)

#endif  // VXA_FUZZ_FUZZCHECK_H_
