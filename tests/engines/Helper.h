#ifndef VXA_TESTS_ENGINES_HELPER_H_
#define VXA_TESTS_ENGINES_HELPER_H_

// A library an engine imports from its own folder, as vendors' engines do.

#if defined(_WIN32)
#if defined(VXA_BUILDING_HELPER)
#define VXA_HELPER_API extern "C" __attribute__((dllexport))
#else
#define VXA_HELPER_API extern "C" __attribute__((dllimport))
#endif
#else
#define VXA_HELPER_API extern "C" __attribute__((visibility("default")))
#endif

// 42.
VXA_HELPER_API int vxaHelperAnswer();

#endif  // VXA_TESTS_ENGINES_HELPER_H_
