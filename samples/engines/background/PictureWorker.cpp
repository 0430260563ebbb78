#include "samples/engines/background/PictureWorker.h"

#include <chrono>
#include <new>
#include <utility>

#include "samples/engines/background/BackgroundCompositor.h"
#include "samples/engines/background/ImageFile.h"
#include "samples/engines/common/KeepEngineLoaded.h"

namespace vxa::samples {

PictureWorker::PictureWorker(std::function<void(PictureResult&)> ready) : ready_(std::move(ready)) {
  KeepEngineLoaded();
  thread_ = std::thread([this] { Run(); });
}

PictureWorker::~PictureWorker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
    hasWaiting_ = false;
  }
  changed_.notify_all();
  thread_.join();
}

void PictureWorker::Request(PictureRequest request) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    waiting_ = std::move(request);
    hasWaiting_ = true;
  }
  changed_.notify_all();
}

bool PictureWorker::WaitUntilIdle(uint32_t milliseconds) {
  std::unique_lock<std::mutex> lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this] { return !hasWaiting_ && !busy_; });
}

void PictureWorker::Run() {
  for (;;) {
    PictureRequest request;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      busy_ = false;
      changed_.notify_all();
      changed_.wait(lock, [this] { return hasWaiting_ || stopping_; });
      if (stopping_) return;
      request = std::move(waiting_);
      hasWaiting_ = false;
      busy_ = true;
    }
    PictureResult result;
    try {
      result = Make(request);
    } catch (const std::bad_alloc&) {
      result = PictureResult{request.ticket, false, {}, "out of memory"};
    }
    ready_(result);
  }
}

PictureResult PictureWorker::Make(const PictureRequest& request) {
  PictureResult result;
  result.ticket = request.ticket;
  if (request.path.empty()) {
    result.error = "no image path";
    return result;
  }
  FileIdentity identity;
  if (!ReadPictureFile(request.path, nullptr, &identity, &result.error)) return result;
  if (!request.again && request.path == lastPath_ && identity == lastIdentity_ &&
      request.width == lastWidth_ && request.height == lastHeight_ &&
      request.fourcc == lastFourcc_) {
    result.unchanged = true;
    return result;
  }
  lastPath_.clear();
  {
    // The whole decode lives only in this scope: what is kept is the
    // picture at the frame's size.
    RgbImage picture;
    if (!LoadRgbImage(request.path, &picture, &result.error)) return result;
    result.frame = RenderBackdrop(picture, request.width, request.height, request.fourcc);
  }
  if (result.frame.empty()) {
    result.error = "no frame format to render the picture for";
    return result;
  }
  lastPath_ = request.path;
  lastIdentity_ = identity;
  lastWidth_ = request.width;
  lastHeight_ = request.height;
  lastFourcc_ = request.fourcc;
  return result;
}

}  // namespace vxa::samples
