// GObject is C: a C++ exception thrown in an element's vfunc must stop
// there. Setting a property allocates; with every C++ allocation of this
// thread failing, the set is dropped with an error line, and the element
// keeps its old value and works on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/gstreamer/GstTestSupport.h"
#include "tests/support/FailingAllocations.h"

namespace vxa::testing {
namespace {

struct PropertyCase {
  const char* element;
  const char* property;
};

TEST(OutOfMemory, ASetPropertyThatCannotAllocateLeavesTheElementAsItWas) {
  std::vector<PropertyCase> cases = {{"vxasolution", "library-dir"}};
#if defined(VXA_GST_WITH_FACE_DETECT)
  cases.push_back({"vxafacedetect", "cascade"});
#endif
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.element);
    GstElement* element = gst_element_factory_make(c.element, nullptr);
    ASSERT_NE(element, nullptr);
    gchar* before = nullptr;
    g_object_get(element, c.property, &before, nullptr);
    // Longer than the value it replaces, so it cannot reuse its room.
    const std::string elsewhere = "/" + std::string(200, 'x');
    const uint64_t refused = FailingAllocations::Refused();
    {
      FailingAllocations failing;
      g_object_set(element, c.property, elsewhere.c_str(), nullptr);
    }
    EXPECT_GT(FailingAllocations::Refused(), refused) << "the set allocated";
    gchar* after = nullptr;
    g_object_get(element, c.property, &after, nullptr);
    EXPECT_STREQ(after, before);
    g_free(before);
    g_free(after);
    gst_object_unref(element);
  }
}

}  // namespace
}  // namespace vxa::testing
