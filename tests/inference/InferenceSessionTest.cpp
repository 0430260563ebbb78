// A session on the real front-facing face model: what it declares, what it
// computes on a fixed picture, and the errors a caller can make.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/inference/InferenceSession.h"
#include "toolkit/inference/OnnxRuntime.h"

namespace vxa::inference {
namespace {

// What this runtime computed for FixedPicture() when the test was written.
constexpr size_t kExpectedBest = 243;  // The strongest raw score of the 16x16 cells.
constexpr float kExpectedBestScore = -2.28613f;
constexpr float kExpectedBestBoxX = -2.51534f;  // That anchor's box, first value.

const std::string kModel = std::string(VXA_TEST_RUNTIME_DIR) + "/face_detection_front_128x128.onnx";

const OnnxRuntime& Runtime() {
  std::string error;
  const OnnxRuntime* runtime = OnnxRuntime::Acquire(VXA_TEST_RUNTIME_DIR, &error);
  EXPECT_NE(runtime, nullptr) << error;
  return *runtime;
}

// A 128x128 RGB picture in [-1, 1]: a bright disc on a darker ramp, so that
// every layer sees structure and a wrong layout shows in the scores.
std::vector<float> FixedPicture() {
  std::vector<float> picture(size_t{128} * 128 * 3);
  for (int y = 0; y < 128; ++y) {
    for (int x = 0; x < 128; ++x) {
      auto dx = static_cast<float>(x - 64), dy = static_cast<float>(y - 60);
      bool disc = dx * dx + dy * dy < 40.0f * 40.0f;
      for (int c = 0; c < 3; ++c) {
        float ramp = static_cast<float>(x + y) / 255.0f - 0.5f;
        picture[(y * 128 + x) * 3 + c] = disc ? 0.6f - 0.1f * static_cast<float>(c) : ramp;
      }
    }
  }
  return picture;
}

struct Outputs {
  std::vector<std::vector<float>> tensors;
};

std::unique_ptr<InferenceSession> OpenBound(int threads, std::vector<float>* input,
                                            Outputs* outputs) {
  std::string error;
  auto session = InferenceSession::Open(Runtime(), kModel, SessionSettings{threads}, &error);
  EXPECT_NE(session, nullptr) << error;
  if (session == nullptr) return nullptr;
  EXPECT_TRUE(session->BindInput(0, input->data(), input->size(), &error)) << error;
  outputs->tensors.clear();
  for (const TensorInfo& info : session->Outputs()) {
    outputs->tensors.emplace_back(info.elementCount, -1000.0f);
  }
  for (size_t i = 0; i < outputs->tensors.size(); ++i) {
    auto& tensor = outputs->tensors[i];
    EXPECT_TRUE(session->BindOutput(i, tensor.data(), tensor.size(), &error)) << error;
  }
  return session;
}

TEST(InferenceSessionTest, DeclaresTheModelsTensors) {
  std::string error;
  auto session = InferenceSession::Open(Runtime(), kModel, {}, &error);
  ASSERT_NE(session, nullptr) << error;
  ASSERT_EQ(session->Inputs().size(), 1u);
  EXPECT_EQ(session->Inputs()[0].shape, (std::vector<int64_t>{1, 128, 128, 3}));
  EXPECT_EQ(session->Inputs()[0].elementCount, 128u * 128u * 3u);
  const std::vector<std::vector<int64_t>> shapes = {
      {1, 512, 1}, {1, 384, 1}, {1, 512, 16}, {1, 384, 16}};
  ASSERT_EQ(session->Outputs().size(), shapes.size());
  for (size_t i = 0; i < shapes.size(); ++i) {
    EXPECT_EQ(session->Outputs()[i].shape, shapes[i]) << session->Outputs()[i].name;
  }
}

TEST(InferenceSessionTest, RunsIntoTheCallersBuffersTheSameEveryTime) {
  std::vector<float> input = FixedPicture();
  Outputs first;
  auto session = OpenBound(1, &input, &first);
  ASSERT_NE(session, nullptr);
  std::string error;
  ASSERT_TRUE(session->Run(&error)) << error;
  // Every element written, in the buffers bound.
  for (const auto& tensor : first.tensors) {
    for (float value : tensor) ASSERT_NE(value, -1000.0f);
  }
  const std::vector<float>& scores = first.tensors[0];
  size_t best = 0;
  for (size_t i = 1; i < scores.size(); ++i) {
    if (scores[i] > scores[best]) best = i;
  }
  EXPECT_EQ(best, kExpectedBest);
  EXPECT_NEAR(scores[best], kExpectedBestScore, 1e-3);
  EXPECT_NEAR(first.tensors[2][best * 16], kExpectedBestBoxX, 1e-3);

  // Again, and with two threads: the same figures.
  std::vector<std::vector<float>> kept = first.tensors;
  ASSERT_TRUE(session->Run(&error)) << error;
  Outputs twoThreads;
  auto parallel = OpenBound(2, &input, &twoThreads);
  ASSERT_NE(parallel, nullptr);
  ASSERT_TRUE(parallel->Run(&error)) << error;
  for (size_t t = 0; t < kept.size(); ++t) {
    for (size_t i = 0; i < kept[t].size(); ++i) {
      ASSERT_EQ(first.tensors[t][i], kept[t][i]) << "tensor " << t << " element " << i;
      ASSERT_NEAR(twoThreads.tensors[t][i], kept[t][i], 1e-4) << "tensor " << t << " element " << i;
    }
  }
}

TEST(InferenceSessionTest, MissingModelIsOneLineNamingIt) {
  std::string error;
  std::string path = std::string(VXA_TEST_RUNTIME_DIR) + "/no_such_model.onnx";
  EXPECT_EQ(InferenceSession::Open(Runtime(), path, {}, &error), nullptr);
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;
}

TEST(InferenceSessionTest, RefusesWrongBindingsAndUnboundRuns) {
  std::string error;
  auto session = InferenceSession::Open(Runtime(), kModel, {}, &error);
  ASSERT_NE(session, nullptr) << error;
  std::vector<float> input(size_t{128} * 128 * 3);
  std::vector<float> small(10);

  EXPECT_FALSE(session->BindInput(0, small.data(), small.size(), &error));
  EXPECT_NE(error.find("49152"), std::string::npos) << error;
  EXPECT_FALSE(session->BindInput(1, input.data(), input.size(), &error));
  EXPECT_FALSE(session->BindOutput(4, small.data(), small.size(), &error));

  EXPECT_FALSE(session->Run(&error));
  EXPECT_NE(error.find("not bound"), std::string::npos) << error;
  ASSERT_TRUE(session->BindInput(0, input.data(), input.size(), &error)) << error;
  EXPECT_FALSE(session->Run(&error));
  EXPECT_NE(error.find("output"), std::string::npos) << error;
}

}  // namespace
}  // namespace vxa::inference
