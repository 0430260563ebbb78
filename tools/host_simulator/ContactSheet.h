#ifndef VXA_TOOLS_HOST_SIMULATOR_CONTACTSHEET_H_
#define VXA_TOOLS_HOST_SIMULATOR_CONTACTSHEET_H_

// One picture that shows the run: for each sampled frame the input beside the
// output, faces boxed on both (on the output from the metadata the library
// returned), and the output framed in the colour of the engine that made it:
// yellow for framing, magenta for the background, grey for none, under a
// line of text that says which frame it is and what ran.

#include <string>
#include <vector>

#include "VXASolution.h"
#include "toolkit/pictures/Image.h"
#include "tools/host_simulator/SettingsSchedule.h"

namespace vxa::simulator {

class ContactSheet {
 public:
  ContactSheet(int frameWidth, int frameHeight, int slots);
  void Add(int slot, const RgbImage& input, const std::vector<FaceRect>& facesIn,
           const RgbImage& output, const std::vector<FaceRect>& facesOut, Engine engine,
           const std::string& label);
  [[nodiscard]] const RgbImage& image() const { return sheet_; }

 private:
  void PlaceThumbnail(const RgbImage& frame, const std::vector<FaceRect>& faces, int x, int y);

  int thumbWidth_;
  int thumbHeight_;
  RgbImage sheet_;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_CONTACTSHEET_H_
