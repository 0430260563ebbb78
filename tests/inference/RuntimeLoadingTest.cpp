// Loading ONNX Runtime at run time: the real runtime, files that are none,
// and a runtime too old to serve this build.
#include <gtest/gtest.h>

#include <string>

#include "toolkit/inference/OnnxRuntime.h"
#include "toolkit/inference/RuntimeLibrary.h"

namespace vxa::inference {
namespace {

TEST(RuntimeLibraryTest, OpensTheRuntimeAndServesThisBuildsApi) {
  std::string error;
  // The process's runtime keeps the module loaded after |runtime| lets it
  // go, so the leak checker still names the runtime's own allocations.
  ASSERT_NE(OnnxRuntime::Acquire(VXA_TEST_RUNTIME_DIR, &error), nullptr) << error;
  RuntimeLibrary runtime;
  ASSERT_TRUE(runtime.Open(RuntimePathIn(VXA_TEST_RUNTIME_DIR), &error)) << error;
  ASSERT_NE(runtime.Api(), nullptr);
  EXPECT_EQ(runtime.Version().rfind("1.", 0), 0u) << runtime.Version();
}

TEST(RuntimeLibraryTest, RefusesWhatCannotServeWithOneLine) {
  struct Case {
    const char* folder;
    std::string expected;  // In the line.
  };
  const Case cases[] = {
      {VXA_TEST_MISSING_RUNTIME_DIR, "cannot load ONNX Runtime"},
      {VXA_TEST_GARBAGE_RUNTIME_DIR, "cannot load ONNX Runtime"},
      // The line says which runtime it found and what it lacks.
      {VXA_TEST_OLD_RUNTIME_DIR, "ONNX Runtime 1.14.1"},
      {VXA_TEST_OLD_RUNTIME_DIR, "cannot serve API version " + std::to_string(ORT_API_VERSION)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    RuntimeLibrary runtime;
    std::string error;
    std::string path = RuntimePathIn(c.folder);
    EXPECT_FALSE(runtime.Open(path, &error));
    EXPECT_EQ(runtime.Api(), nullptr);
    EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace vxa::inference
