#ifndef VXA_TOOLKIT_INFERENCE_RUNTIMEFILE_H_
#define VXA_TOOLKIT_INFERENCE_RUNTIMEFILE_H_

// Where ONNX Runtime's library file is looked for: in a given folder (the
// engine's or the library's own), under the platform's usual name.
//
//   std::string path = RuntimePathIn(folder);  // "FOLDER/libonnxruntime.so"

#include <string>

namespace vxa::inference {

// The runtime's file name: "onnxruntime.dll" on Windows, "libonnxruntime.so"
// elsewhere.
extern const char kRuntimeFileName[];

// "FOLDER/libonnxruntime.so" or "FOLDER\onnxruntime.dll"; an empty |folder|
// is the working directory's.
std::string RuntimePathIn(const std::string& folder);

}  // namespace vxa::inference

#endif  // VXA_TOOLKIT_INFERENCE_RUNTIMEFILE_H_
