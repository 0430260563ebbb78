#ifndef VXA_BENCHMARKS_ENGINES_BENCHENGINEAPI_H_
#define VXA_BENCHMARKS_ENGINES_BENCHENGINEAPI_H_

// What the benchmarks' trivial engines export beside the two entry points
// every engine has: a way to see each SetBackground call as it happens.

#include <cstdint>

#if defined(_WIN32)
#define VXA_BENCH_ENGINE_EXPORT extern "C" __attribute__((dllexport))
#else
#define VXA_BENCH_ENGINE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace vxa::bench {

// Called on the caller's thread inside SetBackground; |data| is valid during
// the call only.
using BackgroundObserver = void (*)(void* context, const void* engine, uint32_t mode,
                                    const void* data, uint32_t size);
using ObserveBackgroundEntry = void (*)(BackgroundObserver observer, void* context);

constexpr char kObserveBackgroundEntry[] = "vxaBench_ObserveBackground";

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_ENGINES_BENCHENGINEAPI_H_
