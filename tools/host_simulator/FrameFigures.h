#ifndef VXA_TOOLS_HOST_SIMULATOR_FRAMEFIGURES_H_
#define VXA_TOOLS_HOST_SIMULATOR_FRAMEFIGURES_H_

// The figures by which a run is judged, per frame and for the whole run:
// does the crop cut a face, has the background taken a face's place, how
// often does the zoom change direction, and the worst time in Process; on
// the synthetic clip also how the mask and the faces match what it drew.

#include <cstdint>
#include <vector>

#include "toolkit/pictures/Image.h"
#include "toolkit/pictures/YuvFrame.h"
#include "tools/host_simulator/FrameRecord.h"

namespace vxa::simulator {

// Whether any of |faces| (clipped to the frame) lies partly outside |crop|
// (left, top, right, bottom, inclusive).
bool CropCutsAFace(const int32_t crop[4], const std::vector<PixelBox>& faces, int width,
                   int height);

// Whether the output shows the background where a face was: in the middle
// of any of |faces|, most luma samples changed by more than a face's own
// shading would.
bool FaceReplaced(const uint8_t* input, const uint8_t* output, PixelFormat format, int width,
                  int height, const std::vector<PixelBox>& faces);

// The faces a person check looks at: those handed to the library, or while
// none are, for a second the last ones that were (the person is still there
// when the tracker has lost them).
class PersonMemory {
 public:
  const std::vector<PixelBox>& Update(const std::vector<PixelBox>& faces);

 private:
  std::vector<PixelBox> last_;
  int framesWithout_ = 0;
};

struct RunFigures {
  int framingFrames = 0;
  double zoomReversalsPer100 = 0;
  int facesCut = 0;
  int backgroundFrames = 0;
  int facesReplaced = 0;
  int facesReplacedColour = 0;
  int64_t worstProcessMicroseconds = 0;
  int64_t worstImageProcessMicroseconds = 0;  // While the picture backdrop is set.
  int colourFrames = 0;                       // Background frames in colour mode.
  int onlyColourFrames = 0;                   // Of those, the frames that kept next to nothing.

  // Against the clip's truth; all 0 on footage.
  int truthFrames = 0;
  int falseFaces = 0;  // Summed over the frames.
  int missedHeads = 0;
  int falseFacesSettled = 0;  // The same from frame kSettlingFrames on.
  int missedHeadsSettled = 0;
  int maskFrames = 0;  // Colour frames whose mask was measured.
  double medianMaskIoU = 0;
  double worstMaskIoU = 0;
  int worstMaskFrame = -1;
  int ghostFrames = 0;
};

// A colour frame that keeps less than this share of its pixels shows only
// the colour: nobody is there to see.
constexpr double kOnlyColourShare = 0.01;

// Frames a face finder has to start on: it confirms a face once seen twice.
constexpr int kSettlingFrames = 2;

RunFigures FiguresOf(const std::vector<FrameRecord>& records);

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_FRAMEFIGURES_H_
