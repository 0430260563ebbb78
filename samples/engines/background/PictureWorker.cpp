#include "samples/engines/background/PictureWorker.h"

#include <chrono>
#include <memory>
#include <new>
#include <utility>

#include "samples/engines/background/BackgroundCompositor.h"
#include "samples/engines/background/ImageFile.h"
#include "samples/engines/common/KeepEngineLoaded.h"

namespace vxa::samples {
namespace {

// While a published result is out, the worker also looks for it now and
// then: the frame side wakes it without its lock, and such a wake can come
// in the gap just before the worker waits.
constexpr std::chrono::milliseconds kGivenBackLook{200};

}  // namespace

PictureWorker::PictureWorker(
    std::function<void(const PictureRequest&, const PictureResult&)> finished)
    : finished_(std::move(finished)) {
  KeepEngineLoaded();
  thread_ = std::thread([this] { Run(); });
}

PictureWorker::~PictureWorker() {
  {
    MutexLock lock(mutex_);
    stopping_ = true;
    hasWaiting_ = false;
  }
  changed_.notify_all();
  thread_.join();
}

void PictureWorker::Request(PictureRequest request) {
  {
    MutexLock lock(mutex_);
    waiting_ = std::move(request);
    hasWaiting_ = true;
  }
  changed_.notify_all();
}

bool PictureWorker::WaitUntilIdle(uint32_t milliseconds) {
  MutexLock lock(mutex_);
  return changed_.wait_for(lock, std::chrono::milliseconds(milliseconds),
                           [this]() VXA_REQUIRES(mutex_) { return !hasWaiting_ && !busy_; });
}

void PictureWorker::GiveBack(PictureResult* result) {
  handover_.GiveBack(result);
  // Not under the worker's lock: a Request may hold it, and the frame path
  // never waits.
  changed_.notify_all();
}

bool PictureWorker::WaitForWork(MutexLock& lock) {
  const auto due = [this]() VXA_REQUIRES(mutex_) {
    return hasWaiting_ || stopping_ || handover_.HasGivenBack();
  };
  if (handover_.Outstanding()) {
    changed_.wait_for(lock, kGivenBackLook, due);
  } else {
    changed_.wait(lock, due);
  }
  return !stopping_;
}

void PictureWorker::Run() {
  MutexLock lock(mutex_);
  for (;;) {
    busy_ = false;
    changed_.notify_all();
    if (!WaitForWork(lock)) return;
    if (handover_.HasGivenBack()) {
      // Freeing a picture takes a while; Request waits on this lock.
      lock.unlock();
      handover_.FreeGivenBack();
      lock.lock();
    }
    if (!hasWaiting_) continue;
    PictureRequest request = std::move(waiting_);
    hasWaiting_ = false;
    busy_ = true;
    lock.unlock();

    PictureResult made;
    try {
      made = Make(request);
    } catch (const std::bad_alloc&) {
      made = PictureResult{request.ticket, false, {}, "out of memory", nullptr};
    }
    finished_(request, made);
    std::unique_ptr<PictureResult> result(new (std::nothrow) PictureResult(std::move(made)));
    if (result) handover_.Publish(std::move(result));
    lock.lock();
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
  if (request.held != 0 && request.held == lastTicket_ && request.path == lastPath_ &&
      identity == lastIdentity_ && request.width == lastWidth_ && request.height == lastHeight_ &&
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
  lastTicket_ = request.ticket;
  lastPath_ = request.path;
  lastIdentity_ = identity;
  lastWidth_ = request.width;
  lastHeight_ = request.height;
  lastFourcc_ = request.fourcc;
  return result;
}

}  // namespace vxa::samples
