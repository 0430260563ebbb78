#include "integrations/obs/EffectsFilter.h"

#include <obs-module.h>

#include <memory>
#include <string>
#include <utility>

#include "integrations/obs/FilterInstance.h"
#include "integrations/obs/GpuFramePath.h"
#include "integrations/obs/MachineSettings.h"
#include "platform/ThreadSafety.h"
#include "toolkit/system/CallbackBarrier.h"
#include "toolkit/system/ModuleFolder.h"

namespace vxa::obs {
namespace {

// One filter on one source. The instance is remade when the library folder
// changes; OBS calls update, filter_video (async sources) and video_render
// (sources drawn on the GPU) on different threads.
struct Filter {
  obs_source_t* source = nullptr;
  // Guards what the frame callbacks use: the instance and the GPU path.
  Mutex mutex;
  std::unique_ptr<FilterInstance> instance VXA_GUARDED_BY(mutex);
  // Made on the graphics thread, when first drawn.
  std::unique_ptr<GpuFramePath> gpu VXA_GUARDED_BY(mutex);
  // update and get_properties may come on different threads; this lock of
  // their own keeps the settings' reads and writes off the frame callbacks.
  Mutex shownMutex;
  // The machine settings as last put into the properties.
  EffectChoice shown VXA_GUARDED_BY(shownMutex);
};

// OBS is C: whatever a callback's body throws stops at its edge, with a line
// in OBS's log, and the callback answers as if it had nothing to do.
void ReportStopped(const char* line) { blog(LOG_ERROR, "[VXASolution effects] %s", line); }

template <typename Result, typename Body>
Result Guarded(const char* callback, Result fallback, Body&& body) noexcept {
  return integrations::GuardCallback(callback, fallback, body, ReportStopped);
}

template <typename Body>
void Guarded(const char* callback, Body&& body) noexcept {
  integrations::GuardCallback(callback, body, ReportStopped);
}

// The installed library folder beside the module, the default and what an
// empty property stands for.
const std::string& DefaultLibraryDir() {
  static const std::string folder = tools::FolderFromThisModule(VXA_OBS_LIBRARY_FROM_PLUGIN);
  return folder;
}

std::string LibraryDir(obs_data_t* settings) {
  const char* dir = obs_data_get_string(settings, "library_dir");
  return dir != nullptr && *dir != '\0' ? dir : DefaultLibraryDir();
}

void ApplySettings(Filter& filter, obs_data_t* settings) {
  const EffectChoice wanted = LoadChoice(settings);
  {
    MutexLock lock(filter.shownMutex);
    if (!(wanted == filter.shown) && MayWriteMachineSettings()) {
      WriteMachineSettings(filter.shown, wanted);
      filter.shown = wanted;
    }
  }
  const std::string dir = LibraryDir(settings);
  MutexLock lock(filter.mutex);
  if (!filter.instance || filter.instance->libraryDir() != dir) {
    filter.instance.reset();  // One library at a time: the old one goes first.
    filter.instance = std::make_unique<FilterInstance>(dir, VXA_OBS_FACE_CASCADE);
  }
}

const char* Name(void*) {
  return Guarded("get_name", static_cast<const char*>("VXASolution effects"),
                 [] { return obs_module_text("VXASolutionEffects"); });
}

void Update(void* data, obs_data_t* settings) {
  Guarded("update", [&] { ApplySettings(*static_cast<Filter*>(data), settings); });
}

void* Create(obs_data_t* settings, obs_source_t* source) {
  return Guarded("create", static_cast<void*>(nullptr), [&]() -> void* {
    std::unique_ptr<Filter> filter(new Filter);
    filter->source = source;
    {
      // The store decides, not what a scene collection saved last time.
      MutexLock lock(filter->shownMutex);
      filter->shown = ReadMachineSettings();
      StoreChoice(filter->shown, settings);
    }
    ApplySettings(*filter, settings);
    return filter.release();
  });
}

void Destroy(void* data) {
  Guarded("destroy", [&] {
    std::unique_ptr<Filter> filter(static_cast<Filter*>(data));
    std::unique_ptr<GpuFramePath> gpu;
    {
      // Taken out first: the graphics thread takes the filter's lock inside
      // the graphics context, never the other way round.
      MutexLock lock(filter->mutex);
      gpu = std::move(filter->gpu);
    }
    if (gpu) {
      // Textures and shaders go where they were made.
      obs_enter_graphics();
      gpu.reset();
      obs_leave_graphics();
    }
  });
}

obs_source_frame* FilterVideo(void* data, obs_source_frame* frame) {
  return Guarded("filter_video", frame, [&] {
    Filter& filter = *static_cast<Filter*>(data);
    MutexLock lock(filter.mutex);
    if (filter.instance) filter.instance->Filter(frame);
    return frame;
  });
}

void VideoRender(void* data, gs_effect_t*) {
  Filter& filter = *static_cast<Filter*>(data);
  const bool drawn = Guarded("video_render", false, [&] {
    MutexLock lock(filter.mutex);
    if (!filter.gpu) filter.gpu = std::make_unique<GpuFramePath>();
    filter.gpu->Render(filter.source, filter.instance.get());
    return true;
  });
  // Whatever stopped it, the source is still shown.
  if (!drawn) obs_source_skip_video_filter(filter.source);
}

void Defaults(obs_data_t* settings) {
  Guarded("get_defaults", [&] {
    obs_data_set_default_string(settings, "library_dir", DefaultLibraryDir().c_str());
  });
}

void AddProperties(Filter* filter, obs_properties_t* props) {
  obs_properties_add_path(props, "library_dir", obs_module_text("LibraryDir"), OBS_PATH_DIRECTORY,
                          nullptr, DefaultLibraryDir().c_str());
  if (filter != nullptr) {
    // Show the settings as the store has them now.
    MutexLock lock(filter->shownMutex);
    filter->shown = ReadMachineSettings();
    obs_data_t* settings = obs_source_get_settings(filter->source);
    StoreChoice(filter->shown, settings);
    obs_data_release(settings);
  }
  const bool writable = MayWriteMachineSettings();
  obs_property_t* framing = obs_properties_add_bool(props, "framing", obs_module_text("Framing"));
  obs_property_t* background =
      obs_properties_add_list(props, "background", obs_module_text("Background"),
                              OBS_COMBO_TYPE_LIST, OBS_COMBO_FORMAT_INT);
  obs_property_list_add_int(background, obs_module_text("BackgroundOff"), 0);
  obs_property_list_add_int(background, obs_module_text("BackgroundBlur"), 1);
  obs_property_list_add_int(background, obs_module_text("BackgroundColor"), 2);
  obs_property_list_add_int(background, obs_module_text("BackgroundImage"), 3);
  obs_property_t* color = obs_properties_add_color(props, "color", obs_module_text("Color"));
  obs_property_t* image = obs_properties_add_path(
      props, "image", obs_module_text("Image"), OBS_PATH_FILE, "*.png *.jpg *.jpeg *.bmp", nullptr);
  if (!writable) {
    for (obs_property_t* property : {framing, background, color, image})
      obs_property_set_enabled(property, false);
    obs_properties_add_text(props, "read_only", obs_module_text("ReadOnly"), OBS_TEXT_INFO);
  }
}

obs_properties_t* Properties(void* data) {
  obs_properties_t* props = obs_properties_create();
  const bool complete = Guarded("get_properties", false, [&] {
    AddProperties(static_cast<Filter*>(data), props);
    return true;
  });
  if (complete) return props;
  // No half-made dialog: one without properties.
  obs_properties_destroy(props);
  return obs_properties_create();
}

}  // namespace

obs_source_info EffectsFilterInfo() {
  obs_source_info info = {};
  info.id = "vxasolution_effects";
  info.type = OBS_SOURCE_TYPE_FILTER;
  // Not OBS_SOURCE_ASYNC: the filter is offered on every video source. Async
  // sources hand it their frames (filter_video); the others are drawn
  // through it (video_render).
  info.output_flags = OBS_SOURCE_VIDEO;
  info.get_name = Name;
  info.create = Create;
  info.destroy = Destroy;
  info.update = Update;
  info.get_defaults = Defaults;
  info.get_properties = Properties;
  info.filter_video = FilterVideo;
  info.video_render = VideoRender;
  return info;
}

}  // namespace vxa::obs
