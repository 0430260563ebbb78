#ifndef VXA_INTEGRATIONS_OBS_FACEWORKER_H_
#define VXA_INTEGRATIONS_OBS_FACEWORKER_H_

// Finds faces off OBS's graphics thread. Each frame hands over a reduced copy
// of its pixels (NV12, at most 640 pixels wide, into a buffer kept between
// frames: the face models need the colour);
// the worker runs the shared face tracker on the latest copy whenever it is
// free, and each frame takes the latest tracked faces, in Q31 of the frame.
// A frame never waits for a detection.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "VXASolution.h"
#include "platform/ThreadSafety.h"

namespace vxa::obs {

class FaceFinder;

// A frame's planes as OBS gives them: NV12 (Y, UV), planar (Y, U, V: I420,
// I422, I444) or YUY2 (one plane).
struct FramePlanes {
  enum class Layout { kNv12, kPlanar, kYuy2 };
  Layout layout = Layout::kNv12;
  // Planar: each chroma plane's width and height are the luma's shifted
  // right by these (I420: 1 and 1, I422: 1 and 0, I444: 0 and 0).
  int chromaShiftX = 1;
  int chromaShiftY = 1;
  const uint8_t* data[3] = {};
  size_t stride[3] = {};
  uint32_t width = 0;
  uint32_t height = 0;
};

class FaceWorker {
 public:
  // Starts the worker on the face models in |libraryDir| or, where they are
  // missing, the face cascade at |cascadePath|, which |notice| then says in
  // one line. With neither it says why in |error| and frames get no faces.
  FaceWorker(const std::string& libraryDir, const std::string& cascadePath, std::string* notice,
             std::string* error);
  ~FaceWorker();
  FaceWorker(const FaceWorker&) = delete;
  FaceWorker& operator=(const FaceWorker&) = delete;

  // Copies a reduced picture of |frame| for the worker. Allocates only when
  // the frame size changes.
  void Submit(const FramePlanes& frame);
  // The latest faces, at most kVxaMaxFaces; returns their count.
  uint32_t Latest(FaceRect* faces);

 private:
  void Run();

  std::unique_ptr<FaceFinder> finder_;
  Mutex mutex_;
  std::condition_variable_any wake_;
  bool stopping_ VXA_GUARDED_BY(mutex_) = false;
  bool pending_ VXA_GUARDED_BY(mutex_) = false;
  // The reduced picture in NV12, written by Submit and read by the worker.
  std::vector<uint8_t> reduced_ VXA_GUARDED_BY(mutex_);
  uint32_t reducedWidth_ VXA_GUARDED_BY(mutex_) = 0;
  uint32_t reducedHeight_ VXA_GUARDED_BY(mutex_) = 0;
  // The faces have a lock of their own, so a frame taking them never waits
  // for the worker's copy of a picture.
  Mutex facesMutex_;
  FaceRect faces_[kVxaMaxFaces] VXA_GUARDED_BY(facesMutex_) = {};
  uint32_t faceCount_ VXA_GUARDED_BY(facesMutex_) = 0;
  std::thread thread_;
};

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_FACEWORKER_H_
