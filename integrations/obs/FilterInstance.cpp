#include "integrations/obs/FilterInstance.h"

#include <util/base.h>

#include "integrations/obs/LibraryStore.h"

namespace vxa::obs {

FilterInstance::FilterInstance(const std::string& libraryDir, const std::string& cascadePath)
    : libraryDir_(libraryDir) {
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
  solution_ = library_.Create();
  if (solution_ == nullptr) {
    blog(LOG_WARNING,
         "[VXASolution effects] the library made no solution object; frames pass "
         "through");
    return;
  }
  faces_.reset(new FaceWorker(cascadePath, &error));
  if (!error.empty()) {
    blog(LOG_WARNING, "[VXASolution effects] no face finding: %s", error.c_str());
  }
}

FilterInstance::~FilterInstance() {
  faces_.reset();
  if (solution_ != nullptr) library_.Delete(solution_);
}

bool FilterInstance::Reformat(const obs_source_frame& frame) {
  if (!bridge_.Configure(frame.format, frame.width, frame.height)) {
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
  const gst::LibraryLayout& layout = bridge_.layout();
  solution_->SetFormat(layout.width, layout.height, layout.stride(), layout.fourcc);
  return true;
}

void FilterInstance::Filter(obs_source_frame* frame) {
  if (solution_ == nullptr || frame == nullptr) return;
  if (!bridge_.IsConfiguredFor(frame->format, frame->width, frame->height) && !Reformat(*frame))
    return;
  if (faces_) {
    LumaPlane luma;
    luma.data = frame->data[0];
    luma.stride = frame->linesize[0];
    luma.sampleStep = frame->format == VIDEO_FORMAT_YUY2 ? 2 : 1;
    luma.width = frame->width;
    luma.height = frame->height;
    faces_->Submit(luma);
    metadata_.faceCount = faces_->Latest(metadata_.faces);
  }
  bridge_.Load(*frame);
  solution_->Process(bridge_.source(), bridge_.destination(), &metadata_);
  bridge_.Store(frame);
}

}  // namespace vxa::obs
