#include "toolkit/inference/RuntimeLibrary.h"

#include <filesystem>
#include <string>
#include <system_error>

namespace vxa::inference {

bool RuntimeLibrary::Open(const std::string& path, std::string* error) {
  api_ = nullptr;
  version_.clear();
  library_.reset();
  // Where no runtime is installed, which is common, the loader is not
  // asked at all: its failure leaves per-thread state in the caller's module.
  std::error_code ignored;
  if (!std::filesystem::exists(std::filesystem::u8path(path), ignored)) {
    *error = "cannot load ONNX Runtime " + path + ": no such file";
    return false;
  }
  platform::ErrorCode code = 0;
  platform::UniqueLibrary library(platform::LoadLibraryAt(path.c_str(), &code));
  if (!library) {
    const char* said = platform::LastLoadFailureReason();
    std::string reason = said != nullptr ? said : "error " + std::to_string(code);
    // The loader's reason mostly begins with the path, which is said once.
    if (reason.compare(0, path.size() + 2, path + ": ") == 0) reason.erase(0, path.size() + 2);
    *error = "cannot load ONNX Runtime " + path + ": " + reason;
    return false;
  }
  using GetApiBase = const OrtApiBase* (*)();
  auto getApiBase =
      reinterpret_cast<GetApiBase>(platform::FindEntryPoint(library.get(), "OrtGetApiBase"));
  const OrtApiBase* base = getApiBase != nullptr ? getApiBase() : nullptr;
  if (base == nullptr || base->GetApi == nullptr || base->GetVersionString == nullptr) {
    *error = path + " is no ONNX Runtime: it exports no OrtGetApiBase";
    return false;
  }
  const char* version = base->GetVersionString();
  std::string versionText = version != nullptr ? version : "(no version)";
  const OrtApi* api = base->GetApi(ORT_API_VERSION);
  if (api == nullptr) {
    *error = "ONNX Runtime " + versionText + " at " + path + " cannot serve API version " +
             std::to_string(ORT_API_VERSION) + ": install 1." + std::to_string(ORT_API_VERSION) +
             " or later";
    return false;
  }
  library_ = std::move(library);
  api_ = api;
  version_ = std::move(versionText);
  return true;
}

}  // namespace vxa::inference
