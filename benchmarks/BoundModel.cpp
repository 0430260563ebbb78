/*
 * Opens a model and gives each input and output a float buffer that the struct owns, so the
 * session can run repeatedly without further setup.
 */
#include "benchmarks/BoundModel.h"

namespace vxa::bench {

bool BoundModel::Open(const inference::OnnxRuntime& runtime, const std::string& path, int threads,
                      std::string* error) {
  session = inference::InferenceSession::Open(runtime, path, {threads}, error);
  if (session == nullptr) return false;
  // On a second Open the old session is already gone here, so no session is still bound to the
  // freed buffers.
  buffers.clear();
  for (const auto& info : session->Inputs()) buffers.emplace_back(info.elementCount, 0.1f);
  for (const auto& info : session->Outputs()) buffers.emplace_back(info.elementCount, 0.0f);
  const size_t inputs = session->Inputs().size();
  // With two inputs, buffers[2] binds to output 0.
  for (size_t i = 0; i < buffers.size(); ++i) {
    const bool bound =
        i < inputs ? session->BindInput(i, buffers[i].data(), buffers[i].size(), error)
                   : session->BindOutput(i - inputs, buffers[i].data(), buffers[i].size(), error);
    if (!bound) return false;
  }
  return true;
}

}  // namespace vxa::bench
