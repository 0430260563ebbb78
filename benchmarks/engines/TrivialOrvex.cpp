// A framing engine that does no pixel work: it reports a fixed crop and
// leaves the faces alone, so a benchmark sees only the cost of reaching it.
#include "benchmarks/engines/BenchEngineApi.h"
#include "toolkit/solution/IdleEngines.h"

VXA_BENCH_ENGINE_EXPORT void* qelOrvex_initialize() { return new vxa::tools::IdleFramingEngine(); }

VXA_BENCH_ENGINE_EXPORT void qelOrvex_destroy(void* engine) {
  delete static_cast<vxa::tools::IdleFramingEngine*>(engine);
}
