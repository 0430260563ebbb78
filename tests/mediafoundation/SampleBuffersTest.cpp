// The buffers of the samples the effect reads and writes: changed by the
// pipeline between calls, or several in one output sample. The frame is
// measured where it is read and written, so a buffer too small is refused
// instead of read or written past; small buffers here end at a page no one
// may touch, so one byte past them faults at once.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "tests/mediafoundation/EffectTest.h"
#include "tests/mediafoundation/GuardedBuffer.h"

namespace vxa::testing {
namespace {

// The bytes of each of |sample|'s buffers up to its current length.
std::vector<std::vector<uint8_t>> BufferContents(IMFSample* sample) {
  std::vector<std::vector<uint8_t>> contents;
  DWORD count = 0;
  sample->GetBufferCount(&count);
  for (DWORD i = 0; i < count; ++i) {
    ComPtr<IMFMediaBuffer> buffer;
    sample->GetBufferByIndex(i, &buffer);
    BYTE* data = nullptr;
    DWORD length = 0;
    buffer->Lock(&data, nullptr, &length);
    contents.emplace_back(data, data + length);
    buffer->Unlock();
  }
  return contents;
}

std::vector<uint8_t> Joined(const std::vector<std::vector<uint8_t>>& parts) {
  std::vector<uint8_t> whole;
  for (const std::vector<uint8_t>& part : parts)
    whole.insert(whole.end(), part.begin(), part.end());
  return whole;
}

// A sample holding only empty memory buffers of these capacities.
ComPtr<IMFSample> EmptyBuffersSample(const std::vector<DWORD>& capacities) {
  ComPtr<IMFSample> sample;
  EXPECT_EQ(MFCreateSample(&sample), S_OK);
  for (DWORD capacity : capacities) {
    ComPtr<IMFMediaBuffer> buffer;
    EXPECT_EQ(MFCreateMemoryBuffer(capacity, &buffer), S_OK);
    sample->AddBuffer(buffer.Get());
  }
  return sample;
}

class SampleBuffersTest : public EffectTest {
 protected:
  HRESULT ProcessOutputInto(IMFSample* callers) {
    MFT_OUTPUT_DATA_BUFFER output{};
    output.pSample = callers;
    DWORD status = 0;
    return effect_->ProcessOutput(0, 1, &output, &status);
  }
};

TEST_F(SampleBuffersTest, AnInputBufferSwappedForASmallOneAfterProcessInputIsNeverReadPast) {
  StartWith(kSolutionOff);
  ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 1);
  ASSERT_EQ(effect_->ProcessInput(0, input.Get(), 0), S_OK);
  // The caller still holds the sample it gave, and changes it.
  ComPtr<IMFMediaBuffer> small = GuardedBuffer(64, 0x5A);
  ASSERT_NE(small, nullptr);
  ASSERT_EQ(input->RemoveAllBuffers(), S_OK);
  ASSERT_EQ(input->AddBuffer(small.Get()), S_OK);

  MFT_OUTPUT_DATA_BUFFER output{};
  DWORD status = 0;
  EXPECT_EQ(effect_->ProcessOutput(0, 1, &output, &status), E_INVALIDARG);
  EXPECT_EQ(output.pSample, nullptr);
  // That sample can never become a frame again: it is dropped, and the next
  // frame goes through.
  EXPECT_EQ(effect_->ProcessOutput(0, 1, &output, &status), MF_E_TRANSFORM_NEED_MORE_INPUT);
  ComPtr<IMFSample> next = FrameSample(kNv12Bytes, 2);
  ComPtr<IMFSample> out = Push(effect_.Get(), next.Get());
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(SampleBytes(out.Get()), SampleBytes(next.Get()));
}

TEST_F(SampleBuffersTest, AnOwnSampleWhoseBufferThePipelineChangedIsNotWrittenPast) {
  StartWith(kSolutionOff);
  const std::vector<DWORD> replacements[] = {{64}, {kNv12Bytes - 1}, {kNv12Bytes, 64}};
  for (const std::vector<DWORD>& sizes : replacements) {
    SCOPED_TRACE(::testing::PrintToString(sizes));
    ComPtr<IMFSample> own = Push(effect_.Get(), FrameSample(kNv12Bytes, 3).Get());
    ASSERT_NE(own, nullptr);
    // A pipeline puts buffers of its own into the sample, then lets it go.
    std::vector<ComPtr<IMFMediaBuffer>> buffers;
    ASSERT_EQ(own->RemoveAllBuffers(), S_OK);
    for (DWORD size : sizes) {
      buffers.push_back(GuardedBuffer(size, 0x5A));
      ASSERT_NE(buffers.back(), nullptr);
      ASSERT_EQ(own->AddBuffer(buffers.back().Get()), S_OK);
    }
    own.Reset();

    ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 4);
    ComPtr<IMFSample> next = Push(effect_.Get(), input.Get());
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(BufferContents(next.Get()),
              std::vector<std::vector<uint8_t>>{SampleBytes(input.Get())});
    for (size_t i = 0; i < buffers.size(); ++i) {
      DWORD length = 0;
      buffers[i]->GetCurrentLength(&length);
      EXPECT_EQ(length, sizes[i]) << "buffer " << i << " was written";
    }
  }
}

// A caller's output sample whose buffers together hold the frame gets it
// spread over them in order, as the library left it; each buffer's length
// says how much of it it holds.
struct SpreadCase {
  const char* name;
  std::vector<DWORD> capacities;
  HRESULT result;
  std::vector<DWORD> lengths;  // After a successful call.
};

class SpreadOutputTest : public SampleBuffersTest,
                         public ::testing::WithParamInterface<SpreadCase> {};

TEST_P(SpreadOutputTest, TakesBuffersThatTogetherHoldTheFrame) {
  const SpreadCase& spread = GetParam();
  // The framing engine turns every byte of the frame it fills, so the
  // output shows that what Process wrote is what is spread.
  EngineJournal::SetFramingBehaviour({{0, 0, 639, 479}, nullptr, [](void* dst) {
                                        auto* bytes = static_cast<uint8_t*>(dst);
                                        for (DWORD i = 0; i < kNv12Bytes; ++i) bytes[i] ^= 0xFF;
                                      }});
  StartWith(kSolutionFraming);
  ComPtr<IMFSample> input = FrameSample(kNv12Bytes, 5);
  const std::vector<uint8_t> framed = SampleBytes(Push(effect_.Get(), input.Get()).Get());
  ASSERT_EQ(framed.size(), kNv12Bytes);
  ASSERT_NE(framed, SampleBytes(input.Get()));

  ComPtr<IMFSample> callers = EmptyBuffersSample(spread.capacities);
  ASSERT_EQ(effect_->ProcessInput(0, input.Get(), 0), S_OK);
  ASSERT_EQ(ProcessOutputInto(callers.Get()), spread.result);
  const std::vector<std::vector<uint8_t>> contents = BufferContents(callers.Get());
  std::vector<DWORD> lengths;
  lengths.reserve(contents.size());
  for (const std::vector<uint8_t>& part : contents)
    lengths.push_back(static_cast<DWORD>(part.size()));
  if (FAILED(spread.result)) {
    // Refused with nothing written; the input still waits for a sample.
    EXPECT_EQ(lengths, std::vector<DWORD>(spread.capacities.size(), 0));
    MFT_OUTPUT_DATA_BUFFER own{};
    DWORD status = 0;
    ASSERT_EQ(effect_->ProcessOutput(0, 1, &own, &status), S_OK);
    EXPECT_EQ(SampleBytes(Adopted(own.pSample).Get()), framed);
    return;
  }
  EXPECT_EQ(lengths, spread.lengths);
  EXPECT_EQ(Joined(contents), framed);
  EXPECT_EQ(FacesOf(callers.Get()), std::nullopt);
  LONGLONG time = 0;
  EXPECT_EQ(callers->GetSampleTime(&time), S_OK);
  EXPECT_EQ(time, 1000);
}

constexpr DWORD kLuma = kWidth * kHeight;

INSTANTIATE_TEST_SUITE_P(
    Buffers, SpreadOutputTest,
    ::testing::Values(
        SpreadCase{"luma_and_chroma", {kLuma, kLuma / 2}, S_OK, {kLuma, kLuma / 2}},
        SpreadCase{"one_byte_then_the_rest", {1, kNv12Bytes - 1}, S_OK, {1, kNv12Bytes - 1}},
        SpreadCase{"room_to_spare", {kLuma, kLuma, kLuma}, S_OK, {kLuma, kLuma / 2, 0}},
        SpreadCase{"one_byte_short", {kLuma, kLuma / 2 - 1}, E_INVALIDARG, {}}),
    [](const ::testing::TestParamInfo<SpreadCase>& param) { return param.param.name; });

}  // namespace
}  // namespace vxa::testing
