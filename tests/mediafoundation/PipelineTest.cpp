// A pipeline Media Foundation drives itself: a media session plays a
// topology of our frame source, the effect and a sample grabber sink, and
// the frames that reach the sink are checked, faces included.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "framing/FaceMapping.h"
#include "platform/ThreadSafety.h"
#include "tests/mediafoundation/EffectTest.h"
#include "tests/mediafoundation/FrameSource.h"

namespace vxa::testing {
namespace {

// An NV12 frame of this size takes 64 * 48 * 3 / 2 = 4608 bytes. The crop in the test has to stay
// inside these bounds.
constexpr UINT32 kFrameWidth = 64;
constexpr UINT32 kFrameHeight = 48;
constexpr int kFrames = 5;

// MinGW's mfidl.h lacks the sample grabber's second callback, the one that
// hands over each sample's attributes.
struct IMFSampleGrabberSinkCallback2 : public IMFSampleGrabberSinkCallback {
  // The sink calls this through its vtable slot, so it has to stay the first method after the
  // inherited ones, with exactly this signature and calling convention.
  virtual HRESULT STDMETHODCALLTYPE OnProcessSampleEx(REFGUID majorType, DWORD flags, LONGLONG time,
                                                      LONGLONG duration, const BYTE* bytes,
                                                      DWORD size, IMFAttributes* attributes) = 0;
};
// {CA86AA50-C46E-429E-AB27-16D6AC6844CB}
constexpr IID kSampleGrabberCallback2 = {
    0xca86aa50, 0xc46e, 0x429e, {0xab, 0x27, 0x16, 0xd6, 0xac, 0x68, 0x44, 0xcb}};

struct GrabbedFrame {
  LONGLONG time = 0;
  std::vector<uint8_t> bytes;
  // Has no value when the frame came without attributes, which is not the same as an empty list of
  // faces.
  std::optional<std::vector<FaceRectInfo>> faces;
};

// The sink's callback; the sample's attributes come with each frame.
class FrameGrabber final : public IMFSampleGrabberSinkCallback2 {
 public:
  STDMETHODIMP QueryInterface(REFIID iid, void** object) override {
    // One pointer serves all four interfaces because they form a single inheritance chain. The
    // answer to kSampleGrabberCallback2 is what gets the sink to call OnProcessSampleEx; without
    // it frames would come through OnProcessSample, with no faces to check.
    if (iid == IID_IUnknown || iid == IID_IMFClockStateSink ||
        iid == IID_IMFSampleGrabberSinkCallback || iid == kSampleGrabberCallback2) {
      *object = static_cast<IMFSampleGrabberSinkCallback2*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  // Lives on the test's stack, longer than the session.
  STDMETHODIMP_(ULONG) AddRef() override { return 2; }
  STDMETHODIMP_(ULONG) Release() override { return 1; }
  STDMETHODIMP OnClockStart(MFTIME, LONGLONG) override { return S_OK; }
  STDMETHODIMP OnClockStop(MFTIME) override { return S_OK; }
  STDMETHODIMP OnClockPause(MFTIME) override { return S_OK; }
  STDMETHODIMP OnClockRestart(MFTIME) override { return S_OK; }
  STDMETHODIMP OnClockSetRate(MFTIME, float) override { return S_OK; }
  STDMETHODIMP OnSetPresentationClock(IMFPresentationClock*) override { return S_OK; }
  STDMETHODIMP OnShutdown() override { return S_OK; }
  STDMETHODIMP OnProcessSample(REFGUID, DWORD, LONGLONG time, LONGLONG, const BYTE* bytes,
                               DWORD size) override {
    return Keep(time, bytes, size, nullptr);
  }
  STDMETHODIMP OnProcessSampleEx(REFGUID, DWORD, LONGLONG time, LONGLONG, const BYTE* bytes,
                                 DWORD size, IMFAttributes* attributes) override {
    return Keep(time, bytes, size, attributes);
  }

  std::vector<GrabbedFrame> Frames() {
    // The copy is made under the lock, so the caller can read it without holding lock_.
    MutexLock hold(lock_);
    return frames_;
  }

 private:
  HRESULT Keep(LONGLONG time, const BYTE* bytes, DWORD size, IMFAttributes* attributes) {
    // The bytes are copied because the sink's buffer can't be relied on after the callback
    // returns. The frame is built before the lock is taken, which keeps the guarded part down to
    // the append.
    GrabbedFrame frame{time, std::vector<uint8_t>(bytes, bytes + size), std::nullopt};
    if (attributes != nullptr) frame.faces = FacesOf(attributes);
    MutexLock hold(lock_);
    frames_.push_back(std::move(frame));
    return S_OK;
  }

  // Guards the frames the session's thread hands over.
  Mutex lock_;
  std::vector<GrabbedFrame> frames_ VXA_GUARDED_BY(lock_);
};

ComPtr<IMFTopologyNode> Node(MF_TOPOLOGY_TYPE type) {
  ComPtr<IMFTopologyNode> node;
  // EXPECT rather than ASSERT, as gtest's fatal checks work only in functions that return void.
  EXPECT_EQ(MFCreateTopologyNode(type, &node), S_OK);
  return node;
}

// Source -> effect -> sample grabber.
ComPtr<IMFTopology> Topology(IMFMediaSource* source, IMFTransform* effect, IMFActivate* sink) {
  ComPtr<IMFTopology> topology;
  EXPECT_EQ(MFCreateTopology(&topology), S_OK);
  ComPtr<IMFPresentationDescriptor> presentation;
  ComPtr<IMFStreamDescriptor> stream;
  BOOL selected = FALSE;
  source->CreatePresentationDescriptor(&presentation);
  // The stream descriptor comes from the same presentation descriptor that goes on the source
  // node, so the two agree.
  presentation->GetStreamDescriptorByIndex(0, &selected, &stream);
  ComPtr<IMFTopologyNode> from = Node(MF_TOPOLOGY_SOURCESTREAM_NODE);
  from->SetUnknown(MF_TOPONODE_SOURCE, source);
  from->SetUnknown(MF_TOPONODE_PRESENTATION_DESCRIPTOR, presentation.Get());
  from->SetUnknown(MF_TOPONODE_STREAM_DESCRIPTOR, stream.Get());
  ComPtr<IMFTopologyNode> through = Node(MF_TOPOLOGY_TRANSFORM_NODE);
  // The node holds the effect object itself, so the session runs this very instance and needs no
  // registered class.
  through->SetObject(effect);
  ComPtr<IMFTopologyNode> to = Node(MF_TOPOLOGY_OUTPUT_NODE);
  // The sink goes in as an activation object, from which the session makes the real sink later.
  to->SetObject(sink);
  for (IMFTopologyNode* node : {from.Get(), through.Get(), to.Get()}) topology->AddNode(node);
  EXPECT_EQ(from->ConnectOutput(0, through.Get(), 0), S_OK);
  EXPECT_EQ(through->ConnectOutput(0, to.Get(), 0), S_OK);
  return topology;
}

// Waits for the session event |wanted|; false on a failed event or after the
// deadline, with what was seen in |seen|.
bool WaitForSessionEvent(IMFMediaSession* session, MediaEventType wanted, std::string* seen) {
  // Each call gets its own 30 seconds, on a clock that changes to the system time don't move.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < deadline) {
    ComPtr<IMFMediaEvent> event;
    // Polling without waiting keeps the deadline in force, where a blocking GetEvent could hang
    // the test. A failure here counts as no event yet.
    if (FAILED(session->GetEvent(MF_EVENT_FLAG_NO_WAIT, &event))) {
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
      continue;
    }
    MediaEventType type = MEUnknown;
    HRESULT status = S_OK;
    event->GetType(&type);
    event->GetStatus(&status);
    *seen += " " + std::to_string(type) + "/" + std::to_string(status);
    // The status is checked first, so even the wanted event gives false if it carries a failure.
    // Events of other types are taken off the queue and not kept, so successive waits must follow
    // the order in which the session raises them.
    if (FAILED(status)) return false;
    if (type == wanted) return true;
  }
  return false;
}

class PipelineTest : public EffectTest {};

TEST_F(PipelineTest, AMediaSessionPlaysFramesThroughTheEffect) {
  // Right and bottom are inclusive: 47 - 16 + 1 = 32 by 35 - 12 + 1 = 24 pixels, half the frame
  // each way, centred with margins of 16 and 12.
  const PixelRect crop{16, 12, 47, 35};
  EngineJournal::SetFramingBehaviour({crop, nullptr});
  WriteDwordValue(kSettingsKeyPath, kSolutionValue, kSolutionFraming);
  // Coordinates are fractions of the frame in units of 1/2^31: left 0.5, top 0.25, right 0.75 and
  // bottom 0.625, which on 64 by 48 is x 32 to 48 and y 12 to 30. The final 70 is the confidence.
  const std::vector<FaceRectInfo> faces = {FaceRectInfo{{1 << 30, 1 << 29, 3 << 29, 5 << 28}, 70}};
  ComPtr<IMFMediaSource> source = MakeFrameSource(kFrameWidth, kFrameHeight, kFrames, faces);
  ComPtr<IMFTransform> effect = dll_.Create();
  // AddRef and Release keep no count, so the grabber must outlive the sink and the session;
  // declared before them, it is destroyed after them.
  FrameGrabber grabber;
  ComPtr<IMFActivate> sink;
  ASSERT_EQ(MFCreateSampleGrabberSinkActivate(
                VideoType(MFVideoFormat_NV12, kFrameWidth, kFrameHeight).Get(), &grabber, &sink),
            S_OK);
  // Samples are handed over as they arrive instead of at their presentation times. This has to be
  // set before the session activates the sink.
  sink->SetUINT32(MF_SAMPLEGRABBERSINK_IGNORE_CLOCK, TRUE);

  ComPtr<IMFMediaSession> session;
  ASSERT_EQ(MFCreateMediaSession(nullptr, &session), S_OK);
  ASSERT_EQ(session->SetTopology(0, Topology(source.Get(), effect.Get(), sink.Get()).Get()), S_OK);
  // An empty position with GUID_NULL as the time format starts a new session at the beginning.
  PROPVARIANT start;
  PropVariantInit(&start);
  ASSERT_EQ(session->Start(&GUID_NULL, &start), S_OK);
  std::string seen;
  EXPECT_TRUE(WaitForSessionEvent(session.Get(), MESessionEnded, &seen)) << "events:" << seen;
  // Close is asynchronous, so the shutdown calls come only after the wait for MESessionClosed.
  session->Close();
  EXPECT_TRUE(WaitForSessionEvent(session.Get(), MESessionClosed, &seen)) << "events:" << seen;
  session->Shutdown();
  source->Shutdown();
  sink->ShutdownObject();

  const std::vector<GrabbedFrame> frames = grabber.Frames();
  // Fatal, because the loop below indexes the frames by number.
  ASSERT_EQ(frames.size(), static_cast<size_t>(kFrames));
  for (int i = 0; i < kFrames; ++i) {
    // Rebuilds frame i from the arguments the source was given, so the bytes have to arrive
    // unaltered even with framing on.
    ComPtr<IMFSample> sent = SourceFrame(kFrameWidth, kFrameHeight, i, faces);
    EXPECT_EQ(frames[i].bytes, SampleBytes(sent.Get())) << "frame " << i;
    // The library's mapping of the face into the engine's crop.
    const FaceRect face{1 << 30, 1 << 29, 3 << 29, 5 << 28, 0};
    FaceRect mapped{};
    // The expected face comes from the library's own functions, so this checks that the effect
    // applies the mapping to each frame, not the arithmetic of the mapping.
    MapFaceIntoCrop(FaceToPixels(face, kFrameWidth, kFrameHeight), crop,
                    ScaleForCrop(crop, kFrameWidth, kFrameHeight), kFrameWidth, kFrameHeight,
                    &mapped);
    const std::vector<FaceRectInfo> expected = {
        FaceRectInfo{{mapped.left, mapped.top, mapped.right, mapped.bottom}, 70}};
    EXPECT_EQ(frames[i].faces, expected) << "frame " << i;
  }
  EXPECT_EQ(CallsStartingWith("Orvex.Process("), static_cast<size_t>(kFrames));
}

}  // namespace
}  // namespace vxa::testing
