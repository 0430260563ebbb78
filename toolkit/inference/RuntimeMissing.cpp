// The inference interface in a build configured without ONNX Runtime's
// headers: every way in says so in one line, as a machine without the
// runtime's file would, and the callers take their fallbacks.
#include <memory>
#include <string>

#include "toolkit/inference/InferenceSession.h"
#include "toolkit/inference/OnnxRuntime.h"

namespace vxa::inference {
namespace {

const char kNoRuntime[] = "this build has no ONNX Runtime: its headers were not installed";

}  // namespace

const OnnxRuntime* OnnxRuntime::Acquire(const std::string& /*folder*/, std::string* error) {
  *error = kNoRuntime;
  return nullptr;
}

// No session is ever made, so the members below are never reached; they
// exist for the callers' code to link.
std::unique_ptr<InferenceSession> InferenceSession::Open(const OnnxRuntime& /*runtime*/,
                                                         const std::string& /*modelPath*/,
                                                         const SessionSettings& /*settings*/,
                                                         std::string* error) {
  *error = kNoRuntime;
  return nullptr;
}

InferenceSession::~InferenceSession() = default;

bool InferenceSession::BindInput(size_t /*index*/, float* /*data*/, size_t /*count*/,
                                 std::string* error) {
  *error = kNoRuntime;
  return false;
}

bool InferenceSession::BindOutput(size_t /*index*/, float* /*data*/, size_t /*count*/,
                                  std::string* error) {
  *error = kNoRuntime;
  return false;
}

bool InferenceSession::Run(std::string* error) {
  *error = kNoRuntime;
  return false;
}

}  // namespace vxa::inference
