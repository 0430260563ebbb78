/*
 * Finds faces in NV12 or YUY2 video and attaches each to its buffer as a region-of-interest meta,
 * leaving the pixels as they are. Property calls write the cascade path and the tracker settings
 * under the object lock. Start copies the path out and loads the tracker from it; each frame then
 * copies the settings out, so neither file reading nor detection holds the lock. The tracker and
 * its face list are used by the streaming calls alone and need no lock.
 */
#include "integrations/gstreamer/VxaFaceDetect.h"

#include <gst/video/gstvideofilter.h>
#include <gst/video/video.h>

#include <new>
#include <string>
#include <vector>

#include "integrations/gstreamer/GuardedVfunc.h"
#include "integrations/gstreamer/ObjectLock.h"
#include "integrations/gstreamer/VideoPads.h"
#include "toolkit/faces/FaceTracker.h"
#include "toolkit/system/RegularFile.h"

GST_DEBUG_CATEGORY_STATIC(vxa_face_detect_debug);
#define GST_CAT_DEFAULT vxa_face_detect_debug

namespace {

// By the property texts this counts input pixels, while detection runs on the scaled picture: a
// 1280 wide frame scaled to 320 shows a 32 pixel face 8 pixels wide.
constexpr guint kDefaultMinFaceSize = 32;
constexpr guint kDefaultInterval = 3;
constexpr guint kDefaultDetectionWidth = 320;

// GObject does not write a property's default into the object, so the state starts from the same
// constants that the property specs announce.
vxa::faces::TrackerSettings DefaultSettings() {
  vxa::faces::TrackerSettings settings;
  settings.detectInterval = kDefaultInterval;
  settings.detectionWidth = kDefaultDetectionWidth;
  settings.minFaceSize = kDefaultMinFaceSize;
  return settings;
}

struct DetectState {
  // Properties, under the object lock.
  std::string cascadePath = VXA_GST_FACE_CASCADE;
  vxa::faces::TrackerSettings settings = DefaultSettings();

  // Streaming thread only.
  vxa::faces::FaceTracker tracker;
  std::vector<vxa::faces::FaceBox> faces;
};

}  // namespace

struct VxaFaceDetect {
  // Must stay first: GObject casts the same pointer to the parent type and back.
  GstVideoFilter parent;
  // Held by pointer because GObject allocates the instance as zeroed memory and runs no C++
  // constructor or destructor on it.
  DetectState* state;
};

struct VxaFaceDetectClass {
  GstVideoFilterClass parent_class;
};

// The macro declares the class and instance init functions at global scope, so both are defined
// outside the unnamed namespace. It also makes the parent class pointer that Finalize uses.
G_DEFINE_TYPE(VxaFaceDetect, vxa_face_detect, GST_TYPE_VIDEO_FILTER)
GST_ELEMENT_REGISTER_DEFINE(vxafacedetect, "vxafacedetect", GST_RANK_NONE, VXA_TYPE_FACE_DETECT)

namespace {

// Ids start at 1 because GObject reserves 0.
enum { kPropCascade = 1, kPropMinFaceSize, kPropInterval, kPropDetectionWidth };

VxaFaceDetect* Self(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, VXA_TYPE_FACE_DETECT, VxaFaceDetect);
}

void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
  VxaFaceDetect* self = Self(object);
  DetectState& state = *self->state;
  // Made before the lock: nothing that can throw runs while it is held.
  std::string cascade;
  if (id == kPropCascade) {
    const gchar* path = g_value_get_string(value);
    // A null string is a valid property value and becomes an empty path.
    cascade = path != nullptr ? path : "";
  }
  GST_OBJECT_LOCK(self);
  switch (id) {
    case kPropCascade:
      // Swapping does not allocate, and the old path is freed with the local string, after the
      // unlock.
      state.cascadePath.swap(cascade);
      break;
    case kPropMinFaceSize:
      state.settings.minFaceSize = g_value_get_uint(value);
      break;
    case kPropInterval:
      state.settings.detectInterval = g_value_get_uint(value);
      break;
    case kPropDetectionWidth:
      state.settings.detectionWidth = g_value_get_uint(value);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
      break;
  }
  GST_OBJECT_UNLOCK(self);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
  VxaFaceDetect* self = Self(object);
  const DetectState& state = *self->state;
  GST_OBJECT_LOCK(self);
  switch (id) {
    case kPropCascade:
      // The value takes its own copy of the text, so it stays valid once the lock is gone.
      g_value_set_string(value, state.cascadePath.c_str());
      break;
    case kPropMinFaceSize:
      g_value_set_uint(value, state.settings.minFaceSize);
      break;
    case kPropInterval:
      g_value_set_uint(value, state.settings.detectInterval);
      break;
    case kPropDetectionWidth:
      g_value_set_uint(value, state.settings.detectionWidth);
      break;
    default:
      G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
      break;
  }
  GST_OBJECT_UNLOCK(self);
}

// The cascade is read when streaming starts, so a wrong path fails there.
gboolean Start(GstBaseTransform* transform) {
  VxaFaceDetect* self = Self(transform);
  DetectState& state = *self->state;
  std::string path;
  {
    // The block ends before the file is touched, so property calls do not wait for the cascade to
    // load.
    vxa::gst::ObjectLock lock(self);
    path = state.cascadePath;
  }
  std::string reason;
  // OpenCV would open a FIFO there and wait for a writer with streaming held.
  if (!vxa::tools::IsRegularFile(path, &reason) || !state.tracker.Load(path, &reason)) {
    // Posting the error takes the object lock, which is not recursive, so this must run after the
    // block above has released it.
    GST_ELEMENT_ERROR(self, RESOURCE, OPEN_READ,
                      ("Cannot read the face cascade \"%s\" (property cascade).", path.c_str()),
                      ("%s", reason.c_str()));
    return FALSE;
  }
  // Boxes from an earlier run do not belong to the new stream.
  state.faces.clear();
  return TRUE;
}

// In place, but the pixels are only read: mapping for reading keeps a frame
// whose memory is shared (a frozen image, a tee) from being copied.
GstFlowReturn TransformInPlace(GstBaseTransform* transform, GstBuffer* buffer) {
  VxaFaceDetect* self = Self(transform);
  DetectState& state = *self->state;
  GstVideoFilter* filter = GST_VIDEO_FILTER(transform);
  // Overriding transform_ip bypasses the parent's own version with its negotiation check, so the
  // check is made here; in_info means nothing before caps are set.
  if (!filter->negotiated) return GST_FLOW_NOT_NEGOTIATED;

  GST_OBJECT_LOCK(self);
  // One copy serves the whole frame, so a property change counts from the next frame on.
  const vxa::faces::TrackerSettings settings = state.settings;
  GST_OBJECT_UNLOCK(self);

  GstVideoFrame frame;
  if (!gst_video_frame_map(&frame, &filter->in_info, buffer, GST_MAP_READ)) {
    GST_ELEMENT_ERROR(self, STREAM, FAILED, ("Cannot map a frame for reading."), (nullptr));
    return GST_FLOW_ERROR;
  }
  std::string reason;
  if (!state.tracker.Track(static_cast<const uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(&frame, 0)),
                           static_cast<size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(&frame, 0)),
                           GST_VIDEO_FRAME_FORMAT(&frame) == GST_VIDEO_FORMAT_YUY2 ? 2 : 1,
                           static_cast<uint32_t>(GST_VIDEO_FRAME_WIDTH(&frame)),
                           static_cast<uint32_t>(GST_VIDEO_FRAME_HEIGHT(&frame)), settings,
                           &state.faces, &reason)) {
    // Only a warning: the frame still goes downstream and the stream carries on.
    GST_WARNING_OBJECT(self, "face detection failed: %s", reason.c_str());
  }
  // Must come before the metas are added: the mapping holds a reference to the buffer, and a
  // buffer with a second reference is not writable and refuses new metas.
  gst_video_frame_unmap(&frame);
  for (const vxa::faces::FaceBox& face : state.faces) {
    gst_buffer_add_video_region_of_interest_meta(
        buffer, "face", static_cast<guint>(face.x), static_cast<guint>(face.y),
        static_cast<guint>(face.width), static_cast<guint>(face.height));
  }
  return GST_FLOW_OK;
}

// Finalize runs after the last reference is gone, so no lock is taken here.
void ReleaseState(GObject* object) {
  VxaFaceDetect* self = Self(object);
  delete self->state;
  self->state = nullptr;
}

// The parent's finalize runs whatever releasing the state did.
void Finalize(GObject* object) {
  vxa::gst::Vfunc<&ReleaseState>::Run(object);
  G_OBJECT_CLASS(vxa_face_detect_parent_class)->finalize(object);
}

// |whenRead|: GST_PARAM_MUTABLE_READY for what streaming start reads,
// GST_PARAM_MUTABLE_PLAYING for what each frame reads.
GParamFlags ReadWrite(int whenRead) {
  // The static strings flag makes GObject keep the name and text pointers without copying, so they
  // must be literals.
  return static_cast<GParamFlags>(G_PARAM_READWRITE | G_PARAM_STATIC_STRINGS | whenRead);
}

}  // namespace

static void vxa_face_detect_class_init(VxaFaceDetectClass* klass) {
  GST_DEBUG_CATEGORY_INIT(vxa_face_detect_debug, "vxafacedetect", 0, "VXASolution face detector");
  GObjectClass* objectClass = G_OBJECT_CLASS(klass);
  objectClass->set_property = vxa::gst::Vfunc<&SetProperty>::Run;
  objectClass->get_property = vxa::gst::Vfunc<&GetProperty>::Run;
  // Set without the wrapper, since Finalize puts only the state's release behind the barrier and
  // must reach the parent afterwards.
  objectClass->finalize = Finalize;
  g_object_class_install_property(
      objectClass, kPropCascade,
      g_param_spec_string("cascade", "Cascade file",
                          "OpenCV face cascade (XML), read when streaming starts",
                          VXA_GST_FACE_CASCADE, ReadWrite(GST_PARAM_MUTABLE_READY)));
  g_object_class_install_property(
      objectClass, kPropMinFaceSize,
      g_param_spec_uint("min-face-size", "Smallest face",
                        "Width in pixels of the input frame below which no face is reported", 1,
                        G_MAXINT, kDefaultMinFaceSize, ReadWrite(GST_PARAM_MUTABLE_PLAYING)));
  g_object_class_install_property(
      objectClass, kPropInterval,
      g_param_spec_uint(
          "interval", "Detection interval",
          "Detect on every Nth frame; faces are followed between detections, a new face "
          "counts once found twice and a lost one is kept for half a second",
          1, G_MAXINT, kDefaultInterval, ReadWrite(GST_PARAM_MUTABLE_PLAYING)));
  g_object_class_install_property(
      objectClass, kPropDetectionWidth,
      g_param_spec_uint("detection-width", "Detection width",
                        "Width the luma is scaled down to before detection (0: full width)", 0,
                        G_MAXINT, kDefaultDetectionWidth, ReadWrite(GST_PARAM_MUTABLE_PLAYING)));

  GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
  gst_element_class_set_static_metadata(
      elementClass, "VXASolution face detector", "Filter/Analyzer/Video",
      "Finds faces with an OpenCV cascade and attaches them as \"face\" region-of-interest metas",
      "VXASolution developers");
  vxa::gst::AddNv12Yuy2PadTemplates(elementClass);

  GstBaseTransformClass* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
  // A throw during start refuses the state change; one during a frame ends the stream with a flow
  // error.
  transformClass->start = vxa::gst::Vfunc<&Start>::OrElse<FALSE>;
  transformClass->transform_ip = vxa::gst::Vfunc<&TransformInPlace>::OrElse<GST_FLOW_ERROR>;
  // In passthrough the buffer may be shared and not writable, so no metas could be added to it.
  transformClass->transform_ip_on_passthrough = FALSE;
}

static void vxa_face_detect_init(VxaFaceDetect* self) {
  self->state = new (std::nothrow) DetectState();
  // g_error aborts the process, so the other functions use the state without a null check.
  if (self->state == nullptr) g_error("vxafacedetect: out of memory");
  // The parent class installs a copying transform too, so in-place mode is not the default and has
  // to be asked for.
  gst_base_transform_set_in_place(GST_BASE_TRANSFORM(self), TRUE);
}
