#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_BACKGROUNDDATA_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_BACKGROUNDDATA_H_

// The data SetBackground gets, in the forms the library hands over: mode 1
// none, mode 2 three 16-bit components (size 3), mode 3 a UTF-16 path with
// its byte size. The picture files live in a scratch folder of the run.

#include <cstdint>
#include <string>
#include <vector>

#include "tools/vxa-engine-check/EngineSession.h"

namespace vxa::enginecheck {

struct BackgroundFiles {
  BackgroundFiles();   // Writes the files.
  ~BackgroundFiles();  // Removes them.
  BackgroundFiles(const BackgroundFiles&) = delete;
  BackgroundFiles& operator=(const BackgroundFiles&) = delete;

  std::string folder;  // UTF-8.
  std::u16string picture;
  std::u16string nonAsciiPicture;
  std::u16string missing;
  std::u16string notAPicture;
};

struct BackgroundCase {
  std::string label;
  uint32_t mode = 1;
  bool hasData = false;
  std::vector<uint8_t> data;
  uint32_t size = 0;
};

BackgroundCase ColourCase(uint16_t first, uint16_t second, uint16_t third);
// With the terminator, as a path stored with one arrives.
BackgroundCase PictureCase(const std::string& label, const std::u16string& path);
// Every form the library can send, edges included.
std::vector<BackgroundCase> EdgeCases(const BackgroundFiles& files);

// Calls SetBackground with the case's data in a read-only buffer whose end
// is a guard page, so a read past |size| faults.
bool SetBackgroundCase(EngineSession& session, const BackgroundCase& form);

// The colour the colour checks ask for, as R, G, B.
constexpr uint16_t kCheckColour[3] = {32, 200, 64};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_BACKGROUNDDATA_H_
