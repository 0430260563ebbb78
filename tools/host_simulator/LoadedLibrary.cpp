/*
 * Resolves the sample engines' exports into function pointers, which stay null until Open has run.
 */
#include "tools/host_simulator/LoadedLibrary.h"

namespace vxa::simulator {

void EngineCounters::Open(const std::string& folder) {
  std::string ignored;
  orvex_.Open(tools::LibraryPathIn(folder, "Orvex"), &ignored);
  brevane_.Open(tools::LibraryPathIn(folder, "Brevane"), &ignored);
  orvexFrames_ = orvex_.Find<int32_t (*)()>("sampleOrvex_frameCount");
  orvexLastCrop_ = orvex_.Find<int32_t (*)(int32_t*)>("sampleOrvex_lastCrop");
  brevaneFrames_ = brevane_.Find<int32_t (*)()>("sampleBrevane_frameCount");
}

// The null test comes first, so without that export the result is false and the array is left
// untouched.
bool EngineCounters::LastCrop(int32_t* leftTopRightBottom) const {
  return orvexLastCrop_ != nullptr && orvexLastCrop_(leftTopRightBottom) == 1;
}

}  // namespace vxa::simulator
