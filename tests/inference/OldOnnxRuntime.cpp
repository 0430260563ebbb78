// Stands in for an ONNX Runtime older than the build's headers: the entry
// point is there, the API version the build asks for is not.
#include <onnxruntime_c_api.h>

#include <cstdint>

#if defined(_WIN32)
#define VXA_EXPORT __declspec(dllexport)
#else
#define VXA_EXPORT __attribute__((visibility("default")))
#endif

namespace {

const OrtApi* ORT_API_CALL ServeNoApi(uint32_t /*version*/) NO_EXCEPTION { return nullptr; }
const char* ORT_API_CALL OldVersion() NO_EXCEPTION { return "1.14.1"; }

const OrtApiBase kApiBase = {ServeNoApi, OldVersion};

}  // namespace

extern "C" VXA_EXPORT const OrtApiBase* ORT_API_CALL OrtGetApiBase(void) NO_EXCEPTION {
  return &kApiBase;
}
