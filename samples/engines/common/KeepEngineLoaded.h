#ifndef VXA_SAMPLES_ENGINES_COMMON_KEEPENGINELOADED_H_
#define VXA_SAMPLES_ENGINES_COMMON_KEEPENGINELOADED_H_

// Keeps the engine's library loaded until the process ends, whatever
// FreeLibrary calls follow; called before the engine starts a thread.
//
// A MinGW build carries its threads' runtime (winpthreads) inside the DLL, and
// that runtime never gives back the thread-local slot and thread records it
// takes: the library loads and frees the engines with every object a host
// makes, so each object lost about 1.3 KB and one slot, and after some 1,080
// objects the process ran out of slots and aborted. Staying loaded, the engine
// reuses them. A no-op where the C library runs threads.
//
//   KeepEngineLoaded();
//   thread_ = std::thread([this] { Run(); });

namespace vxa::samples {

void KeepEngineLoaded() noexcept;

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_COMMON_KEEPENGINELOADED_H_
