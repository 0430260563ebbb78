#ifndef VXA_INTEGRATIONS_OBS_FACEWORKER_H_
#define VXA_INTEGRATIONS_OBS_FACEWORKER_H_

// Finds faces off OBS's graphics thread. Each frame hands over a reduced copy
// of its luma (at most 640 pixels wide, into a buffer kept between frames);
// the worker runs the shared face tracker on the latest copy whenever it is
// free, and each frame takes the latest tracked faces, in Q31 of the frame.
// A frame never waits for a detection.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "VXASolution.h"

namespace vxa::obs {

class FaceFinder;

struct LumaPlane {
  const uint8_t* data = nullptr;
  size_t stride = 0;
  int sampleStep = 1;  // 2 for the luma of interleaved YUY2.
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

  // Copies a reduced picture of |luma| for the worker. Allocates only when
  // the frame size changes.
  void Submit(const LumaPlane& luma);
  // The latest faces, at most kVxaMaxFaces; returns their count.
  uint32_t Latest(FaceRect* faces);

 private:
  void Run();

  std::unique_ptr<FaceFinder> finder_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  bool pending_ = false;
  // The reduced picture, written by Submit and read by the worker.
  std::vector<uint8_t> reduced_;
  uint32_t reducedWidth_ = 0;
  uint32_t reducedHeight_ = 0;
  // The faces have a lock of their own, so a frame taking them never waits
  // for the worker's copy of a picture.
  std::mutex facesMutex_;
  FaceRect faces_[kVxaMaxFaces] = {};
  uint32_t faceCount_ = 0;
  std::thread thread_;
};

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_FACEWORKER_H_
