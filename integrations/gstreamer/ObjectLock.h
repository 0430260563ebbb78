#ifndef VXA_INTEGRATIONS_GSTREAMER_OBJECTLOCK_H_
#define VXA_INTEGRATIONS_GSTREAMER_OBJECTLOCK_H_

// GST_OBJECT_LOCK for a scope: a copy that throws under it (out of memory)
// still unlocks, so the element's next property call does not hang.

#include <gst/gst.h>

namespace vxa::gst {

class ObjectLock {
 public:
  explicit ObjectLock(gpointer object) : object_(GST_OBJECT(object)) { GST_OBJECT_LOCK(object_); }
  ~ObjectLock() { GST_OBJECT_UNLOCK(object_); }
  ObjectLock(const ObjectLock&) = delete;
  ObjectLock& operator=(const ObjectLock&) = delete;

 private:
  GstObject* object_;
};

}  // namespace vxa::gst

#endif  // VXA_INTEGRATIONS_GSTREAMER_OBJECTLOCK_H_
