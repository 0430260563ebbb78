#ifndef VXA_TOOLS_HOST_SIMULATOR_LOADEDLIBRARY_H_
#define VXA_TOOLS_HOST_SIMULATOR_LOADEDLIBRARY_H_

// The library loaded from a folder at run time, as a video host loads it, and
// the sample engines' own counters where the engines beside it export them.

#include <cstdint>
#include <string>

#include "VXASolution.h"
#include "platform/Platform.h"

namespace vxa::simulator {

// "DIR/NAME.so" or "DIR\NAME.dll".
std::string LibraryPathIn(const std::string& folder, const char* baseName);

class SolutionLibrary {
 public:
  // False with a one-line |error| when the file does not load or lacks the
  // two entry points.
  bool Load(const std::string& folder, std::string* error);
  IVXA_Solution* Create() const { return create_(); }
  void Delete(IVXA_Solution* solution) const { destroy_(solution); }

 private:
  platform::UniqueLibrary module_;
  IVXA_Solution* (*create_)() = nullptr;
  void (*destroy_)(IVXA_Solution*) = nullptr;
};

// The sample engines count their frames and report their last crop through
// exports of their own; other engines have none, and then this says nothing.
class EngineCounters {
 public:
  // Call after createSolution, so the engines' modules are the ones loaded.
  void Open(const std::string& folder);
  bool available() const { return orvexFrames_ != nullptr && brevaneFrames_ != nullptr; }
  int32_t FramingFrames() const { return orvexFrames_(); }
  int32_t BackgroundFrames() const { return brevaneFrames_(); }
  // The crop the framing engine chose last, left-top-right-bottom inclusive.
  bool LastCrop(int32_t* leftTopRightBottom) const;

 private:
  platform::UniqueLibrary orvex_;
  platform::UniqueLibrary brevane_;
  int32_t (*orvexFrames_)() = nullptr;
  int32_t (*orvexLastCrop_)(int32_t*) = nullptr;
  int32_t (*brevaneFrames_)() = nullptr;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_LOADEDLIBRARY_H_
