#ifndef VXA_TOOLKIT_FACES_PICTURECHANGE_H_
#define VXA_TOOLKIT_FACES_PICTURECHANGE_H_

// Where a frame differs from the one before, in coarse cells of luma: what
// tells the face finder that something came into view away from the faces
// it follows, so that it searches the whole frame at once instead of on its
// next scheduled search. A few samples a cell (a frame costs some
// microseconds); the storage is kept from frame to frame.
//
//   PictureChange change;
//   change.Take(picture);
//   if (change.ChangedOutside(squaresAroundFaces) >= 4) ...  // search now

#include <cstddef>
#include <cstdint>
#include <vector>

#include "toolkit/faces/FacePicture.h"
#include "toolkit/faces/SquareSampler.h"

namespace vxa::faces {

// The cells across a frame; they are square, so the rows follow the shape.
constexpr uint32_t kChangeColumns = 64;
// A cell's mean luma must move this much (of 255) to count as changed: more
// than a camera's noise or a compressed video's flicker, less than a face
// or a shirt against a wall.
constexpr int kChangedLevel = 24;

class PictureChange {
 public:
  // Forgets the last frame: the next one is compared with nothing.
  void Reset();
  // Takes the next frame, compared with the one taken before.
  void Take(const FacePicture& picture);
  // The cells of the last frame taken that changed and whose centres lie in
  // none of |squares| (pixels of the frame). 0 on a first frame, or one of
  // another size than the frame before.
  [[nodiscard]] size_t ChangedOutside(const std::vector<Square>& squares) const;

 private:
  std::vector<uint8_t> previous_;
  std::vector<uint8_t> current_;
  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t cellSide_ = 0;
  uint32_t rows_ = 0;
  bool comparable_ = false;
};

}  // namespace vxa::faces

#endif  // VXA_TOOLKIT_FACES_PICTURECHANGE_H_
