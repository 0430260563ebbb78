// The background sample's Process on its person model, after warm-up,
// through the built engine library: the engine's own code allocates nothing
// a frame, and ONNX Runtime's Run stays within what this runtime was
// measured to need. Counted across the whole process by the counting
// allocator this program links, the engine's library and the runtime's
// included.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "VXASolution.h"
#include "engines/BackgroundEngine.h"
#include "samples/engines/background/PersonModel.h"
#include "tests/samples/SampleLibrary.h"
#include "toolkit/inference/InferenceSession.h"
#include "toolkit/inference/OnnxRuntime.h"
#include "toolkit/system/AllocationCounter.h"

namespace vxa::testing {
namespace {

// Wide, so the engine runs the landscape model.
constexpr int32_t kWidth = 1280;
constexpr int32_t kHeight = 720;
constexpr int kWarmUpFrames = 5;
constexpr int kCountedFrames = 20;
// ONNX Runtime 1.29 makes 407 allocations a Run of the landscape model, all
// in its executor (objects for every value inside the graph). Options that
// add to them fail here: a second intra-op thread (over 900 a Run) or no
// planned memory pattern (over 480).
constexpr double kRuntimeAllocationsPerRun = 440;

template <typename Call>
double AllocationsPerCall(Call call) {
  for (int i = 0; i < kWarmUpFrames; ++i) call();
  const uint64_t before = vxaBenchAllocationCount();
  for (int i = 0; i < kCountedFrames; ++i) call();
  return static_cast<double>(vxaBenchAllocationCount() - before) / kCountedFrames;
}

// The engine's model run alone on a session made as the engine makes its.
double RuntimeAllocationsPerRun() {
  std::string error;
  const inference::OnnxRuntime* runtime =
      inference::OnnxRuntime::Acquire(VXA_TEST_ENGINE_DIR, &error);
  EXPECT_NE(runtime, nullptr) << error;
  if (runtime == nullptr) return -1;
  auto session = inference::InferenceSession::Open(
      *runtime, std::string(VXA_TEST_ENGINE_DIR) + "/" + samples::kWidePersonModel, {1}, &error);
  EXPECT_NE(session, nullptr) << error;
  if (session == nullptr) return -1;
  std::vector<std::vector<float>> buffers;
  for (const auto& info : session->Inputs()) buffers.emplace_back(info.elementCount, 0.5f);
  for (const auto& info : session->Outputs()) buffers.emplace_back(info.elementCount, 0.0f);
  const size_t inputs = session->Inputs().size();
  for (size_t i = 0; i < buffers.size(); ++i) {
    const bool bound =
        i < inputs ? session->BindInput(i, buffers[i].data(), buffers[i].size(), &error)
                   : session->BindOutput(i - inputs, buffers[i].data(), buffers[i].size(), &error);
    EXPECT_TRUE(bound) << error;
  }
  bool ran = true;
  const double perRun = AllocationsPerCall([&] { ran = session->Run(&error) && ran; });
  EXPECT_TRUE(ran) << error;
  return perRun;
}

struct BackdropCase {
  const char* name;
  bool colour;
};

class ProcessAllocationTest : public ::testing::TestWithParam<BackdropCase> {};

TEST_P(ProcessAllocationTest, OnlyTheRuntimeAllocatesAndNoMoreThanMeasured) {
  SampleLibrary library(VXA_SAMPLE_BREVANE);
  EngineFromLibrary<BackgroundEngine> engine(library, "qelBrevaneWrapper_initialize",
                                             "qelBrevaneWrapper_destroy");
  ASSERT_TRUE(engine);
  std::vector<uint8_t> src(static_cast<size_t>(kWidth) * kHeight * 3 / 2, 128);
  for (size_t i = 0; i < static_cast<size_t>(kWidth) * kHeight; ++i) {
    src[i] = static_cast<uint8_t>(i % kWidth / 5);  // Something for the mask's edges.
  }
  std::vector<uint8_t> dst(src.size());
  ASSERT_EQ(engine->Start(kWidth, kHeight, kWidth, kVxaFourccNv12, src.size()), 0);
  if (GetParam().colour) {
    const uint16_t teal[3] = {0, 140, 140};
    ASSERT_EQ(engine->SetBackground(2, teal, 3), 0);
  }
  auto* waitForModel = library.Entry<int32_t(void*, uint32_t)>("sampleBrevane_waitForModel");
  ASSERT_NE(waitForModel, nullptr);
  ASSERT_EQ(waitForModel(engine.get(), 60000), 1) << "the engine has no person model";

  FrameMetadata meta{};
  meta.faceCount = 1;
  meta.faces[0] = FaceRect{1 << 30, 1 << 28, 1 << 30 | 1 << 28, 1 << 29, 0};
  int32_t failures = 0;
  const double perProcess = AllocationsPerCall(
      [&] { failures += engine->Process(src.data(), dst.data(), &meta) != 0 ? 1 : 0; });
  EXPECT_EQ(failures, 0);

  const double perRun = RuntimeAllocationsPerRun();
  EXPECT_EQ(perProcess - perRun, 0.0)
      << perProcess << " allocations a Process, " << perRun << " of them the runtime's Run";
  EXPECT_GT(perRun, 0.0) << "the counter saw none of the runtime's allocations";
  EXPECT_LE(perRun, kRuntimeAllocationsPerRun);
}

INSTANTIATE_TEST_SUITE_P(Backdrops, ProcessAllocationTest,
                         ::testing::Values(BackdropCase{"blur", false},
                                           BackdropCase{"colour", true}),
                         [](const ::testing::TestParamInfo<BackdropCase>& backdrop) {
                           return std::string(backdrop.param.name);
                         });

}  // namespace
}  // namespace vxa::testing
