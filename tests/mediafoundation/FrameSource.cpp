#include "tests/mediafoundation/FrameSource.h"

#include <atomic>

#include "platform/ThreadSafety.h"

namespace vxa::testing {
namespace {

constexpr LONGLONG kFrameDuration = 333333;  // 30 frames a second, in 100 ns.

class FrameSourceObject;

// Reference counting and the event generator, on a Media Foundation event
// queue, for |Interface| (a media source or stream).
template <typename Interface>
class QueuedEvents : public Interface {
 public:
  // The iid is kept by reference, so it must outlive the object; the two derived classes pass
  // global constants.
  explicit QueuedEvents(const IID& iid) : iid_(iid) { MFCreateEventQueue(&queue_); }
  virtual ~QueuedEvents() = default;
  QueuedEvents(const QueuedEvents&) = delete;
  QueuedEvents& operator=(const QueuedEvents&) = delete;

  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    // One pointer serves all three ids, because the source and stream interfaces both derive from
    // IMFMediaEventGenerator, and that from IUnknown.
    if (iid == IID_IUnknown || iid == IID_IMFMediaEventGenerator || iid == iid_) {
      *object = static_cast<Interface*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  STDMETHODIMP_(ULONG) AddRef() override { return ++references_; }
  STDMETHODIMP_(ULONG) Release() override {
    // The count is held in a local because no member may be read after delete.
    const ULONG left = --references_;
    if (left == 0) delete this;
    return left;
  }
  STDMETHODIMP GetEvent(DWORD flags, IMFMediaEvent** event) override {
    return queue_->GetEvent(flags, event);
  }
  STDMETHODIMP BeginGetEvent(IMFAsyncCallback* callback, IUnknown* state) override {
    return queue_->BeginGetEvent(callback, state);
  }
  STDMETHODIMP EndGetEvent(IMFAsyncResult* result, IMFMediaEvent** event) override {
    return queue_->EndGetEvent(result, event);
  }
  STDMETHODIMP QueueEvent(MediaEventType type, REFGUID extended, HRESULT status,
                          const PROPVARIANT* value) override {
    return queue_->QueueEventParamVar(type, extended, status, value);
  }

 protected:
  ComPtr<IMFMediaEventQueue> queue_;

 private:
  // Starts at 1 for the creator. New objects therefore go through Adopted; a plain ComPtr would
  // add a second reference and the object would never be freed.
  std::atomic<ULONG> references_{1};
  const IID& iid_;
};

// The one stream: a sample per request until the frames are used up.
class FrameStream final : public QueuedEvents<IMFMediaStream> {
 public:
  FrameStream(FrameSourceObject* source, IMFStreamDescriptor* descriptor, UINT32 width,
              UINT32 height, int frames, std::vector<FaceRectInfo> faces)
      : QueuedEvents(IID_IMFMediaStream),
        source_(source),
        descriptor_(descriptor),
        width_(width),
        height_(height),
        frames_(frames),
        faces_(std::move(faces)) {}

  STDMETHODIMP GetMediaSource(IMFMediaSource** source) override;
  STDMETHODIMP GetStreamDescriptor(IMFStreamDescriptor** descriptor) override {
    *descriptor = descriptor_.Get();
    (*descriptor)->AddRef();
    return S_OK;
  }
  STDMETHODIMP RequestSample(IUnknown* token) override;

  void Started() { queue_->QueueEventParamVar(MEStreamStarted, GUID_NULL, S_OK, nullptr); }
  void Stopped() { queue_->QueueEventParamVar(MEStreamStopped, GUID_NULL, S_OK, nullptr); }
  void Shutdown() { queue_->Shutdown(); }

 private:
  FrameSourceObject* source_;  // The source owns the stream.
  ComPtr<IMFStreamDescriptor> descriptor_;
  UINT32 width_;
  UINT32 height_;
  int frames_;
  std::vector<FaceRectInfo> faces_;
  // Guards the count of frames sent, which each request reads and moves on.
  Mutex lock_;
  int sent_ VXA_GUARDED_BY(lock_) = 0;
};

class FrameSourceObject final : public QueuedEvents<IMFMediaSource> {
 public:
  FrameSourceObject(UINT32 width, UINT32 height, int frames, std::vector<FaceRectInfo> faces)
      : QueuedEvents(IID_IMFMediaSource) {
    ComPtr<IMFMediaType> type = VideoType(MFVideoFormat_NV12, width, height);
    IMFMediaType* types[] = {type.Get()};
    ComPtr<IMFStreamDescriptor> stream;
    MFCreateStreamDescriptor(0, 1, types, &stream);
    ComPtr<IMFMediaTypeHandler> handler;
    stream->GetMediaTypeHandler(&handler);
    // The stream descriptor offers one type; making it current means a consumer finds a format
    // already chosen.
    handler->SetCurrentMediaType(type.Get());
    IMFStreamDescriptor* streams[] = {stream.Get()};
    MFCreatePresentationDescriptor(1, streams, &presentation_);
    // Selected here so that the clones handed out start with the stream selected.
    presentation_->SelectStream(0);
    // The stream merely stores this pointer in its constructor, so passing it before construction
    // has finished does no harm.
    stream_ = Adopted(new FrameStream(this, stream.Get(), width, height, frames, std::move(faces)));
  }

  STDMETHODIMP GetCharacteristics(DWORD* characteristics) override {
    *characteristics = 0;
    return S_OK;
  }
  STDMETHODIMP CreatePresentationDescriptor(IMFPresentationDescriptor** descriptor) override {
    // A clone lets a caller change the stream selection without altering the source's own
    // descriptor.
    return presentation_->Clone(descriptor);
  }
  // The arguments are ignored and sent_ is not reset, so a start after a stop goes on with the
  // next frame.
  STDMETHODIMP Start(IMFPresentationDescriptor*, const GUID*, const PROPVARIANT*) override {
    // The first start announces a new stream, later ones an updated stream. This event carries the
    // stream pointer, so it goes out before the started events.
    queue_->QueueEventParamUnk(started_ ? MEUpdatedStream : MENewStream, GUID_NULL, S_OK,
                               static_cast<IMFMediaStream*>(stream_.Get()));
    started_ = true;
    PROPVARIANT position;
    // An empty PROPVARIANT as start position means the current position.
    PropVariantInit(&position);
    queue_->QueueEventParamVar(MESourceStarted, GUID_NULL, S_OK, &position);
    stream_->Started();
    return S_OK;
  }
  STDMETHODIMP Stop() override {
    queue_->QueueEventParamVar(MESourceStopped, GUID_NULL, S_OK, nullptr);
    stream_->Stopped();
    return S_OK;
  }
  // Matches GetCharacteristics, whose 0 does not claim that the source can pause.
  STDMETHODIMP Pause() override { return MF_E_INVALID_STATE_TRANSITION; }
  STDMETHODIMP Shutdown() override {
    // Shutting down a queue makes its pending and later event calls fail with MF_E_SHUTDOWN.
    stream_->Shutdown();
    queue_->Shutdown();
    return S_OK;
  }

  void EndOfPresentation() {
    queue_->QueueEventParamVar(MEEndOfPresentation, GUID_NULL, S_OK, nullptr);
  }

 private:
  ComPtr<IMFPresentationDescriptor> presentation_;
  ComPtr<FrameStream> stream_;
  bool started_ = false;
};

STDMETHODIMP FrameStream::GetMediaSource(IMFMediaSource** source) {
  *source = source_;
  source_->AddRef();
  return S_OK;
}

// The end is announced on the request after the last frame, as a file
// source finds it. (Announced together with the last sample, Wine's session
// never passed the end-of-segment marker on to the sink, and never ended.)
STDMETHODIMP FrameStream::RequestSample(IUnknown* token) {
  MutexLock hold(lock_);
  if (sent_ > frames_) return MF_E_END_OF_STREAM;
  if (sent_++ == frames_) {
    queue_->QueueEventParamVar(MEEndOfStream, GUID_NULL, S_OK, nullptr);
    source_->EndOfPresentation();
    return S_OK;
  }
  ComPtr<IMFSample> sample = SourceFrame(width_, height_, sent_ - 1, faces_);
  if (token != nullptr) sample->SetUnknown(MFSampleExtension_Token, token);
  return queue_->QueueEventParamUnk(MEMediaSample, GUID_NULL, S_OK, sample.Get());
}

}  // namespace

ComPtr<IMFSample> SourceFrame(UINT32 width, UINT32 height, int index,
                              const std::vector<FaceRectInfo>& faces) {
  // NV12 takes 12 bits a pixel: 640 x 480 gives 460800 bytes. The seed wraps at 256, so index 1
  // starts at 31 and index 9 at 23 (279 - 256).
  ComPtr<IMFSample> sample = FrameSample(width * height * 3 / 2, static_cast<uint8_t>(index * 31));
  // Replaces the fixed time set by FrameSample, so frame 2 starts at 666666.
  sample->SetSampleTime(index * kFrameDuration);
  sample->SetSampleDuration(kFrameDuration);
  // With no faces the frame has no capture metadata at all, unlike a call to AttachFaces with an
  // empty list.
  if (!faces.empty()) AttachFaces(sample.Get(), faces);
  return sample;
}

ComPtr<IMFMediaSource> MakeFrameSource(UINT32 width, UINT32 height, int frames,
                                       const std::vector<FaceRectInfo>& faces) {
  return Adopted<IMFMediaSource>(new FrameSourceObject(width, height, frames, faces));
}

}  // namespace vxa::testing
