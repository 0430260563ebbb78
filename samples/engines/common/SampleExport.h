// Export attribute for the sample engines' C entry points.
#ifndef VXA_SAMPLES_ENGINES_COMMON_SAMPLEEXPORT_H_
#define VXA_SAMPLES_ENGINES_COMMON_SAMPLEEXPORT_H_

#if defined(_WIN32)
#define VXA_SAMPLE_EXPORT extern "C" __declspec(dllexport)
#else
#define VXA_SAMPLE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

#endif  // VXA_SAMPLES_ENGINES_COMMON_SAMPLEEXPORT_H_
