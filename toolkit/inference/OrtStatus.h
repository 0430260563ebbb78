#ifndef VXA_TOOLKIT_INFERENCE_ORTSTATUS_H_
#define VXA_TOOLKIT_INFERENCE_ORTSTATUS_H_

// The runtime's C calls report failure as an OrtStatus that the caller
// owns; this turns one into the library's error line and frees it.
//
//   if (!Succeeded(api, api.CreateSession(...), "cannot open the model", &error)) return false;

#include <onnxruntime_c_api.h>

#include <string>

namespace vxa::inference {

// True for a null |status|. Otherwise releases it, sets |error| to
// "WHAT: the runtime's message" and returns false.
bool Succeeded(const OrtApi& api, OrtStatus* status, const char* what, std::string* error);

}  // namespace vxa::inference

#endif  // VXA_TOOLKIT_INFERENCE_ORTSTATUS_H_
