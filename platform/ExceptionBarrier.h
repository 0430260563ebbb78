#ifndef VXA_PLATFORM_EXCEPTIONBARRIER_H_
#define VXA_PLATFORM_EXCEPTIONBARRIER_H_

// A barrier around a call into code built by another toolchain (an engine, a
// plug-in): a C++ exception that leaves the call stops here, whichever
// compiler threw it, and the caller learns that it did.
//
// On Windows a C++ exception is a structured exception: MSVC raises
// 0xE06D7363, GCC 0x20474343. GCC's own catch (...) does not see MSVC's, so
// the Windows barrier puts a frame of its own with a structured-exception
// handler between the caller and the call. Any other structured exception
// (an access violation, a stack overflow) passes the barrier untouched and
// reaches the host as the crash it is. Elsewhere every toolchain shares the
// Itanium ABI and the barrier is a catch (...).
//
// The barrier allocates nothing and costs a call and a return while nothing
// is thrown, so it may wrap every frame's call.
//
//   auto start = [&] { engine->Start(width, height); };
//   if (!vxa::platform::CallStoppingExceptions(start)) {
//     LogError("[jxv] Exception in Orvex Start");
//   }
//
// A stopped foreign exception unwinds the frames below the barrier the
// system's way: the thrower's frames run their destructors, but code of
// ours inside |call| must not count on its own destructors running then.

namespace vxa::platform {

using BarrierFunction = void (*)(void* context);

// Calls |function|(|context|). True when it returned, false when a C++
// exception left it and was stopped.
bool CallStoppingExceptions(BarrierFunction function, void* context) noexcept;

// The same for any callable, taken by reference: nothing is copied.
template <typename Call>
bool CallStoppingExceptions(Call& call) noexcept {
  return CallStoppingExceptions([](void* context) { (*static_cast<Call*>(context))(); }, &call);
}

}  // namespace vxa::platform

#endif  // VXA_PLATFORM_EXCEPTIONBARRIER_H_
