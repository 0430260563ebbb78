/*
 * Hosts one solution object per element instance and passes video frames through it on GStreamer's
 * filter callbacks. ChangeState opens the library and makes the object on the way to READY, and
 * tears both down on the way to NULL. Between those, SetInfo fixes the frame layout and announces
 * it to the object, and TransformFrame then relies on that layout and its buffers for each frame.
 * The callbacks share one FilterState, in which the folder setting is read and replaced under the
 * object lock. C++ exceptions are kept from crossing into GStreamer's C code by the Vfunc wrappers
 * set in class_init.
 */
#include "integrations/gstreamer/VxaSolutionFilter.h"

#include <gst/video/gstvideofilter.h>
#include <gst/video/video.h>

#include <cstring>
#include <exception>
#include <new>

#include "integrations/gstreamer/FilterState.h"
#include "integrations/gstreamer/GuardedVfunc.h"
#include "integrations/gstreamer/ObjectLock.h"
#include "integrations/gstreamer/VideoPads.h"
#include "toolkit/system/ModuleFolder.h"

GST_DEBUG_CATEGORY_STATIC(vxa_solution_debug);
#define GST_CAT_DEFAULT vxa_solution_debug

using vxa::gst::FilterState;
using vxa::gst::LibraryLayout;
using vxa::gst::PlaneView;
using vxa::gst::Vfunc;

struct VxaSolution {
  // Must stay the first member: GObject treats a pointer to the instance as a pointer to its
  // parent type.
  GstVideoFilter parent;
  // Held by pointer because GObject allocates the instance as zeroed memory and runs no C++
  // constructors. vxa_solution_init makes it and ReleaseState deletes it.
  FilterState* state;
};

struct VxaSolutionClass {
  GstVideoFilterClass parent_class;
};

// Also defines vxa_solution_parent_class, through which the overrides below reach the base class,
// and expects vxa_solution_init and vxa_solution_class_init under exactly these names.
G_DEFINE_TYPE(VxaSolution, vxa_solution, GST_TYPE_VIDEO_FILTER)
GST_ELEMENT_REGISTER_DEFINE(vxasolution, "vxasolution", GST_RANK_NONE, VXA_TYPE_SOLUTION)

namespace {

// Starts at 1 because GObject reserves property id 0.
enum { kPropLibraryDir = 1 };

// GLib keeps the pointer and not a copy, so the argument has to be a string literal. Repeated
// calls give the same quark.
GQuark FaceType() { return g_quark_from_static_string("face"); }

VxaSolution* Self(gpointer object) {
  return G_TYPE_CHECK_INSTANCE_CAST(object, VXA_TYPE_SOLUTION, VxaSolution);
}

// The library's code for the two formats it takes, 0 for any other.
uint32_t FourccOf(GstVideoFormat format) {
  const uint32_t fourcc = gst_video_format_to_fourcc(format);
  return fourcc == kVxaFourccNv12 || fourcc == kVxaFourccYuy2 ? fourcc : 0;
}

// The installed library folder beside the plugin, the default and what an
// empty library-dir stands for.
const std::string& DefaultLibraryFolder() {
  // Worked out once, on the first call; the reference handed out stays valid because the string is
  // static.
  static const std::string folder = vxa::tools::FolderFromThisModule(VXA_GST_LIBRARY_FROM_PLUGIN);
  return folder;
}

// Null and "" both select the default folder, so a later read of the property returns that folder
// and not an empty string.
void SetProperty(GObject* object, guint id, const GValue* value, GParamSpec* property) {
  VxaSolution* self = Self(object);
  if (id != kPropLibraryDir) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    return;
  }
  const gchar* folder = g_value_get_string(value);
  // Made before the lock: nothing that can throw runs while it is held.
  std::string chosen = folder != nullptr && folder[0] != '\0' ? folder : DefaultLibraryFolder();
  GST_OBJECT_LOCK(self);
  // Swapping cannot throw, and it leaves the old text in the local string, which is freed after
  // the unlock.
  self->state->libraryDir.swap(chosen);
  GST_OBJECT_UNLOCK(self);
}

void GetProperty(GObject* object, guint id, GValue* value, GParamSpec* property) {
  VxaSolution* self = Self(object);
  if (id != kPropLibraryDir) {
    G_OBJECT_WARN_INVALID_PROPERTY_ID(object, id, property);
    return;
  }
  GST_OBJECT_LOCK(self);
  // Copied into the value while the lock is held, since a concurrent SetProperty could otherwise
  // free the characters during the read.
  g_value_set_string(value, self->state->libraryDir.c_str());
  GST_OBJECT_UNLOCK(self);
}

// Opens the library, then makes the solution object. On a false return an element error has been
// posted and no solution object is left behind.
bool OpenSolution(VxaSolution* self) {
  FilterState& state = *self->state;
  std::string folder;
  {
    // The lock covers only the copy, so loading the library and posting errors run without it.
    vxa::gst::ObjectLock lock(self);
    folder = state.libraryDir;
  }
  std::string reason;
  if (!state.library.Open(folder, &reason)) {
    GST_ELEMENT_ERROR(self, RESOURCE, NOT_FOUND,
                      ("Cannot load %s from the folder \"%s\" (property library-dir).",
                       vxa::tools::SolutionLibrary::FileName(), folder.c_str()),
                      ("%s", reason.c_str()));
    return false;
  }
  state.solution = state.library.Create();
  if (state.solution == nullptr) {
    GST_ELEMENT_ERROR(self, LIBRARY, INIT,
                      ("%s in the folder \"%s\" could not make a solution object.",
                       vxa::tools::SolutionLibrary::FileName(), folder.c_str()),
                      (nullptr));
    state.library.Close();
    return false;
  }
  GST_INFO_OBJECT(self, "solution object made from %s", folder.c_str());
  return true;
}

// Undoes OpenSolution. It can run again from ReleaseState after a normal shutdown, or after
// RenewSolution failed, so a null solution is skipped.
void CloseSolution(VxaSolution* self) {
  FilterState& state = *self->state;
  // The next solution object has been told no format, so SetInfo must not take its first format
  // for a change.
  state.formatGiven = false;
  if (state.solution != nullptr) {
    state.solution->Stop();
    // The object goes back to the library that made it, and before the library is closed, because
    // deleting it runs the library's code.
    state.library.Delete(state.solution);
    state.solution = nullptr;
  }
  state.library.Close();
}

// Upward work is done before the parent's transition and downward work after it. The solution
// therefore exists before the element reaches READY, and is removed only once the parent has
// finished its own shutdown.
GstStateChangeReturn ChangeState(GstElement* element, GstStateChange transition) {
  VxaSolution* self = Self(element);
  if (transition == GST_STATE_CHANGE_NULL_TO_READY) {
    bool opened = false;
    try {
      opened = OpenSolution(self);
    } catch (const std::exception& exception) {  // No C++ exception into GStreamer.
      GST_ELEMENT_ERROR(self, LIBRARY, INIT, ("Cannot set up: %s", exception.what()), (nullptr));
      self->state->library.Close();
    }
    if (!opened) return GST_STATE_CHANGE_FAILURE;
  }
  const GstStateChangeReturn result =
      GST_ELEMENT_CLASS(vxa_solution_parent_class)->change_state(element, transition);
  if (transition == GST_STATE_CHANGE_READY_TO_NULL ||
      (transition == GST_STATE_CHANGE_NULL_TO_READY && result == GST_STATE_CHANGE_FAILURE)) {
    CloseSolution(self);
  }
  return result;
}

// The caps the upstream element has set on its source pad and is sending
// (looking through the ghost pads of bins), or null.
GstCaps* CapsBeingSent(GstPad* sink) {
  // Each round crosses one bin boundary. For a source ghost pad on an upstream bin, the internal
  // pad is the one inside the bin, and its peer is the real source pad. References are dropped as
  // the walk moves on; the caller owns the returned caps.
  GstPad* peer = gst_pad_get_peer(sink);
  while (peer != nullptr && GST_IS_PROXY_PAD(peer) && GST_PAD_IS_SRC(peer)) {
    GstProxyPad* ghost = gst_proxy_pad_get_internal(GST_PROXY_PAD(peer));
    gst_object_unref(peer);
    peer = ghost != nullptr ? gst_pad_get_peer(GST_PAD(ghost)) : nullptr;
    if (ghost != nullptr) gst_object_unref(ghost);
  }
  if (peer == nullptr) return nullptr;
  GstCaps* caps = gst_pad_get_current_caps(peer);
  gst_object_unref(peer);
  return caps;
}

// Refused caps fail in the sink pad's accept-caps check before any caps
// event reaches the element, so the reason is given there, but only for the
// caps upstream is actually sending: a query alone only asks (upstream may
// try other caps next) and gets its answer, never an error.
gboolean AcceptCaps(GstBaseTransform* transform, GstPadDirection direction, GstCaps* caps) {
  const gboolean accepted =
      GST_BASE_TRANSFORM_CLASS(vxa_solution_parent_class)->accept_caps(transform, direction, caps);
  // Only fixed caps on the sink side can be the ones being sent, so everything else gets the
  // parent's answer without the pad walk.
  if (accepted || direction != GST_PAD_SINK || !gst_caps_is_fixed(caps)) return accepted;
  GstCaps* sent = CapsBeingSent(GST_BASE_TRANSFORM_SINK_PAD(transform));
  if (sent != nullptr && gst_caps_is_equal(sent, caps)) {
    gchar* text = gst_caps_to_string(caps);
    GST_ELEMENT_ERROR(transform, STREAM, FORMAT,
                      ("vxasolution takes NV12 or YUY2 video only, not %s", text), (nullptr));
    g_free(text);
  } else {
    GST_DEBUG_OBJECT(transform, "refused caps in a query: %" GST_PTR_FORMAT,
                     static_cast<void*>(caps));
  }
  if (sent != nullptr) gst_caps_unref(sent);
  return accepted;
}

// Compares just what SetFormat passes on. A caps change that alters only the frame rate counts as
// the same format and keeps the solution object.
bool SameFormat(const LibraryLayout& a, const LibraryLayout& b) {
  return a.fourcc == b.fourcc && a.width == b.width && a.height == b.height &&
         a.stride() == b.stride();
}

// Engines keep the format they were started with, so a new format mid-stream
// gets a new solution object, whose engines start with it.
bool RenewSolution(VxaSolution* self) {
  // Needs a non-null solution, which SetInfo checks first. If Create fails, the pointer is left
  // null, and CloseSolution copes with that.
  FilterState& state = *self->state;
  state.solution->Stop();
  state.library.Delete(state.solution);
  state.solution = state.library.Create();
  if (state.solution != nullptr) return true;
  GST_ELEMENT_ERROR(self, LIBRARY, INIT,
                    ("%s could not make a solution object for the new format.",
                     vxa::tools::SolutionLibrary::FileName()),
                    (nullptr));
  return false;
}

// Takes everything from the input info. The output's stride is not looked at here; TransformFrame
// checks the planes of both frames each time.
gboolean SetInfo(GstVideoFilter* filter, GstCaps*, GstVideoInfo* in, GstCaps*, GstVideoInfo*) {
  VxaSolution* self = Self(filter);
  FilterState& state = *self->state;
  const uint32_t fourcc = FourccOf(GST_VIDEO_INFO_FORMAT(in));
  if (fourcc == 0) return FALSE;
  const auto width = static_cast<uint32_t>(GST_VIDEO_INFO_WIDTH(in));
  const auto height = static_cast<uint32_t>(GST_VIDEO_INFO_HEIGHT(in));
  // Copied before the layout is overwritten, so the old and new formats can be compared below.
  const LibraryLayout previous = state.layout;
  state.layout = vxa::gst::MakeLibraryLayout(
      fourcc, width, height, static_cast<size_t>(GST_VIDEO_INFO_PLANE_STRIDE(in, 0)));
  try {
    // Sized here, so that TransformFrame can pack and unpack without allocating.
    state.packedSource.resize(state.layout.frameBytes);
    state.packedDestination.resize(state.layout.frameBytes);
  } catch (const std::bad_alloc&) {
    GST_ELEMENT_ERROR(filter, RESOURCE, NO_SPACE_LEFT,
                      ("No memory for %ux%u frames.", width, height), (nullptr));
    return FALSE;
  }
  GST_DEBUG_OBJECT(filter, "SetFormat(%u, %u, %u, %" GST_FOURCC_FORMAT ")", width, height,
                   state.layout.stride(), GST_FOURCC_ARGS(fourcc));
  if (state.solution == nullptr) return TRUE;
  // The first format after opening goes straight to the object. Going from 1280x720 to 1920x1080
  // later replaces the object first, and the new one is then given 1920x1080.
  if (state.formatGiven && !SameFormat(previous, state.layout) && !RenewSolution(self)) {
    return FALSE;
  }
  state.solution->SetFormat(width, height, state.layout.stride(), fourcc);
  state.formatGiven = true;
  return TRUE;
}

// The array needs room for layout.planeCount entries: two for NV12, one for YUY2. The views borrow
// the frame's memory and are valid only while it is mapped.
void ViewPlanes(const LibraryLayout& layout, GstVideoFrame* frame, PlaneView* planes) {
  for (int plane = 0; plane < layout.planeCount; ++plane) {
    planes[plane].data = static_cast<uint8_t*>(GST_VIDEO_FRAME_PLANE_DATA(frame, plane));
    planes[plane].stride = static_cast<size_t>(GST_VIDEO_FRAME_PLANE_STRIDE(frame, plane));
  }
}

GstFlowReturn TransformFrame(GstVideoFilter* filter, GstVideoFrame* in, GstVideoFrame* out) {
  FilterState& state = *Self(filter)->state;
  const LibraryLayout& layout = state.layout;
  PlaneView source[2];
  PlaneView destination[2];
  ViewPlanes(layout, in, source);
  ViewPlanes(layout, out, destination);
  vxa::gst::CollectFaces(state, in->buffer, FaceType());

  // The library leaves the destination alone while no engine is on, so it
  // starts as a copy of the source.
  const bool direct =
      vxa::gst::MatchesLayout(layout, source) && vxa::gst::MatchesLayout(layout, destination);
  uint8_t* sourceBytes = source[0].data;
  uint8_t* destinationBytes = destination[0].data;
  if (direct) {
    std::memcpy(destinationBytes, sourceBytes, layout.frameBytes);
  } else {
    // Odd NV12 widths have one chroma byte per row that the packed layout
    // cannot hold; it keeps the source's value.
    if (layout.width % 2 != 0) gst_video_frame_copy(out, in);
    sourceBytes = state.packedSource.data();
    destinationBytes = state.packedDestination.data();
    vxa::gst::PackFrame(layout, source, sourceBytes);
    std::memcpy(destinationBytes, sourceBytes, layout.frameBytes);
  }
  if (state.solution != nullptr)
    state.solution->Process(sourceBytes, destinationBytes, &state.metadata);
  // In the direct case the library has already written into the output buffer.
  if (!direct) vxa::gst::UnpackFrame(layout, destinationBytes, destination);

  // Runs after Process, which is given the metadata by pointer, so the faces attached are those
  // left after processing.
  vxa::gst::AttachFaces(state, in->buffer, out->buffer, FaceType());
  return GST_FLOW_OK;
}

// Region metas are written by TransformFrame, in output pixels.
gboolean TransformMeta(GstBaseTransform* transform, GstBuffer* output, GstMeta* meta,
                       GstBuffer* input) {
  // FALSE keeps the base class from copying the meta. Otherwise the output would carry the input's
  // regions beside those AttachFaces adds.
  if (meta->info->api == GST_VIDEO_REGION_OF_INTEREST_META_API_TYPE) return FALSE;
  return GST_BASE_TRANSFORM_CLASS(vxa_solution_parent_class)
      ->transform_meta(transform, output, meta, input);
}

void ReleaseState(GObject* object) {
  VxaSolution* self = Self(object);
  if (self->state == nullptr) return;
  // Covers an element finalized with its solution still open; the state must outlive this call.
  CloseSolution(self);
  delete self->state;
  self->state = nullptr;
}

// The parent's finalize runs whatever releasing the state did.
void Finalize(GObject* object) {
  Vfunc<&ReleaseState>::Run(object);
  G_OBJECT_CLASS(vxa_solution_parent_class)->finalize(object);
}

}  // namespace

static void vxa_solution_class_init(VxaSolutionClass* klass) {
  GST_DEBUG_CATEGORY_INIT(vxa_solution_debug, "vxasolution", 0, "VXASolution host element");
  GObjectClass* objectClass = G_OBJECT_CLASS(klass);
  objectClass->set_property = Vfunc<&SetProperty>::Run;
  objectClass->get_property = Vfunc<&GetProperty>::Run;
  objectClass->finalize = Finalize;
  g_object_class_install_property(
      objectClass, kPropLibraryDir,
      g_param_spec_string(
          "library-dir", "Library folder",
          "Folder holding VXASolution.so and its engine libraries beside it; read when the "
          "element goes from NULL to READY; empty for the installed folder",
          DefaultLibraryFolder().c_str(),
          static_cast<GParamFlags>(G_PARAM_READWRITE | GST_PARAM_MUTABLE_READY |
                                   G_PARAM_STATIC_STRINGS)));

  GstElementClass* elementClass = GST_ELEMENT_CLASS(klass);
  elementClass->change_state = Vfunc<&ChangeState>::OrElse<GST_STATE_CHANGE_FAILURE>;
  gst_element_class_set_static_metadata(
      elementClass, "VXASolution framing and background", "Filter/Effect/Video",
      "Runs each frame through the VXASolution library: automatic framing or background "
      "replacement as the machine-wide settings say; face metas in, remapped face metas out",
      "VXASolution developers");
  vxa::gst::AddNv12Yuy2PadTemplates(elementClass);

  GstBaseTransformClass* transformClass = GST_BASE_TRANSFORM_CLASS(klass);
  transformClass->accept_caps = Vfunc<&AcceptCaps>::OrElse<FALSE>;
  transformClass->transform_meta = Vfunc<&TransformMeta>::OrElse<FALSE>;
  GstVideoFilterClass* filterClass = GST_VIDEO_FILTER_CLASS(klass);
  filterClass->set_info = Vfunc<&SetInfo>::OrElse<FALSE>;
  filterClass->transform_frame = Vfunc<&TransformFrame>::OrElse<GST_FLOW_ERROR>;
}

namespace {

// A function of its own so that Vfunc can guard it: copying the string may throw.
void StartWithDefaultFolder(VxaSolution* self) { self->state->libraryDir = DefaultLibraryFolder(); }

}  // namespace

static void vxa_solution_init(VxaSolution* self) {
  // Out of memory here is as fatal as it is for GLib's own allocations.
  self->state = new (std::nothrow) FilterState();
  if (self->state == nullptr) g_error("vxasolution: out of memory");
  // Without it the element opens the empty folder and says so when started.
  Vfunc<&StartWithDefaultFolder>::Run(self);
}
