#include "toolkit/inference/OrtStatus.h"

namespace vxa::inference {

bool Succeeded(const OrtApi& api, OrtStatus* status, const char* what, std::string* error) {
  if (status == nullptr) return true;
  const char* message = api.GetErrorMessage(status);
  *error = std::string(what) + ": " + (message != nullptr ? message : "no reason given");
  api.ReleaseStatus(status);
  // The runtime's messages may span lines; the caller logs one.
  for (char& c : *error) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return false;
}

}  // namespace vxa::inference
