#ifndef VXA_TOOLKIT_SYSTEM_CALLBACKBARRIER_H_
#define VXA_TOOLKIT_SYSTEM_CALLBACKBARRIER_H_

// A host calls an integration through C callbacks (OBS's source callbacks,
// GObject's vfuncs). A C++ exception leaving one would unwind into C frames
// that cannot pass it on, and the host would end. Each callback runs its
// body behind the platform's barrier, as the library runs engine calls, and
// answers with a harmless value when the body threw; the caller logs the
// reason it is handed.
//
//   return GuardCallback("update", nullptr, [&] { return Make(settings); },
//                        [](const char* what) { blog(LOG_ERROR, "%s", what); });

#include <cstdio>
#include <exception>

#include "platform/ExceptionBarrier.h"

namespace vxa::integrations {

// The line handed to the report: "<callback> stopped an exception: <what>".
struct StoppedException {
  char line[256] = {};
};

// Runs |body| and returns what it returned, or |fallback| when an exception
// left it; then |report| gets one line naming |callback| and the reason.
template <typename Result, typename Body, typename Report>
Result GuardCallback(const char* callback, Result fallback, Body&& body, Report&& report) noexcept {
  Result result = fallback;
  StoppedException stopped;
  bool threw = false;
  auto call = [&] {
    try {
      result = body();
    } catch (const std::exception& error) {
      std::snprintf(stopped.line, sizeof stopped.line, "%s stopped an exception: %s", callback,
                    error.what());
      threw = true;
    }
  };
  if (!platform::CallStoppingExceptions(call)) {
    std::snprintf(stopped.line, sizeof stopped.line, "%s stopped an exception", callback);
    threw = true;
  }
  if (!threw) return result;
  auto tell = [&] { report(static_cast<const char*>(stopped.line)); };
  platform::CallStoppingExceptions(tell);
  return fallback;
}

// The same for a callback that returns nothing.
template <typename Body, typename Report>
void GuardCallback(const char* callback, Body&& body, Report&& report) noexcept {
  GuardCallback(
      callback, 0,
      [&] {
        body();
        return 0;
      },
      report);
}

}  // namespace vxa::integrations

#endif  // VXA_TOOLKIT_SYSTEM_CALLBACKBARRIER_H_
