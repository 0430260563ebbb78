// Samples through the effect: pixels, faces, times and flags, and the
// errors the transform rules ask for.
#include <gtest/gtest.h>

#include "framing/FaceMapping.h"
#include "tests/mediafoundation/EffectTest.h"

namespace vxa::testing {
namespace {

// What the library makes of |face| with the framing engine's |crop|.
FaceRectInfo Mapped(const FaceRectInfo& face, const PixelRect& crop) {
  const FaceRect in{face.Region.left, face.Region.top, face.Region.right, face.Region.bottom, 0};
  const PixelRect pixels = FaceToPixels(in, kWidth, kHeight);
  FaceRect out{};
  MapFaceIntoCrop(pixels, crop, ScaleForCrop(crop, kWidth, kHeight), kWidth, kHeight, &out);
  return FaceRectInfo{{out.left, out.top, out.right, out.bottom}, face.confidenceLevel};
}

FaceRectInfo Face(LONG left, LONG top, LONG right, LONG bottom, LONG confidence) {
  return FaceRectInfo{{left, top, right, bottom}, confidence};
}

class SamplesTest : public EffectTest {};

TEST_F(SamplesTest, FramingRemapsTheFacesIntoTheCropAndKeepsTheRest) {
  const PixelRect crop{160, 120, 479, 359};
  EngineJournal::SetFramingBehaviour({crop, nullptr});
  StartWith(kSolutionFraming);
  // Twelve faces: the first ten go through in their order.
  std::vector<FaceRectInfo> faces;
  for (LONG i = 0; i < 12; ++i) {
    faces.push_back(Face((1 << 30) + i * (1 << 24), 1 << 29, 3 << 29, 5 << 28, 90 - i));
  }
  ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 3);
  AttachFaces(input.Get(), faces);
  input->SetUINT32(MFSampleExtension_Discontinuity, TRUE);
  input->SetUINT32(MFSampleExtension_CleanPoint, TRUE);

  ComPtr<IMFSample> output = Push(effect_.Get(), input.Get());
  ASSERT_NE(output, nullptr);
  std::vector<FaceRectInfo> expected;
  for (size_t i = 0; i < 10; ++i) expected.push_back(Mapped(faces[i], crop));
  EXPECT_EQ(FacesOf(output.Get()), expected);
  EXPECT_EQ(CallsStartingWith("Orvex.Process("), 1u);
  EXPECT_TRUE(JournalHas("Orvex.Start(640,480)"));

  // A store of its own, with the camera's other items; the input's is as it was.
  ComPtr<IMFAttributes> outputMetadata = CaptureMetadataOf(output.Get());
  EXPECT_NE(outputMetadata.Get(), CaptureMetadataOf(input.Get()).Get());
  EXPECT_EQ(MFGetAttributeUINT32(outputMetadata.Get(), kCameraOwnItem, 0), 77u);
  EXPECT_EQ(FacesOf(input.Get()), faces);

  EXPECT_EQ(SampleBytes(output.Get()), SampleBytes(input.Get()));
  LONGLONG time = 0;
  EXPECT_EQ(output->GetSampleTime(&time), S_OK);
  EXPECT_EQ(time, 1000);
  EXPECT_EQ(output->GetSampleDuration(&time), S_OK);
  EXPECT_EQ(time, 333333);
  EXPECT_EQ(MFGetAttributeUINT32(output.Get(), MFSampleExtension_Discontinuity, 0), 1u);
  EXPECT_EQ(MFGetAttributeUINT32(output.Get(), MFSampleExtension_CleanPoint, 0), 1u);
}

TEST_F(SamplesTest, NothingOnLeavesPixelsAndMetadataAsTheyCame) {
  StartWith(kSolutionOff);
  const std::vector<FaceRectInfo> faces = {Face(1 << 30, 1 << 29, 3 << 29, 5 << 28, 80)};
  ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 11);
  AttachFaces(input.Get(), faces);
  ComPtr<IMFSample> output = Push(effect_.Get(), input.Get());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(SampleBytes(output.Get()), SampleBytes(input.Get()));
  EXPECT_EQ(FacesOf(output.Get()), faces);
  EXPECT_EQ(MFGetAttributeUINT32(CaptureMetadataOf(output.Get()).Get(), kCameraOwnItem, 0), 77u);
  EXPECT_EQ(CallsStartingWith("Orvex.Process"), 0u);
  EXPECT_EQ(MFGetAttributeUINT32(output.Get(), MFSampleExtension_Discontinuity, 5), 5u);
}

TEST_F(SamplesTest, AFrameWithoutCaptureMetadataIsProcessedAndGetsNone) {
  StartWith(kSolutionFraming);
  ComPtr<IMFSample> output = Push(effect_.Get(), FrameSample(kNv12Bytes, 1).Get());
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(CaptureMetadataOf(output.Get()), nullptr);
  EXPECT_EQ(CallsStartingWith("Orvex.Process("), 1u);
}

TEST_F(SamplesTest, TheTransformRulesForOrderAndSizes) {
  StartWith(kSolutionOff);
  MFT_OUTPUT_DATA_BUFFER output{};
  DWORD status = 0;
  EXPECT_EQ(effect_->ProcessOutput(0, 1, &output, &status), MF_E_TRANSFORM_NEED_MORE_INPUT);
  // An input buffer too small for the type is refused and not held.
  EXPECT_EQ(effect_->ProcessInput(0, FrameSample(kNv12Bytes - 1, 0).Get(), 0), E_INVALIDARG);
  ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 5);
  ASSERT_EQ(effect_->ProcessInput(0, input.Get(), 0), S_OK);
  EXPECT_EQ(effect_->ProcessInput(0, input.Get(), 0), MF_E_NOTACCEPTING);
  DWORD flags = 0;
  EXPECT_EQ(effect_->GetOutputStatus(&flags), S_OK);
  EXPECT_EQ(flags, static_cast<DWORD>(MFT_OUTPUT_STATUS_SAMPLE_READY));
  // A caller's output buffer too small: refused, nothing written, the input
  // still waits.
  ComPtr<IMFSample> small = FrameSample(kNv12Bytes - 1, 200);
  const std::vector<uint8_t> untouched = SampleBytes(small.Get());
  output.pSample = small.Get();
  EXPECT_EQ(effect_->ProcessOutput(0, 1, &output, &status), E_INVALIDARG);
  EXPECT_EQ(SampleBytes(small.Get()), untouched);
  // A caller's sample big enough is filled and handed back as it was given.
  ComPtr<IMFSample> callers = FrameSample(kNv12Bytes + 64, 200);
  output.pSample = callers.Get();
  ASSERT_EQ(effect_->ProcessOutput(0, 1, &output, &status), S_OK);
  EXPECT_EQ(output.pSample, callers.Get());
  EXPECT_EQ(SampleBytes(callers.Get()), SampleBytes(input.Get()));
  EXPECT_EQ(effect_->ProcessOutput(0, 1, &output, &status), MF_E_TRANSFORM_NEED_MORE_INPUT);
}

// The effect uses its own samples again, but never one a pipeline still
// holds: that frame would change under the renderer.
TEST_F(SamplesTest, OwnSamplesStillHeldDownstreamAreNeverUsedAgain) {
  StartWith(kSolutionOff);
  std::vector<ComPtr<IMFSample>> held;
  for (uint8_t i = 0; i < 6; ++i) {
    ComPtr<IMFSample> input = FrameSample(kNv12Bytes, i);
    held.push_back(Push(effect_.Get(), input.Get()));
    for (size_t j = 0; j + 1 < held.size(); ++j) EXPECT_NE(held[j].Get(), held.back().Get());
  }
  for (size_t i = 0; i < held.size(); ++i) {
    EXPECT_EQ(SampleBytes(held[i].Get()),
              SampleBytes(FrameSample(kNv12Bytes, static_cast<uint8_t>(i)).Get()));
  }
  IMFSample* released = held.front().Get();
  held.erase(held.begin());
  ComPtr<IMFSample> again = Push(effect_.Get(), FrameSample(kNv12Bytes, 9).Get());
  EXPECT_EQ(again.Get(), released);  // Only that one was free.
  EXPECT_EQ(FacesOf(again.Get()), std::nullopt);
}

TEST_F(SamplesTest, FlushDropsTheWaitingSampleAndDrainDeliversIt) {
  StartWith(kSolutionOff);
  ASSERT_EQ(effect_->ProcessMessage(MFT_MESSAGE_NOTIFY_BEGIN_STREAMING, 0), S_OK);
  ASSERT_EQ(effect_->ProcessMessage(MFT_MESSAGE_NOTIFY_START_OF_STREAM, 0), S_OK);
  ASSERT_EQ(effect_->ProcessInput(0, FrameSample(kNv12Bytes, 1).Get(), 0), S_OK);
  ASSERT_EQ(effect_->ProcessMessage(MFT_MESSAGE_COMMAND_FLUSH, 0), S_OK);
  MFT_OUTPUT_DATA_BUFFER output{};
  DWORD status = 0;
  EXPECT_EQ(effect_->ProcessOutput(0, 1, &output, &status), MF_E_TRANSFORM_NEED_MORE_INPUT);

  ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 2);
  ASSERT_EQ(effect_->ProcessInput(0, input.Get(), 0), S_OK);
  ASSERT_EQ(effect_->ProcessMessage(MFT_MESSAGE_NOTIFY_END_OF_STREAM, 0), S_OK);
  ASSERT_EQ(effect_->ProcessMessage(MFT_MESSAGE_COMMAND_DRAIN, 0), S_OK);
  ASSERT_EQ(effect_->ProcessOutput(0, 1, &output, &status), S_OK);
  ComPtr<IMFSample> drained = Adopted(output.pSample);
  EXPECT_EQ(SampleBytes(drained.Get()), SampleBytes(input.Get()));
  output.pSample = nullptr;
  EXPECT_EQ(effect_->ProcessOutput(0, 1, &output, &status), MF_E_TRANSFORM_NEED_MORE_INPUT);
  EXPECT_EQ(effect_->ProcessMessage(MFT_MESSAGE_NOTIFY_END_STREAMING, 0), S_OK);
  // Streaming again after a drain.
  EXPECT_NE(Push(effect_.Get(), FrameSample(kNv12Bytes, 3).Get()), nullptr);
}

// Framing works on NV12 only: the library passes YUY2 frames by, which shows
// it was told of the change.
TEST_F(SamplesTest, ATypeChangeMidStreamReachesTheLibraryAndTheCaller) {
  StartWith(kSolutionFraming);
  ASSERT_NE(Push(effect_.Get(), FrameSample(kNv12Bytes, 1).Get()), nullptr);
  EXPECT_EQ(CallsStartingWith("Orvex.Process("), 1u);
  // No type change while a sample waits.
  ASSERT_EQ(effect_->ProcessInput(0, FrameSample(kNv12Bytes, 1).Get(), 0), S_OK);
  ComPtr<IMFMediaType> yuy2 = VideoType(MFVideoFormat_YUY2, 320, 240, 704);
  EXPECT_EQ(effect_->SetInputType(0, yuy2.Get(), 0),
            MF_E_TRANSFORM_CANNOT_CHANGE_MEDIATYPE_WHILE_PROCESSING);
  MFT_OUTPUT_DATA_BUFFER output{};
  DWORD status = 0;
  ASSERT_EQ(effect_->ProcessOutput(0, 1, &output, &status), S_OK);
  output.pSample->Release();
  output.pSample = nullptr;

  // A pipeline's way: the input type changes, the output follows and the
  // next ProcessOutput says so before it gives anything.
  ASSERT_EQ(effect_->SetInputType(0, yuy2.Get(), 0), S_OK);
  ComPtr<IMFSample> yuy2Frame = FrameSample(704 * 240, 9);
  ASSERT_EQ(effect_->ProcessInput(0, yuy2Frame.Get(), 0), S_OK);
  EXPECT_EQ(effect_->ProcessOutput(0, 1, &output, &status), MF_E_TRANSFORM_STREAM_CHANGE);
  EXPECT_EQ(output.dwStatus, static_cast<DWORD>(MFT_OUTPUT_DATA_BUFFER_FORMAT_CHANGE));
  ComPtr<IMFMediaType> offered;
  ASSERT_EQ(effect_->GetOutputAvailableType(0, 0, &offered), S_OK);
  ASSERT_EQ(effect_->SetOutputType(0, offered.Get(), 0), S_OK);
  ASSERT_EQ(effect_->ProcessOutput(0, 1, &output, &status), S_OK);
  ComPtr<IMFSample> converted = Adopted(output.pSample);
  EXPECT_EQ(SampleBytes(converted.Get()), SampleBytes(yuy2Frame.Get()));
  EXPECT_EQ(CallsStartingWith("Orvex.Process("), 2u);

  // A direct host's way: both types set again, and frames flow at once.
  ASSERT_EQ(SetTypes(effect_.Get(), VideoType(MFVideoFormat_NV12, kWidth, kHeight).Get()), S_OK);
  ASSERT_NE(Push(effect_.Get(), FrameSample(kNv12Bytes, 1).Get()), nullptr);
  EXPECT_EQ(CallsStartingWith("Orvex.Process("), 3u);
}

}  // namespace
}  // namespace vxa::testing
