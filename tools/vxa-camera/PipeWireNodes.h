#ifndef VXA_TOOLS_VXA_CAMERA_PIPEWIRENODES_H_
#define VXA_TOOLS_VXA_CAMERA_PIPEWIRENODES_H_

// The nodes PipeWire has at this moment, asked directly: whether PipeWire is
// running for this user at all, and whether a camera is there before a
// stream waits for it (GStreamer's pipewiresrc waits half a minute for a
// node that is not there, and gives no sign when one goes).

#include <string>
#include <vector>

namespace vxa::camera {

struct PipeWireNode {
  unsigned id = 0;
  std::string name;         // node.name
  std::string description;  // node.description
  std::string mediaClass;   // media.class
  std::string mediaRole;    // media.role
};

// Connects, lists the nodes and disconnects, within a few seconds. False
// with a one-line reason when PipeWire cannot be reached.
bool ListPipeWireNodes(std::vector<PipeWireNode>* nodes, std::string* error);

// The names of the cameras (media class Video/Source) among |nodes|; only
// |name| when it is given and one of them.
std::vector<std::string> CameraNames(const std::vector<PipeWireNode>& nodes,
                                     const std::string& name = "");

// The socket PipeWire's clients connect to, as libpipewire finds it, for
// messages.
std::string PipeWireSocket();

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_PIPEWIRENODES_H_
