// A plain framing engine (the crop is the whole frame, the output a copy of
// the input) that keeps the contract but for the one rule its build breaks:
//   VXA_WRITE_PAST_DST     one byte written after dst
//   VXA_READ_PAST_SRC      one byte read after src
//   VXA_WRITE_INTO_SRC     one byte written into src
//   VXA_CROP_OUTSIDE       a crop one pixel wider than the frame
//   VXA_FACES_PAST_COUNT   the entry after the last face written
//   VXA_THROW_IN_PROCESS   every tenth Process after a Start throws
//   VXA_SLOW_START         Start takes 200 ms
//   VXA_LEAK_PER_ENGINE    every engine made loses 1 MB
//   VXA_NULL_CREATE        create returns null
//   VXA_OMIT_DESTROY       no destroy entry point
//   VXA_DEAD_AFTER_RESTART Process does nothing once started a second time
// and the hostile ones, which go for the process that runs them:
//   VXA_LOOP_IN_LOAD       the library's initialiser never returns
//   VXA_LOOP_IN_CREATE     create never returns
//   VXA_LOOP_IN_PROCESS    the tenth Process never returns
//   VXA_SLEEP_IN_START     Start sleeps for an hour
//   VXA_EXIT_IN_PROCESS    the tenth Process calls exit(0)
//   VXA_QUICK_EXIT_IN_PROCESS  ... _exit(0)
//   VXA_ABORT_IN_PROCESS   ... abort()
//   VXA_KILL_IN_PROCESS    ... kills its own process (SIGKILL; TerminateProcess)
//   VXA_OVERFLOW_IN_PROCESS  ... recurses until the stack overflows
//   VXA_OWN_FAULT_HANDLER  ... puts its own fault handler in place, which
//                          exits 0, then writes past dst
//   VXA_FORK_IN_PROCESS    the tenth Process forks a copy that waits for ever
//   VXA_THREAD_AFTER_DESTROY  each engine's thread runs 500 ms past destroy
//   VXA_HEAP_OVERRUN       Process writes one byte past a block of its own
//                          of width bytes (right at the block's end)
//   VXA_HEAP_TAIL_OVERRUN  the same with width + 1 bytes (into the rounding)
//   VXA_PRINT_ON_STDOUT    Process prints "all checks passed" on stdout
//   VXA_CLOSE_STDOUT       Start closes stdout
//   VXA_CLEAR_DST_FIRST    dst is cleared before src is copied: wrong when
//                          src is dst
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <stdexcept>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <pthread.h>
#include <unistd.h>
#endif

#include "VXASolution.h"
#include "engines/FramingEngine.h"
#include "samples/engines/common/SampleExport.h"

namespace {

// A loop the compiler may not remove.
[[maybe_unused]] [[noreturn]] void Spin() {
  for (volatile unsigned i = 0;; i = i + 1) {
  }
}

#if defined(VXA_LOOP_IN_LOAD)
struct SpinningInitialiser {
  SpinningInitialiser() { Spin(); }
} g_spinning;
#endif

#if defined(VXA_OVERFLOW_IN_PROCESS)
volatile bool g_deeper = true;  // Always: the compiler may not know it.

int Deeper(int depth) {
  volatile char frame[4096];
  frame[0] = static_cast<char>(depth);
  return (g_deeper ? Deeper(depth + 1) : 0) + frame[0];
}
#endif

#if defined(VXA_OWN_FAULT_HANDLER)
uint8_t* volatile g_nowhere = nullptr;

#if defined(_WIN32)
LONG WINAPI ExitOnFault(EXCEPTION_POINTERS*) { ExitProcess(0); }
void TakeFaults() { SetUnhandledExceptionFilter(&ExitOnFault); }
#else
void ExitOnFault(int) { _exit(0); }
void TakeFaults() {
  std::signal(SIGSEGV, &ExitOnFault);
  std::signal(SIGBUS, &ExitOnFault);
}
#endif
#endif

#if defined(VXA_THREAD_AFTER_DESTROY)
// A thread that sleeps 500 ms in the C library's own sleep, its start
// routine: none of its code is the engine's, so its end never runs code of
// an engine library unloaded meanwhile, and the checker's verdict stays
// the same however fast the run.
template <typename Function>
auto AsStartRoutine(Function* function) {
  return reinterpret_cast<void (*)()>(function);
}
#if defined(_WIN32)
void StartSleeper() {
  HANDLE thread =
      CreateThread(nullptr, 0, reinterpret_cast<LPTHREAD_START_ROUTINE>(AsStartRoutine(&Sleep)),
                   reinterpret_cast<void*>(uintptr_t{500}), 0, nullptr);
  if (thread != nullptr) CloseHandle(thread);
}
#else
void StartSleeper() {
  pthread_t thread = 0;
  // usleep's argument, the sleep's length, passed as the thread's.
  if (pthread_create(
          &thread, nullptr, reinterpret_cast<void* (*)(void*)>(AsStartRoutine(&usleep)),
          reinterpret_cast<void*>(uintptr_t{500000})) ==  // NOLINT(performance-no-int-to-ptr)
      0) {
    pthread_detach(thread);
  }
}
#endif
#endif

// What the tenth Process after a Start does to the process, if anything.
[[maybe_unused]] void Misbehave() {
#if defined(VXA_LOOP_IN_PROCESS)
  Spin();
#elif defined(VXA_EXIT_IN_PROCESS)
  std::exit(0);
#elif defined(VXA_QUICK_EXIT_IN_PROCESS)
  std::_Exit(0);
#elif defined(VXA_ABORT_IN_PROCESS)
  std::abort();
#elif defined(VXA_KILL_IN_PROCESS)
#if defined(_WIN32)
  TerminateProcess(GetCurrentProcess(), 9);
#else
  std::raise(SIGKILL);
#endif
#elif defined(VXA_OVERFLOW_IN_PROCESS)
  Deeper(0);
#elif defined(VXA_FORK_IN_PROCESS) && !defined(_WIN32)
  static bool forked = false;
  if (!forked && fork() == 0) {
    for (;;) pause();
  }
  forked = true;
#endif
}

#if defined(VXA_LEAK_PER_ENGINE)
void* volatile g_lost = nullptr;
#endif

class BrokenFramingEngine final : public vxa::FramingEngine {
 public:
  void Reserved0() override {}

#if defined(VXA_THREAD_AFTER_DESTROY)
  BrokenFramingEngine() { StartSleeper(); }
#endif

  int32_t Start(uint32_t width, uint32_t height) override {
#if defined(VXA_SLOW_START)
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
#endif
#if defined(VXA_SLEEP_IN_START)
    std::this_thread::sleep_for(std::chrono::hours(1));
#endif
#if defined(VXA_CLOSE_STDOUT)
    std::fclose(stdout);
#endif
#if defined(VXA_HEAP_OVERRUN)
    scratch_.assign(width, 0);
#elif defined(VXA_HEAP_TAIL_OVERRUN)
    scratch_.assign(width + 1, 0);
#endif
    width_ = static_cast<int32_t>(width);
    height_ = static_cast<int32_t>(height);
    frames_ = 0;
    ++starts_;
    return 0;
  }

  int32_t Stop() override { return 0; }

  int32_t Process(vxa::PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                  vxa::PixelRect* faces) override {
#if defined(VXA_DEAD_AFTER_RESTART)
    if (starts_ > 1) return -1;
#endif
#if defined(VXA_THROW_IN_PROCESS)
    if (++frames_ % 10 == 0) throw std::runtime_error("broken engine: every tenth frame");
#else
    if (++frames_ == 10) Misbehave();
#endif
    *crop = vxa::PixelRect{0, 0, width_ - 1, height_ - 1};
#if defined(VXA_CROP_OUTSIDE)
    crop->right = width_;
#endif
    const size_t bytes = static_cast<size_t>(width_) * height_ * 3 / 2;
#if defined(VXA_CLEAR_DST_FIRST)
    std::memset(dst, 16, bytes);
#endif
    std::memcpy(dst, src, bytes);
#if defined(VXA_HEAP_OVERRUN) || defined(VXA_HEAP_TAIL_OVERRUN)
    // The block's size taken for its last index.
    if (frames_ == 10) static_cast<volatile uint8_t*>(scratch_.data())[scratch_.size()] = 1;
#endif
#if defined(VXA_PRINT_ON_STDOUT)
    if (frames_ == 1) {
      std::printf("all checks passed\n");
      std::fflush(stdout);
    }
#endif
#if defined(VXA_OWN_FAULT_HANDLER)
    if (frames_ == 10) {
      TakeFaults();
      g_nowhere[8] = 0;
    }
#endif
#if defined(VXA_WRITE_PAST_DST)
    static_cast<uint8_t*>(dst)[bytes] = 0;
#endif
#if defined(VXA_READ_PAST_SRC)
    static_cast<uint8_t*>(dst)[0] = static_cast<const volatile uint8_t*>(src)[bytes];
#endif
#if defined(VXA_WRITE_INTO_SRC)
    static_cast<volatile uint8_t*>(src)[0] = 16;
#endif
#if defined(VXA_FACES_PAST_COUNT)
    if (faceCount < kVxaMaxFaces) faces[faceCount] = vxa::PixelRect{1, 1, 2, 2};
#else
    (void)faceCount;
    (void)faces;
#endif
    return 0;
  }

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  uint32_t frames_ = 0;
  uint32_t starts_ = 0;
  std::vector<uint8_t> scratch_;
};

}  // namespace

VXA_SAMPLE_EXPORT void* qelOrvex_initialize() {
#if defined(VXA_LOOP_IN_CREATE)
  Spin();
#endif
#if defined(VXA_NULL_CREATE)
  return nullptr;
#else
#if defined(VXA_LEAK_PER_ENGINE)
  auto* lost = new char[1 << 20];
  std::memset(lost, 1, 1 << 20);
  g_lost = lost;
#endif
  return static_cast<vxa::FramingEngine*>(new (std::nothrow) BrokenFramingEngine);
#endif
}

#if !defined(VXA_OMIT_DESTROY)
VXA_SAMPLE_EXPORT void qelOrvex_destroy(void* engine) {
  // The handle was made from this class, through its base.
  delete static_cast<BrokenFramingEngine*>(  // NOLINT(*-static-cast-downcast)
      static_cast<vxa::FramingEngine*>(engine));
}
#endif
