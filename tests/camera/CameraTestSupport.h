#ifndef VXA_TESTS_CAMERA_CAMERATESTSUPPORT_H_
#define VXA_TESTS_CAMERA_CAMERATESTSUPPORT_H_

// The camera tests' fixture: a PipeWire session of the test's own, the
// machine settings cleared, and vxa-camera started as a program of its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/camera/ChildProcess.h"
#include "tests/camera/PipeWireSession.h"
#include "tools/vxa-camera/PipeWireNodes.h"

namespace vxa::testing {

// Starts the built vxa-camera with |arguments|.
std::unique_ptr<ChildProcess> StartCamera(const std::vector<std::string>& arguments,
                                          const std::vector<std::string>& environment = {});

// The PipeWire nodes named |name| now (none when PipeWire cannot be asked).
std::vector<camera::PipeWireNode> NodesNamed(const std::string& name);

// Waits until |process|'s stderr holds |text|.
bool WaitForError(const ChildProcess& process, const std::string& text);
// How often |text| occurs in |errors|.
int Occurrences(const std::string& errors, const std::string& text);

// The machine-wide settings the camera's library follows.
void WriteSolution(uint32_t bits);
void WriteColor(uint32_t rgb);

class CameraTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  PipeWireSession session_;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_CAMERA_CAMERATESTSUPPORT_H_
