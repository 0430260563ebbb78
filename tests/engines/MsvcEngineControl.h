#ifndef VXA_TESTS_ENGINES_MSVCENGINECONTROL_H_
#define VXA_TESTS_ENGINES_MSVCENGINECONTROL_H_

// How a test steers the engines built as MSVC builds them (MsvcEngine.cpp):
// each engine library exports these C functions beside its entry points.
// Plain C types only: the engines are compiled for the MSVC ABI, the tests
// with MinGW.

#include <cstdint>

namespace vxa::testing {

// One bit per call into an engine.
enum MsvcEngineCall : uint32_t {
  kMsvcCreate = 1u << 0,
  kMsvcDestroy = 1u << 1,
  kMsvcStart = 1u << 2,
  kMsvcStop = 1u << 3,
  kMsvcProcess = 1u << 4,
  kMsvcSetBackground = 1u << 5,
};

// From now on, each call named in |raising| raises MSVC's C++ exception
// (0xE06D7363, as MSVC's throw does), and each call named in |faulting|
// writes through a null pointer.
using MsvcEngineMisbehave = void (*)(uint32_t raising, uint32_t faulting);
inline constexpr char kMsvcEngineMisbehave[] = "vxaMsvcEngineMisbehave";

// How many times |call| (one bit) was entered since the library was loaded.
using MsvcEngineCallCount = uint32_t (*)(uint32_t call);
inline constexpr char kMsvcEngineCallCount[] = "vxaMsvcEngineCallCount";

// How many thrown objects were destroyed; a stopped exception's object is
// destroyed once, as a catch in MSVC's runtime does.
using MsvcEngineObjectsDestroyed = uint32_t (*)();
inline constexpr char kMsvcEngineObjectsDestroyed[] = "vxaMsvcEngineObjectsDestroyed";

}  // namespace vxa::testing

#endif  // VXA_TESTS_ENGINES_MSVCENGINECONTROL_H_
