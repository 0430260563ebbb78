// The background sample's own thread for pictures: reading, decoding and
// scaling a picture takes from milliseconds to a few hundred (a 12-megapixel
// JPEG), far too long for a call that holds up frames. A request is taken at
// once; the worker does the work and publishes the picture rendered for the
// frame, which the frame path takes when it next runs (PictureHandover.h).
//
//   PictureWorker worker([&](const PictureRequest&, const PictureResult&) { ... tell ... });
//   worker.Request({ticket, path, width, height, fourcc, held});  // returns at once
//   // per frame:
//   if (PictureResult* r = worker.TakeFinished()) { ... swap it in ...; worker.GiveBack(r); }
#ifndef VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREWORKER_H_
#define VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREWORKER_H_

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <string>
#include <thread>

#include "platform/ThreadSafety.h"
#include "samples/engines/background/PictureFile.h"
#include "samples/engines/background/PictureHandover.h"

namespace vxa::samples {

struct PictureRequest {
  uint64_t ticket = 0;  // The caller's count, to tell a stale result.
  std::u16string path;
  int32_t width = 0;
  int32_t height = 0;
  uint32_t fourcc = 0;
  // The ticket of the picture the caller shows now, 0 for none: only that
  // one can be shown again instead of being made anew.
  uint64_t held = 0;
};

class PictureWorker {
 public:
  // |finished| runs on the worker's thread once per request that was not
  // replaced by a newer one before the worker took it, before its result
  // is published.
  explicit PictureWorker(std::function<void(const PictureRequest&, const PictureResult&)> finished);
  // Waits for the picture in progress, if any.
  ~PictureWorker();
  PictureWorker(const PictureWorker&) = delete;
  PictureWorker& operator=(const PictureWorker&) = delete;

  // Takes |request| in place of any that waits; never blocks on the work.
  void Request(PictureRequest request);
  // Waits up to |milliseconds| until no request waits or runs; true then.
  bool WaitUntilIdle(uint32_t milliseconds);

  // For the frame path: never wait, allocate or free. The latest result not
  // yet taken, or null; it goes back through GiveBack once used.
  PictureResult* TakeFinished() { return handover_.Take(); }
  void GiveBack(PictureResult* result);

 private:
  void Run();
  // Waits for a request, the stop or a result given back; false on the stop.
  bool WaitForWork(MutexLock& lock) VXA_REQUIRES(mutex_);
  PictureResult Make(const PictureRequest& request);

  std::function<void(const PictureRequest&, const PictureResult&)> finished_;
  // Guards the request waiting for the worker and the worker's state.
  Mutex mutex_;
  std::condition_variable_any changed_;
  PictureRequest waiting_ VXA_GUARDED_BY(mutex_);
  bool hasWaiting_ VXA_GUARDED_BY(mutex_) = false;
  bool busy_ VXA_GUARDED_BY(mutex_) = false;
  bool stopping_ VXA_GUARDED_BY(mutex_) = false;
  PictureHandover handover_;
  // The worker's own: what the last picture was made from.
  uint64_t lastTicket_ = 0;
  std::u16string lastPath_;
  FileIdentity lastIdentity_;
  int32_t lastWidth_ = 0, lastHeight_ = 0;
  uint32_t lastFourcc_ = 0;
  std::thread thread_;  // Started by the constructor, once everything above exists.
};

}  // namespace vxa::samples

#endif  // VXA_SAMPLES_ENGINES_BACKGROUND_PICTUREWORKER_H_
