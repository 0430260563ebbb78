// Sample background engine, built as the "Brevane" library: a reference for
// engine vendors, not a product engine. It keeps the person (segmented on
// every frame by a neural model, refined against the frame) and puts behind
// them a blur of the frame (mode 1), a solid colour (mode 2: R, G, B) or a
// picture scaled to cover the frame (mode 3: a UTF-16 path). A picture that
// cannot be used gives the blur and one line on stderr.
//
// The model runs on the frame in Process, so the mask is the frame's own,
// never one frame late. ONNX Runtime and the models lie beside this
// library; its own thread loads them while the first frames flow, and until
// then, or without them (one line on stderr), the person is a head and
// shoulders around each face of the host's metadata (while the model loads
// and no face has come yet, the frame is left as it is).
//
// What it shows a vendor: SetBackground comes under the host library's lock,
// the one every frame takes, so it only records the request. The engine's
// own worker reads, decodes and scales the picture and publishes it when it
// is ready, without taking the lock Process takes: a host calling Process
// back to back would keep a worker queued on that lock waiting. The next
// frame swaps the picture in, and the one it replaced goes back to the
// worker to be freed; until then the previous backdrop stays. Process
// allocates nothing, frees nothing big and never waits for a picture.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "VXASolution.h"
#include "engines/BackgroundEngine.h"
#include "platform/ThreadSafety.h"
#include "samples/engines/background/BackgroundCompositor.h"
#include "samples/engines/background/ImageFile.h"
#include "samples/engines/background/PersonModelLoader.h"
#include "samples/engines/background/PictureWorker.h"
#include "samples/engines/common/SampleExport.h"
#include "samples/engines/common/ThisModule.h"
#include "toolkit/geometry/FaceBoxes.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::samples {
namespace {

std::atomic<int32_t> processedFrames{0};
std::atomic<int32_t> decodedPictures{0};

class SampleBackgroundEngine final : public BackgroundEngine {
 public:
  void Reserved0() override {}
  void Reserved4() override {}

  int32_t Start(uint32_t width, uint32_t height, uint32_t stride, uint32_t fourcc,
                uint64_t /*frameBytes*/) override {
    MutexLock lock(mutex_);
    // A picture in progress is for the old format.
    ticket_.fetch_add(1, std::memory_order_relaxed);
    try {
      bool usable = compositor_.Configure(width, height, stride, fourcc);
      width_ = usable ? static_cast<int32_t>(width) : 0;
      height_ = usable ? static_cast<int32_t>(height) : 0;
      stride_ = usable ? static_cast<int32_t>(stride) : 0;
      facesSeen_ = false;
      fourcc_ = usable ? fourcc : 0;
      if (usable) {
        ApplyBackdrop();
        model_.Begin();  // On the loader's thread: this only asks.
      }
    } catch (const std::bad_alloc&) {
      compositor_ = BackgroundCompositor();
      return -1;
    }
    return 0;
  }

  // Keeps the buffers: frames and settings may still come after a Stop.
  int32_t Stop() override { return 0; }

  int32_t Process(void* src, void* dst, FrameMetadata* meta) override {
    MutexLock lock(mutex_);
    AdoptFinishedPicture();
    if (!compositor_.configured() || src == nullptr || dst == nullptr) return -1;
    PixelRect faces[kVxaMaxFaces];
    uint32_t count = 0;
    if (meta != nullptr) {
      count = std::min(meta->faceCount, kVxaMaxFaces);
      for (uint32_t i = 0; i < count; ++i) {
        const FaceRect& face = meta->faces[i];
        faces[i] = PixelRect{geometry::PixelOfQ31(face.left, width_),
                             geometry::PixelOfQ31(face.top, height_),
                             geometry::PixelOfQ31(face.right, width_) - 1,
                             geometry::PixelOfQ31(face.bottom, height_) - 1};
      }
    }
    const auto* frame = static_cast<const uint8_t*>(src);
    const PersonProbabilities* person = nullptr;
    // Read once: a load that finishes between two reads would leave this
    // frame with neither the model's mask nor the frame as it is.
    const ModelState modelState = model_.state();
    if (PersonModel* model = modelState == ModelState::kReady ? model_.Ready() : nullptr) {
      person = model->Segment(frame, stride_, width_, height_, fourcc_, &modelError_);
      if (person == nullptr) model_.Failed(&modelError_);
    }
    facesSeen_ = facesSeen_ || count > 0;
    if (person == nullptr && !facesSeen_ && modelState == ModelState::kLoading) {
      // The first frames may come before the model is ready: with nobody
      // found yet, the frame as it is rather than one without its person.
      if (dst != src) {
        const size_t rows = fourcc_ == kVxaFourccNv12 ? size_t{3} * height_ / 2 : height_;
        std::memcpy(dst, src, rows * static_cast<size_t>(stride_));
      }
    } else {
      compositor_.Compose(frame, static_cast<uint8_t*>(dst), faces, count, person);
    }
    processedFrames.fetch_add(1, std::memory_order_relaxed);
    return 0;
  }

  // Records the request and returns: no file is opened here.
  int32_t SetBackground(uint32_t mode, const void* data, uint32_t size) override {
    MutexLock lock(mutex_);
    // What the worker finished for the last request first: this one may
    // only want it shown again.
    AdoptFinishedPicture();
    // Whatever the worker is doing for an earlier request is stale now.
    ticket_.fetch_add(1, std::memory_order_relaxed);
    if (mode == kBackgroundColor && data != nullptr && size >= 3) {
      uint16_t rgb[3];
      std::memcpy(rgb, data, sizeof rgb);
      colour_ = RgbToYuvBt601(std::min<uint16_t>(rgb[0], 255), std::min<uint16_t>(rgb[1], 255),
                              std::min<uint16_t>(rgb[2], 255));
      backdrop_ = Backdrop::kColour;
    } else if (mode == kBackgroundImage) {
      try {
        path_ = PathFromSettingsData(data, size);
      } catch (const std::bad_alloc&) {
        path_.clear();
      }
      backdrop_ = Backdrop::kImage;
    } else {
      backdrop_ = Backdrop::kBlur;
    }
    ApplyBackdrop();
    return 0;
  }

  // For the tests: waits until the worker has nothing left to do.
  bool WaitForPictures(uint32_t milliseconds) { return worker_.WaitUntilIdle(milliseconds); }
  // For the tests: waits while the model is loading; its state then.
  ModelState WaitForModel(uint32_t milliseconds) { return model_.WaitWhileLoading(milliseconds); }

 private:
  enum class Backdrop { kBlur, kColour, kImage };

  // Puts the wanted backdrop in place; a picture is asked of the worker,
  // and what shows meanwhile stays.
  void ApplyBackdrop() VXA_REQUIRES(mutex_) {
    if (!compositor_.configured()) return;
    switch (backdrop_) {
      case Backdrop::kBlur:
        compositor_.UseBlur();
        break;
      case Backdrop::kColour:
        compositor_.UseColour(colour_);
        break;
      case Backdrop::kImage:
        try {
          worker_.Request(PictureRequest{ticket_.load(std::memory_order_relaxed), path_, width_,
                                         height_, fourcc_,
                                         compositor_.HoldsImage() ? heldTicket_ : 0});
        } catch (const std::bad_alloc&) {
          compositor_.UseBlur();
        }
        break;
    }
  }

  // Swaps in the picture the worker published, if it is still wanted, and
  // gives the result back, with the picture it replaced, to be freed on the
  // worker.
  void AdoptFinishedPicture() VXA_REQUIRES(mutex_) {
    PictureResult* result = worker_.TakeFinished();
    if (result == nullptr) return;
    if (result->ticket == ticket_.load(std::memory_order_relaxed) &&
        backdrop_ == Backdrop::kImage) {
      if (result->unchanged ? compositor_.ShowImageAgain()
                            : compositor_.SwapInImage(&result->frame)) {
        if (!result->unchanged) heldTicket_ = result->ticket;
      } else {
        compositor_.UseBlur();  // A failure, which the worker has told.
      }
    }
    worker_.GiveBack(result);
  }

  // On the worker's thread, before the result is published: counts and
  // tells, so that Process never writes a line.
  void PictureFinished(const PictureRequest& request, const PictureResult& result) {
    if (!result.unchanged && !result.frame.empty()) {
      decodedPictures.fetch_add(1, std::memory_order_relaxed);
    }
    const bool failed = !result.unchanged && result.frame.empty();
    if (failed && request.ticket == ticket_.load(std::memory_order_relaxed)) {
      std::fprintf(stderr, "[Brevane sample] background picture \"%s\": %s; using the blur\n",
                   tools::Utf8FromUtf16(request.path).c_str(), result.error.c_str());
    }
  }

  // Start, Stop, Process and SetBackground may come on different threads.
  // The worker never takes it.
  Mutex mutex_;
  BackgroundCompositor compositor_ VXA_GUARDED_BY(mutex_);
  Backdrop backdrop_ VXA_GUARDED_BY(mutex_) = Backdrop::kBlur;
  Yuv colour_ VXA_GUARDED_BY(mutex_) = {16, 128, 128};
  std::u16string path_ VXA_GUARDED_BY(mutex_);
  // Counts backdrop requests and format changes, to tell a stale picture;
  // written under |mutex_|, read by the worker too.
  std::atomic<uint64_t> ticket_{0};
  // The request whose picture the compositor holds.
  uint64_t heldTicket_ VXA_GUARDED_BY(mutex_) = 0;
  int32_t width_ VXA_GUARDED_BY(mutex_) = 0;
  int32_t height_ VXA_GUARDED_BY(mutex_) = 0;
  int32_t stride_ VXA_GUARDED_BY(mutex_) = 0;
  uint32_t fourcc_ VXA_GUARDED_BY(mutex_) = 0;
  // Since Start: the face boxes know somebody.
  bool facesSeen_ VXA_GUARDED_BY(mutex_) = false;
  // Filled only when the model fails.
  std::string modelError_ VXA_GUARDED_BY(mutex_);
  PersonModelLoader model_{ThisModuleFolder()};
  // Last: stopped first, while everything it calls back into still exists.
  PictureWorker worker_{[this](const PictureRequest& request, const PictureResult& result) {
    PictureFinished(request, result);
  }};
};

// The engine behind a handle qelBrevaneWrapper_initialize gave.
SampleBackgroundEngine* EngineOf(void* handle) {
  // The handle was made from this class, through its base.
  return static_cast<SampleBackgroundEngine*>(  // NOLINT(*-static-cast-downcast)
      static_cast<BackgroundEngine*>(handle));
}

}  // namespace
}  // namespace vxa::samples

VXA_SAMPLE_EXPORT void* qelBrevaneWrapper_initialize() {
  try {
    return static_cast<vxa::BackgroundEngine*>(new vxa::samples::SampleBackgroundEngine);
  } catch (...) {  // No memory, or no thread for the worker.
    return nullptr;
  }
}

VXA_SAMPLE_EXPORT void qelBrevaneWrapper_destroy(void* engine) {
  delete vxa::samples::EngineOf(engine);
}

// Diagnostics of the sample only, for the host simulator: frames composed by
// every engine of this library since it was loaded.
VXA_SAMPLE_EXPORT int32_t sampleBrevane_frameCount(void) {
  return vxa::samples::processedFrames.load(std::memory_order_relaxed);
}

// For tests: waits up to |milliseconds| while |engine| loads its person
// model; 1 when it segments frames, 0 when it has no model, -1 while it is
// still loading.
VXA_SAMPLE_EXPORT int32_t sampleBrevane_waitForModel(void* engine, uint32_t milliseconds) {
  return static_cast<int32_t>(vxa::samples::EngineOf(engine)->WaitForModel(milliseconds));
}

// For tests: while |hold| is not 0, engines made from now on wait before
// they load their model (and go on with the face boxes).
VXA_SAMPLE_EXPORT void sampleBrevane_holdModelLoads(int32_t hold) {
  vxa::samples::PersonModelLoader::HoldLoads(hold != 0);
}

// Pictures decoded by every engine of this library since it was loaded.
VXA_SAMPLE_EXPORT int32_t sampleBrevane_pictureCount(void) {
  return vxa::samples::decodedPictures.load(std::memory_order_relaxed);
}

// For tests: waits up to |milliseconds| until |engine| has no picture left
// to read or decode; 1 when it has none.
VXA_SAMPLE_EXPORT int32_t sampleBrevane_waitForPictures(void* engine, uint32_t milliseconds) {
  return vxa::samples::EngineOf(engine)->WaitForPictures(milliseconds) ? 1 : 0;
}
