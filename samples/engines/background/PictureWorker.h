// The background sample's own thread for pictures: reading, decoding and
// scaling a picture takes from milliseconds to a few hundred (a 12-megapixel
// JPEG), far too long for a call that holds up frames. A request is taken at
// once; the worker does the work and hands back the picture rendered for the
// frame, ready to be swapped in.
//
//   PictureWorker worker([&](PictureResult result) { ... swap it in ... });
//   worker.Request({ticket, path, width, height, fourcc});  // returns at once
#ifndef VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREWORKER_H_
#define VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREWORKER_H_

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "samples/engines/background/PictureFile.h"

namespace vxa::samples {

struct PictureRequest {
  uint64_t ticket = 0;  // The caller's count, to tell a stale result.
  std::u16string path;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t fourcc = 0;
  bool again = false;  // The caller no longer holds the last picture: make it anew.
};

struct PictureResult {
  uint64_t ticket = 0;
  // The same file as the last picture made, for the same frame: nothing was
  // decoded, the caller shows what it has.
  bool unchanged = false;
  std::vector<uint8_t> frame;  // The picture in the frame's format; empty on failure.
  std::string error;           // Why, on failure: one line's worth.
};

class PictureWorker {
 public:
  // |ready| runs on the worker's thread once per request that was not
  // replaced by a newer one before the worker took it.
  explicit PictureWorker(std::function<void(PictureResult&)> ready);
  // Waits for the picture in progress, if any.
  ~PictureWorker();
  PictureWorker(const PictureWorker&) = delete;
  PictureWorker& operator=(const PictureWorker&) = delete;

  // Takes |request| in place of any that waits; never blocks on the work.
  void Request(PictureRequest request);
  // Waits up to |milliseconds| until no request waits or runs; true then.
  bool WaitUntilIdle(uint32_t milliseconds);

 private:
  void Run();
  PictureResult Make(const PictureRequest& request);

  std::function<void(PictureResult&)> ready_;
  std::mutex mutex_;
  std::condition_variable changed_;
  PictureRequest waiting_;
  bool hasWaiting_ = false;
  bool busy_ = false;
  bool stopping_ = false;
  // The worker's own: what the last picture was made from.
  std::u16string lastPath_;
  FileIdentity lastIdentity_;
  int32_t lastWidth_ = 0, lastHeight_ = 0;
  uint32_t lastFourcc_ = 0;
  std::thread thread_;  // Started by the constructor, once everything above exists.
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREWORKER_H_
