#ifndef VXA_TOOLS_HOST_SIMULATOR_MASKTRUTH_H_
#define VXA_TOOLS_HOST_SIMULATOR_MASKTRUTH_H_

// How a background frame in colour mode compares with its input and the
// figures the clip drew: which pixels the output kept, how well they match
// the figures
// (intersection over union), and whether the output still keeps the place
// a figure has left (a ghost).

#include <cstdint>
#include <map>
#include <vector>

#include "toolkit/pictures/YuvFrame.h"

namespace vxa::simulator {

struct Yuv {
  int y;
  int u;
  int v;
};

// |rgb| (0xRRGGBB) as frames of |format| hold it.
Yuv FrameColour(uint32_t rgb, PixelFormat format);

enum PixelFate : uint8_t { kReplaced = 0, kKept = 1, kUndecided = 2 };

// Inputs this near the colour (a distance in YUV code values) come out
// alike kept or replaced, so their pixels count for neither.
constexpr int kUndecidedDistance = 24;

// Each pixel's fate, compared in YUV (its own luma, the chroma its pair or
// block shares): kept when the output is nearer the input than the colour,
// replaced when nearer the colour. A mask's soft edge blends the two, so
// this keeps exactly the pixels more than half kept, whatever their colours.
void ClassifyPixels(const uint8_t* input, const uint8_t* output, PixelFormat format, int width,
                    int height, Yuv colour, std::vector<uint8_t>* fates);

// The share of the decided pixels that were kept; 0 when none is decided.
double KeptShare(const std::vector<uint8_t>& fates);

// Intersection over union of the kept pixels and the figures' (non-zero in
// |figures|), over the decided pixels; 1 when there are neither.
double MaskIoU(const std::vector<uint8_t>& fates, const std::vector<uint8_t>& figures);

// A ghost: kept pixels over more than this share of the place a figure left
// (where no figure is now). A few pixels are the soft edge of a figure
// still beside that place, not a ghost.
constexpr double kGhostShare = 0.05;
// Frames after a figure's last one during which its place may still show.
constexpr int kGhostGraceFrames = 2;

// Remembers where each figure was last seen.
class GhostWatch {
 public:
  // Takes each frame's |figures| in turn; with |fates| (a colour frame),
  // returns whether it keeps the place of a figure last seen more than
  // kGhostGraceFrames frames before.
  bool Update(int frame, const std::vector<uint8_t>& figures, const std::vector<uint8_t>* fates);

 private:
  struct Place {
    int lastSeen = 0;
    std::vector<uint32_t> pixels;
  };
  std::map<uint8_t, Place> places_;
  std::vector<uint8_t> present_;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_MASKTRUTH_H_
