// The process's one runtime, in a program of its own: nothing else may have
// loaded it first. A failure is not kept, the first success is, and racing
// first users all get that one.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "toolkit/inference/OnnxRuntime.h"
#include "toolkit/inference/RuntimeLibrary.h"

namespace vxa::inference {
namespace {

TEST(OnnxRuntimeTest, LoadsOnceForTheProcess) {
  std::string error;
  EXPECT_EQ(OnnxRuntime::Acquire(VXA_TEST_MISSING_RUNTIME_DIR, &error), nullptr);
  EXPECT_NE(error.find("cannot load ONNX Runtime"), std::string::npos) << error;

  std::vector<const OnnxRuntime*> seen(4, nullptr);
  std::vector<std::thread> users;
  users.reserve(seen.size());
  for (auto& slot : seen) {
    users.emplace_back([&slot] {
      std::string ignored;
      slot = OnnxRuntime::Acquire(VXA_TEST_RUNTIME_DIR, &ignored);
    });
  }
  for (auto& user : users) user.join();
  ASSERT_NE(seen[0], nullptr);
  for (const OnnxRuntime* runtime : seen) EXPECT_EQ(runtime, seen[0]);
  EXPECT_NE(seen[0]->Env(), nullptr);
  EXPECT_EQ(seen[0]->Path(), RuntimePathIn(VXA_TEST_RUNTIME_DIR));

  // Once loaded, another folder does not load a second one.
  EXPECT_EQ(OnnxRuntime::Acquire(VXA_TEST_OLD_RUNTIME_DIR, &error), seen[0]);
}

}  // namespace
}  // namespace vxa::inference
