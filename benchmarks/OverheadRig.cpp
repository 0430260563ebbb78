/*
 * Prepares one solution object and, from the same folder, two engines of its own, so a frame can
 * go through the object or straight to an engine. Both routes first restore the metadata from an
 * untouched copy. The folder is held by reference and must outlive the rig, whose destructor needs
 * it to destroy the engines.
 */
#include "benchmarks/OverheadRig.h"

#include <stdexcept>

#include "framing/FaceMapping.h"

namespace vxa::bench {

OverheadRig::OverheadRig(const SolutionFolder& folder, const OverheadCase& which)
    : folder_(folder),
      which_(which),
      original_(MetadataWithFaces(which.faceCount)),
      meta_(original_) {
  WriteSolutionBits(which.solutionBits);
  solution_ = folder.MakeSolution();
  if (!solution_) throw std::runtime_error("createSolution failed");
  // Applies the settings just written: the feature is on when this returns.
  solution_->SetFormat(640, 480, 640, kVxaFourccNv12);
  framing_ = folder.CreateFramingEngine();
  framing_->Start(640, 480);
  background_ = folder.CreateBackgroundEngine();
  background_->Start(640, 480, 640, kVxaFourccNv12, 640 * 480 * 3 / 2);
  // Converted once here, so the direct framing call carries no per-frame mapping cost. The count
  // must fit faces_, which holds kVxaMaxFaces.
  for (uint32_t i = 0; i < which.faceCount; ++i) {
    faces_[i] = FaceToPixels(original_.faces[i], 640, 480);
  }
}

OverheadRig::~OverheadRig() {
  solution_.reset();
  folder_.DestroyFramingEngine(framing_);
  folder_.DestroyBackgroundEngine(background_);
}

void OverheadRig::ThroughLibrary() {
  RestoreFaces(original_, &meta_);
  solution_->Process(src_, dst_, &meta_);
}

void OverheadRig::DirectCall() {
  RestoreFaces(original_, &meta_);
  if (which_.solutionBits == kSolutionFraming) {
    PixelRect crop{};
    framing_->Process(&crop, src_, dst_, which_.faceCount, faces_);
  } else if (which_.solutionBits != kSolutionOff) {
    background_->Process(src_, dst_, &meta_);
  }
}

}  // namespace vxa::bench
