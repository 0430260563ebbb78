/*
 * Runs one clip frame through the solution and fills a record of what happened. Process converts
 * the picture, hands over the faces, times the call, works out which engine ran and then measures
 * the output in ways that depend on that engine. The buffers are members filled again for each
 * frame, while person_ and ghosts_ are carried from one call to the next, so a driver belongs to a
 * single run.
 */
#include "tools/host_simulator/FrameDriver.h"

#include <algorithm>
#include <chrono>
#include <cstring>

#include "settings/SettingsContract.h"
#include "toolkit/pictures/FaceQ31.h"
#include "tools/host_simulator/FaceTruth.h"
#include "tools/host_simulator/FrameFigures.h"

namespace vxa::simulator {

FrameDriver::FrameDriver(IVXA_Solution* solution, const EngineCounters& counters,
                         PixelFormat format)
    : solution_(solution), counters_(counters), format_(format) {}

FrameRecord FrameDriver::Process(int frame, const ClipFrame& clip, uint32_t storedSolution,
                                 uint32_t storedColour) {
  using Clock = std::chrono::steady_clock;
  FrameRecord record;
  record.frame = frame;
  record.solution = storedSolution;
  const int width = clip.picture.width;
  const int height = clip.picture.height;
  RgbToFrame(clip.picture, format_, &src_);
  dst_ = src_;  // A frame no engine touches comes out as it went in.

  std::memset(&meta_, 0, sizeof(meta_));
  for (const PixelBox& box : clip.faces) {
    // The metadata has room for kVxaMaxFaces, so further faces are dropped.
    if (record.facesIn.size() == kVxaMaxFaces) break;
    record.facesIn.push_back(FaceRectFromPixels(box, width, height));
  }
  meta_.faceCount = static_cast<uint32_t>(record.facesIn.size());
  std::copy(record.facesIn.begin(), record.facesIn.end(), meta_.faces);

  const bool counted = counters_.available();
  // Read before the call, because the engine is told by which count has changed after it.
  const int32_t framingBefore = counted ? counters_.FramingFrames() : 0;
  const int32_t backgroundBefore = counted ? counters_.BackgroundFrames() : 0;
  const Clock::time_point start = Clock::now();
  solution_->Process(src_.data(), dst_.data(), &meta_);
  record.processMicroseconds =
      std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();

  // Without counters the engine is inferred from the stored setting, not observed.
  if (!counted) {
    record.engine = EngineForSolution(storedSolution);
  } else if (counters_.FramingFrames() != framingBefore) {
    record.engine = Engine::kFraming;
  } else if (counters_.BackgroundFrames() != backgroundBefore) {
    record.engine = Engine::kBackground;
  }
  // Asked only when framing ran on this frame, so an earlier frame's crop is not credited to it.
  if (record.engine == Engine::kFraming) record.hasCrop = counters_.LastCrop(record.crop);
  if (record.hasCrop) record.faceCut = CropCutsAFace(record.crop, clip.faces, width, height);
  // Updated on every frame, though only the background check uses the result.
  const std::vector<PixelBox>& person = person_.Update(clip.faces);
  if (record.engine == Engine::kBackground) {
    record.faceReplaced = FaceReplaced(src_.data(), dst_.data(), format_, width, height, person);
  }
  // The count comes back from the library, so it is limited before it is used to step through the
  // array.
  const uint32_t facesOut = std::min(meta_.faceCount, kVxaMaxFaces);
  record.facesOut.assign(meta_.faces, meta_.faces + facesOut);
  const bool colour = record.engine == Engine::kBackground &&
                      DecodeSolutionBits(record.solution).backgroundMode == kBackgroundColor;
  // fates_ is refreshed only here. On other frames it still holds an earlier frame's result, so
  // its readers must test |colour| first.
  if (colour) {
    ClassifyPixels(src_.data(), dst_.data(), format_, width, height,
                   FrameColour(storedColour, format_), &fates_);
    record.keptShare = KeptShare(fates_);
  }
  if (clip.hasTruth) JudgeByTruth(clip, colour, &record);
  return record;
}

void FrameDriver::JudgeByTruth(const ClipFrame& clip, bool colour, FrameRecord* record) {
  const int width = clip.picture.width;
  const int height = clip.picture.height;
  std::vector<PixelBox> heads;
  for (const ClipTruth::Head& head : clip.truth.heads) heads.push_back(head.box);
  // Leaves out the faces dropped at the limit, which the library never got and which must not
  // count as false.
  const std::vector<PixelBox> handedOn(
      clip.faces.begin(), clip.faces.begin() + static_cast<std::ptrdiff_t>(record->facesIn.size()));
  const FaceTally tally = TallyFaces(handedOn, heads, width, height);
  record->falseFaces = tally.falseFaces;
  record->missedHeads = tally.missedHeads;
  if (colour) record->maskIoU = MaskIoU(fates_, clip.truth.figures);
  // Called without colour too, with null for the fates, so ghosts_ gets the figures of each frame
  // that has truth.
  const bool ghost = ghosts_.Update(record->frame, clip.truth.figures, colour ? &fates_ : nullptr);
  if (colour) record->ghost = ghost;
}

}  // namespace vxa::simulator
