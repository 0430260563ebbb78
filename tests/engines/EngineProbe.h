#ifndef VXA_TESTS_ENGINES_ENGINEPROBE_H_
#define VXA_TESTS_ENGINES_ENGINEPROBE_H_

#include <atomic>
#include <new>

#include "tests/engines/EngineJournal.h"

#if defined(_WIN32)
#define VXA_ENGINE_EXPORT extern "C" __attribute__((dllexport))
#else
#define VXA_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace vxa::testing {

// Watches one engine for calls that overlap and for frames sent to it while
// it is stopped.
struct EngineProbe {
  std::atomic<int> callsInside{0};
  std::atomic<bool> started{false};
};

class ProbedCall {
 public:
  explicit ProbedCall(EngineProbe& probe) : probe_(probe) {
    if (probe_.callsInside.fetch_add(1) != 0) EngineJournal::CountOverlap();
  }
  ~ProbedCall() { probe_.callsInside.fetch_sub(1); }
  ProbedCall(const ProbedCall&) = delete;
  ProbedCall& operator=(const ProbedCall&) = delete;

 private:
  EngineProbe& probe_;
};

// Makes an engine. A build without a destroy entry point never gets its
// engines back, so it takes them from static storage instead of leaking.
template <typename Engine, typename Table>
Engine* MakeEngine(const Table* table) {
#if defined(VXA_OMIT_DESTROY)
  constexpr int kPoolSize = 64;
  alignas(Engine) static unsigned char pool[kPoolSize][sizeof(Engine)];
  static std::atomic<int> used{0};
  return new (pool[used.fetch_add(1) % kPoolSize]) Engine{table, {}};
#else
  return new Engine{table, {}};
#endif
}

}  // namespace vxa::testing

#endif  // VXA_TESTS_ENGINES_ENGINEPROBE_H_
