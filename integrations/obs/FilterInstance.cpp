/*
 * Runs video frames through the loaded library, with the latest faces as metadata. The constructor
 * sets up library, solution object and face worker in that order; if one of the first two fails,
 * solution_ stays null and Run turns every frame away. Filter and ProcessNv12 share Run and differ
 * in the way out: one writes back into the frame, the other hands out the bridge's result. There
 * is no lock in here, so the caller must keep calls from overlapping.
 */
#include "integrations/obs/FilterInstance.h"

#include <util/base.h>

#include "integrations/obs/LibraryStore.h"

namespace vxa::obs {

FilterInstance::FilterInstance(const std::string& libraryDir, const std::string& cascadePath)
    : libraryDir_(libraryDir) {
  // Checked before the library is opened, so a folder that does not match is never loaded.
  const std::string mismatch = StoreMismatch(libraryDir);
  if (!mismatch.empty()) {
    blog(LOG_WARNING, "[VXASolution effects] the library is not loaded: %s; frames pass through",
         mismatch.c_str());
    return;
  }
  std::string error;
  if (!library_.Open(libraryDir, &error)) {
    blog(LOG_WARNING,
         "[VXASolution effects] cannot load the library from %s: %s; frames pass "
         "through",
         libraryDir.c_str(), error.c_str());
    return;
  }
  solution_ = library_.MakeSolution();
  if (!solution_) {
    blog(LOG_WARNING,
         "[VXASolution effects] the library made no solution object; frames pass "
         "through");
    return;
  }
  std::string notice;
  faces_ = std::make_unique<FaceWorker>(libraryDir, cascadePath, &notice, &error);
  // Missing face finding is not fatal: solution_ is already set, and frames are still processed.
  if (!error.empty()) {
    blog(LOG_WARNING, "[VXASolution effects] no face finding: %s", error.c_str());
  } else if (!notice.empty()) {
    blog(LOG_INFO, "[VXASolution effects] %s", notice.c_str());
  }
}

FilterInstance::~FilterInstance() {
  // The worker thread is joined first, then the solution object goes while the library that made
  // it is still open.
  faces_.reset();
  solution_.reset();
}

bool FilterInstance::Reformat(const obs_source_frame& frame) {
  if (!bridge_.Configure(frame.format, frame.width, frame.height)) {
    // Only the format is compared, so NV12 at 641x480 and then at 643x480 logs one line. A format
    // that is accepted clears the memory, and a later rejection is logged again.
    if (rejectedFormat_ != frame.format) {
      rejectedFormat_ = frame.format;
      blog(LOG_WARNING,
           "[VXASolution effects] %s frames of %ux%u are not taken; they pass "
           "through",
           get_video_format_name(frame.format), frame.width, frame.height);
    }
    return false;
  }
  rejectedFormat_ = VIDEO_FORMAT_NONE;
  const geometry::LibraryLayout& layout = bridge_.layout();
  solution_->SetFormat(layout.width, layout.height, layout.stride(), layout.fourcc);
  return true;
}

bool FilterInstance::Run(const obs_source_frame& frame) {
  if (!solution_) return false;
  if (!bridge_.IsConfiguredFor(frame.format, frame.width, frame.height) && !Reformat(frame))
    return false;
  if (faces_) {
    // The bridge took the frame, so it is one of the formats it takes.
    FramePlanes planes;
    planes.layout = frame.format == VIDEO_FORMAT_YUY2   ? FramePlanes::Layout::kYuy2
                    : frame.format == VIDEO_FORMAT_NV12 ? FramePlanes::Layout::kNv12
                                                        : FramePlanes::Layout::kPlanar;
    // I420 gets shifts 1 and 1, I422 1 and 0, I444 0 and 0. Submit reads them for planar frames
    // only, so the values NV12 and YUY2 get here do not matter.
    planes.chromaShiftX = frame.format == VIDEO_FORMAT_I444 ? 0 : 1;
    planes.chromaShiftY = frame.format == VIDEO_FORMAT_I420 ? 1 : 0;
    for (int plane = 0; plane < 3; ++plane) {
      planes.data[plane] = frame.data[plane];
      planes.stride[plane] = frame.linesize[plane];
    }
    planes.width = frame.width;
    planes.height = frame.height;
    faces_->Submit(planes);
    // Submit does not wait for the search, so these are the last finished faces, not necessarily
    // this frame's.
    metadata_.faceCount = faces_->Latest(metadata_.faces);
  }
  bridge_.Load(frame);
  solution_->Process(bridge_.source(), bridge_.destination(), &metadata_);
  return true;
}

void FilterInstance::Filter(obs_source_frame* frame) {
  if (frame != nullptr && Run(*frame)) bridge_.Store(frame);
}

const uint8_t* FilterInstance::ProcessNv12(const uint8_t* luma, uint32_t lumaLinesize,
                                           const uint8_t* chroma, uint32_t chromaLinesize,
                                           uint32_t width, uint32_t height) {
  obs_source_frame frame = {};
  frame.format = VIDEO_FORMAT_NV12;
  frame.width = width;
  frame.height = height;
  // OBS's frame type has no const planes; the library only reads them.
  frame.data[0] = const_cast<uint8_t*>(luma);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  frame.linesize[0] = lumaLinesize;
  frame.data[1] = const_cast<uint8_t*>(chroma);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
  frame.linesize[1] = chromaLinesize;
  // The result is the bridge's own buffer, not a copy: it must be used before the next frame goes
  // through this instance.
  if (!Run(frame)) return nullptr;
  // Unchanged, the source's own pixels are drawn: no loss of colour detail.
  if (!bridge_.Changed()) return nullptr;
  return bridge_.destination();
}

}  // namespace vxa::obs
