#ifndef VXA_TOOLS_VXA_CAMERA_PLUGINSEARCH_H_
#define VXA_TOOLS_VXA_CAMERA_PLUGINSEARCH_H_

// Where vxa-camera finds the project's GStreamer plugin and the library the
// plugin's vxasolution element is to load: relative to its own file, the
// installed layout first and then the build's, so an installed copy works
// whatever the prefix and the build's copy uses the build's plugin and demo
// folder.

#include <string>

namespace vxa::camera {

struct PluginPlace {
  std::string pluginFile;  // Empty: none there; the elements come from GStreamer's own search.
  std::string libraryDir;  // Empty: the element's default (the library installed beside it).
};

PluginPlace FindPlugin();

}  // namespace vxa::camera

#endif  // VXA_TOOLS_VXA_CAMERA_PLUGINSEARCH_H_
