// The elements open only regular files: a FIFO where the library or the face
// cascade should be fails the state change that reads it, at once, instead of
// waiting for a writer with the pipeline held.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"

namespace vxa::testing {
namespace {

struct FifoCase {
  const char* element;
  const char* property;
  const char* fifoName;   // In the scratch folder.
  bool propertyIsFolder;  // The property names the folder, not the file.
  GstState target;        // The state change that reads the file.
};

std::vector<FifoCase> Cases() {
  std::vector<FifoCase> cases = {
      {"vxasolution", "library-dir", "VXASolution.so", true, GST_STATE_READY}};
#if defined(VXA_GST_WITH_FACE_DETECT)
  cases.push_back({"vxafacedetect", "cascade", "cascade.xml", false, GST_STATE_PAUSED});
#endif
  return cases;
}

TEST(FileTypes, AFifoInPlaceOfAFileFailsItsStateChangeWithoutWaiting) {
  for (const FifoCase& c : Cases()) {
    SCOPED_TRACE(c.element);
    char scratch[] = "/tmp/vxa-gst-fifo-XXXXXX";
    ASSERT_NE(mkdtemp(scratch), nullptr);
    const std::string fifo = std::string(scratch) + "/" + c.fifoName;
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    g_autoptr(GstElement) element = gst_element_factory_make(c.element, nullptr);
    ASSERT_NE(element, nullptr);
    g_object_set(element, c.property, c.propertyIsFolder ? scratch : fifo.c_str(), nullptr);
    g_autoptr(GstBus) bus = gst_bus_new();
    gst_element_set_bus(element, bus);

    std::future<GstStateChangeReturn> change = std::async(
        std::launch::async, [element, &c] { return gst_element_set_state(element, c.target); });
    if (change.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
      ADD_FAILURE() << "the state change waits on the FIFO";
      // A writer that comes and goes lets the reader see the end of the file.
      const int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (writer >= 0) close(writer);
    }
    EXPECT_EQ(change.get(), GST_STATE_CHANGE_FAILURE);
    g_autoptr(GstMessage) message = gst_bus_pop_filtered(bus, GST_MESSAGE_ERROR);
    EXPECT_NE(message, nullptr);

    gst_element_set_state(element, GST_STATE_NULL);
    gst_element_set_bus(element, nullptr);
    unlink(fifo.c_str());
    rmdir(scratch);
  }
}

TEST(FileTypes, AnEmptyLibraryFolderStandsForTheInstalledOne) {
  g_autoptr(GstElement) element = gst_element_factory_make("vxasolution", nullptr);
  ASSERT_NE(element, nullptr);
  GParamSpec* property = g_object_class_find_property(G_OBJECT_GET_CLASS(element), "library-dir");
  ASSERT_NE(property, nullptr);
  const std::string installed = G_PARAM_SPEC_STRING(property)->default_value;
  EXPECT_EQ(installed.substr(installed.rfind('/')), "/vxasolution") << installed;
  EXPECT_EQ(installed[0], '/') << installed;
  for (const char* empty : {"", static_cast<const char*>(nullptr)}) {
    g_object_set(element, "library-dir", "/somewhere/else", nullptr);
    g_object_set(element, "library-dir", empty, nullptr);
    g_autofree gchar* folder = nullptr;
    g_object_get(element, "library-dir", &folder, nullptr);
    EXPECT_EQ(std::string(folder), installed);
  }
}

}  // namespace
}  // namespace vxa::testing
