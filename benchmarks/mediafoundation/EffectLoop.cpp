// The video effect's own cost per 1080p NV12 sample, beside the library's
// Process alone, as a plain timing loop for the Windows build under Wine.
// Framing is on with the trivial engines, and every sample carries two faces
// in its capture metadata, so the effect copies the frame, reads the faces,
// runs Process and writes the faces back. Rounds alternate the cases so all
// see the same machine state; the figures are medians over the rounds.
//
//   effect_loop [rounds] [samples per round]
#include <windows.h>
// The Media Foundation headers need windows.h first.
#include <mfapi.h>
#include <mfidl.h>
#include <mftransform.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <ratio>
#include <stdexcept>
#include <vector>

#include "benchmarks/BenchSolution.h"
#include "benchmarks/TimingLoop.h"
#include "integrations/mediafoundation/EffectGuids.h"
#include "toolkit/system/HostLibrary.h"

namespace {

using Microsoft::WRL::ComPtr;
using vxa::bench::Median;
using vxa::bench::TimePerCall;

constexpr UINT32 kWidth = 1920;
constexpr UINT32 kHeight = 1080;
constexpr DWORD kFrameBytes = kWidth * kHeight * 3 / 2;
constexpr size_t kFramesInTurn = 16;  // 50 MB of frames.

void Check(HRESULT result, const char* what) {
  if (FAILED(result)) {
    throw std::runtime_error(std::string(what) + " failed: " + std::to_string(result));
  }
}

ComPtr<IMFSample> FrameSample() {
  ComPtr<IMFMediaBuffer> buffer;
  ComPtr<IMFSample> sample;
  Check(MFCreateMemoryBuffer(kFrameBytes, &buffer), "MFCreateMemoryBuffer");
  BYTE* bytes = nullptr;
  Check(buffer->Lock(&bytes, nullptr, nullptr), "Lock");
  for (DWORD i = 0; i < kFrameBytes; ++i) bytes[i] = static_cast<BYTE>(i * 7);
  buffer->Unlock();
  buffer->SetCurrentLength(kFrameBytes);
  Check(MFCreateSample(&sample), "MFCreateSample");
  sample->AddBuffer(buffer.Get());
  sample->SetSampleTime(0);
  sample->SetSampleDuration(333333);
  return sample;
}

// Two faces in the sample's capture metadata, as a camera gives them.
void AttachTwoFaces(IMFSample* sample) {
  struct {
    vxa::mf::FaceRectInfoBlobHeader header;
    vxa::mf::FaceRectInfo faces[2];
  } blob{{sizeof blob, 2},
         {{{1 << 30, 1 << 29, 3 << 29, 5 << 28}, 90}, {{1 << 28, 1 << 28, 1 << 29, 1 << 29}, 60}}};
  ComPtr<IMFAttributes> metadata;
  Check(MFCreateAttributes(&metadata, 1), "MFCreateAttributes");
  metadata->SetBlob(MF_CAPTURE_METADATA_FACEROIS, reinterpret_cast<const UINT8*>(&blob),
                    sizeof blob);
  sample->SetUnknown(MFSampleExtension_CaptureMetadata, metadata.Get());
}

ComPtr<IMFTransform> CreateEffect(const vxa::tools::HostLibrary& dll) {
  using GetClassObject = HRESULT(STDAPICALLTYPE*)(REFCLSID, REFIID, void**);
  const auto getClassObject = dll.Find<GetClassObject>("DllGetClassObject");
  if (getClassObject == nullptr) throw std::runtime_error("no DllGetClassObject");
  ComPtr<IClassFactory> factory;
  ComPtr<IMFTransform> effect;
  Check(getClassObject(CLSID_VXAVideoEffect, IID_PPV_ARGS(&factory)), "DllGetClassObject");
  Check(factory->CreateInstance(nullptr, IID_PPV_ARGS(&effect)), "CreateInstance");
  ComPtr<IMFMediaType> type;
  Check(MFCreateMediaType(&type), "MFCreateMediaType");
  type->SetGUID(MF_MT_MAJOR_TYPE, MFMediaType_Video);
  type->SetGUID(MF_MT_SUBTYPE, MFVideoFormat_NV12);
  MFSetAttributeSize(type.Get(), MF_MT_FRAME_SIZE, kWidth, kHeight);
  Check(effect->SetInputType(0, type.Get(), 0), "SetInputType");
  Check(effect->SetOutputType(0, type.Get(), 0), "SetOutputType");
  return effect;
}

// One sample through the effect; |output| null lets the effect make one.
void Push(IMFTransform* effect, IMFSample* input, IMFSample* output) {
  Check(effect->ProcessInput(0, input, 0), "ProcessInput");
  MFT_OUTPUT_DATA_BUFFER buffer{0, output, 0, nullptr};
  DWORD status = 0;
  Check(effect->ProcessOutput(0, 1, &buffer, &status), "ProcessOutput");
  if (output == nullptr) buffer.pSample->Release();
}

void Run(int rounds, long samples) {
  const vxa::bench::SolutionFolder folder("effect-loop");
  const std::filesystem::path effectFile(VXA_EFFECT_FILE);
  const std::filesystem::path effectCopy =
      std::filesystem::path(folder.Path()) / effectFile.filename();
  std::filesystem::copy_file(effectFile, effectCopy);
  vxa::tools::HostLibrary dll;
  std::string error;
  if (!dll.Open(effectCopy.u8string(), &error)) throw std::runtime_error(error);
  vxa::bench::WriteSolutionBits(vxa::kSolutionFraming);

  vxa::tools::UniqueSolution solution = folder.MakeSolution();
  if (!solution) throw std::runtime_error("createSolution returned null");
  solution->SetFormat(kWidth, kHeight, kWidth, kVxaFourccNv12);
  std::vector<uint8_t> source(kFrameBytes, 7);
  std::vector<uint8_t> destination(kFrameBytes);
  const FrameMetadata faces = vxa::bench::MetadataWithFaces(2);
  FrameMetadata meta = faces;

  ComPtr<IMFTransform> effect = CreateEffect(dll);
  // Frames in turn, as a camera's are, so no frame is still in the cache.
  std::vector<ComPtr<IMFSample>> inputs;
  for (size_t i = 0; i < kFramesInTurn; ++i) {
    inputs.push_back(FrameSample());
    AttachTwoFaces(inputs.back().Get());
  }
  size_t next = 0;
  auto input = [&] { return inputs[next++ % kFramesInTurn].Get(); };
  ComPtr<IMFSample> callers = FrameSample();

  // The frame copy on its own, from the same frames in turn, for scale.
  std::vector<std::vector<uint8_t>> frames(kFramesInTurn, std::vector<uint8_t>(kFrameBytes, 3));
  size_t nextFrame = 0;
  std::vector<double> copy;
  std::vector<double> process;
  std::vector<double> ownSamples;
  std::vector<double> callersSample;
  for (int round = 0; round < rounds; ++round) {
    copy.push_back(TimePerCall<std::micro>(
        [&] {
          const std::vector<uint8_t>& frame = frames[nextFrame++ % kFramesInTurn];
          std::copy(frame.begin(), frame.end(), destination.begin());
        },
        samples));
    process.push_back(TimePerCall<std::micro>(
        [&] {
          vxa::bench::RestoreFaces(faces, &meta);
          solution->Process(source.data(), destination.data(), &meta);
        },
        samples));
    ownSamples.push_back(
        TimePerCall<std::micro>([&] { Push(effect.Get(), input(), nullptr); }, samples));
    callersSample.push_back(
        TimePerCall<std::micro>([&] { Push(effect.Get(), input(), callers.Get()); }, samples));
  }
  const double processUs = Median(process);
  std::printf("%-34s %12s %16s\n", "1920x1080 NV12, framing, 2 faces", "us/sample",
              "effect's own us");
  std::printf("%-34s %12.2f %16s\n", "Process alone", processUs, "-");
  std::printf("%-34s %12.1f %16s\n", "frame copy alone (for scale)", Median(copy), "-");
  std::printf("%-34s %12.1f %16.1f\n", "effect, samples of its own", Median(ownSamples),
              Median(ownSamples) - processUs);
  std::printf("%-34s %12.1f %16.1f\n", "effect, the caller's sample", Median(callersSample),
              Median(callersSample) - processUs);
  effect.Reset();
  solution.reset();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 15;
  const long samples = argc > 2 ? std::atol(argv[2]) : 200;
  try {
    Check(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx");
    Check(MFStartup(MF_VERSION, MFSTARTUP_FULL), "MFStartup");
    Run(rounds, samples);
    MFShutdown();
    CoUninitialize();
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "effect_loop: %s\n", failure.what());
    return 1;
  }
  return 0;
}
