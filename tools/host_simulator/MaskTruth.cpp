/*
 * Measures how well the output in colour mode kept the people and replaced the rest. The backdrop
 * colour is first coded as the frames are, then each pixel is given a fate by whether its output
 * lies nearer to its input or to that colour. The share kept, the overlap with the drawn figures
 * and the search for ghosts all work from those fates. Undecided pixels are left out of each of
 * these.
 */
#include "tools/host_simulator/MaskTruth.h"

#include <algorithm>

namespace vxa::simulator {
namespace {

// Rows are taken to be packed without padding. In a 4 by 4 NV12 frame pixel (3, 2) has its luma at
// byte 11 and its chroma at 22 and 23, shared with its neighbours. In the other layout four bytes
// hold two pixels as luma, U, luma, V.
Yuv YuvAt(const uint8_t* frame, PixelFormat format, int width, int height, int x, int y) {
  const auto w = static_cast<size_t>(width);
  if (format == PixelFormat::kNv12) {
    const uint8_t* uv = frame + w * static_cast<size_t>(height) + w * static_cast<size_t>(y / 2) +
                        static_cast<size_t>(x & ~1);
    return {frame[w * static_cast<size_t>(y) + static_cast<size_t>(x)], uv[0], uv[1]};
  }
  const uint8_t* pair = frame + 2 * w * static_cast<size_t>(y) + 2 * static_cast<size_t>(x & ~1);
  return {pair[static_cast<size_t>(x & 1) * 2], pair[1], pair[3]};
}

int SquaredDistance(Yuv a, Yuv b) {
  const int dy = a.y - b.y;
  const int du = a.u - b.u;
  const int dv = a.v - b.v;
  return dy * dy + du * du + dv * dv;
}

}  // namespace

Yuv FrameColour(uint32_t rgb, PixelFormat format) {
  // Through the simulator's own conversion, so the colour is coded as the
  // frames are.
  RgbImage block(2, 2);
  // Chroma is shared between neighbouring pixels, so the whole block gets the one colour and no
  // other can mix in.
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 2; ++x) {
      block.Set(x, y,
                {static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8),
                 static_cast<uint8_t>(rgb)});
    }
  }
  std::vector<uint8_t> frame;
  RgbToFrame(block, format, &frame);
  return YuvAt(frame.data(), format, 2, 2, 0, 0);
}

// An input pixel already close to the colour looks alike kept or replaced, so it stays undecided.
// Otherwise the nearer one wins, and a tie counts as replaced. With equal chroma, input luma 50,
// colour 200 and output 120 give 4900 against 6400: kept.
void ClassifyPixels(const uint8_t* input, const uint8_t* output, PixelFormat format, int width,
                    int height, Yuv colour, std::vector<uint8_t>* fates) {
  fates->resize(static_cast<size_t>(width) * height);
  constexpr int kNearColour = kUndecidedDistance * kUndecidedDistance;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Yuv in = YuvAt(input, format, width, height, x, y);
      const Yuv out = YuvAt(output, format, width, height, x, y);
      uint8_t fate = kUndecided;
      if (SquaredDistance(in, colour) >= kNearColour) {
        fate = SquaredDistance(out, in) < SquaredDistance(out, colour) ? kKept : kReplaced;
      }
      (*fates)[static_cast<size_t>(y) * width + x] = fate;
    }
  }
}

// Three kept, one replaced and six undecided pixels give 0.75. With nothing decided the share is
// 0, which the run's figures count as a frame showing only the colour.
double KeptShare(const std::vector<uint8_t>& fates) {
  size_t kept = 0;
  size_t decided = 0;
  for (uint8_t fate : fates) {
    kept += fate == kKept;
    decided += fate != kUndecided;
  }
  return decided == 0 ? 0.0 : static_cast<double>(kept) / static_cast<double>(decided);
}

double MaskIoU(const std::vector<uint8_t>& fates, const std::vector<uint8_t>& figures) {
  size_t both = 0;
  size_t either = 0;
  for (size_t i = 0; i < fates.size() && i < figures.size(); ++i) {
    if (fates[i] == kUndecided) continue;
    const bool kept = fates[i] == kKept;
    const bool figure = figures[i] != 0;
    both += kept && figure;
    either += kept || figure;
  }
  // Nothing kept where nothing was drawn is a perfect match, and this also avoids dividing by
  // zero.
  return either == 0 ? 1.0 : static_cast<double>(both) / static_cast<double>(either);
}

// Remembers for each figure number the pixels it last covered. Call it with rising frame numbers,
// and with null fates where there are none, so the places stay current. The fates must cover the
// same pixels as the figures.
bool GhostWatch::Update(int frame, const std::vector<uint8_t>& figures,
                        const std::vector<uint8_t>* fates) {
  present_.clear();
  for (uint8_t number : figures) {
    if (number != 0 && std::find(present_.begin(), present_.end(), number) == present_.end()) {
      present_.push_back(number);
    }
  }
  for (uint8_t number : present_) {
    Place& place = places_[number];
    place.lastSeen = frame;
    // Only figures in this frame lose their old pixels; those that have left keep their last place
    // to be checked below.
    place.pixels.clear();
  }
  for (size_t i = 0; i < figures.size(); ++i) {
    if (figures[i] != 0) places_[figures[i]].pixels.push_back(static_cast<uint32_t>(i));
  }
  if (fates == nullptr) return false;
  for (const auto& entry : places_) {
    const Place& place = entry.second;
    if (frame - place.lastSeen <= kGhostGraceFrames) continue;
    size_t empty = 0;
    size_t kept = 0;
    for (uint32_t i : place.pixels) {
      // A pixel now covered by another figure is rightly kept, so it says nothing about a ghost.
      if (figures[i] != 0 || (*fates)[i] == kUndecided) continue;
      ++empty;
      kept += (*fates)[i] == kKept;
    }
    if (empty > 0 && static_cast<double>(kept) > kGhostShare * static_cast<double>(empty)) {
      return true;
    }
  }
  return false;
}

}  // namespace vxa::simulator
