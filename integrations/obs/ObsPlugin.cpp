// The OBS module: one async video filter that puts VXASolution's effects on
// OBS's asynchronous video sources (cameras, media files).

#include <obs-module.h>

#include "integrations/obs/EffectsFilter.h"
#include "integrations/obs/LibraryLog.h"
#include "toolkit/system/CallbackBarrier.h"

OBS_DECLARE_MODULE()
OBS_MODULE_USE_DEFAULT_LOCALE("vxasolution-obs", "en-US")

MODULE_EXPORT const char* obs_module_description(void) {
  return "Automatic framing and background replacement through VXASolution";
}

namespace {

void ReportStopped(const char* line) { blog(LOG_ERROR, "[VXASolution effects] %s", line); }

}  // namespace

// OBS is C: nothing thrown here may leave, as in the filter's callbacks.
bool obs_module_load(void) {
  return vxa::integrations::GuardCallback(
      "obs_module_load", false,
      [] {
        if (!vxa::obs::StartLibraryLog())
          blog(LOG_WARNING,
               "[VXASolution effects] the library's lines stay on standard error only");
        static const obs_source_info info = vxa::obs::EffectsFilterInfo();
        obs_register_source(&info);
        return true;
      },
      ReportStopped);
}

void obs_module_unload(void) {
  vxa::integrations::GuardCallback(
      "obs_module_unload", [] { vxa::obs::StopLibraryLog(); }, ReportStopped);
}
