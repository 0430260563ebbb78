#ifndef VXA_INTEGRATIONS_GSTREAMER_GUARDEDVFUNC_H_
#define VXA_INTEGRATIONS_GSTREAMER_GUARDEDVFUNC_H_

// The elements' GObject and GStreamer vfuncs as the class tables take them:
// each body runs behind the callback barrier, and a C++ exception it throws
// becomes an error line and the vfunc's failure answer instead of ending
// the pipeline's process.
//
//   filterClass->set_info = Vfunc<&SetInfo>::OrElse<FALSE>;
//   objectClass->set_property = Vfunc<&SetProperty>::Run;

#include <gst/gst.h>

#include "toolkit/system/CallbackBarrier.h"

namespace vxa::gst {

inline void ReportStoppedException(const char* line) { GST_ERROR("%s", line); }

template <auto Body>
struct Vfunc;

template <typename Result, typename... Args, Result (*Body)(Args...)>
struct Vfunc<Body> {
  // A vfunc with an answer: |Fallback| when the body threw.
  template <auto Fallback>
  static Result OrElse(Args... args) noexcept {
    return integrations::GuardCallback(
        __PRETTY_FUNCTION__, static_cast<Result>(Fallback), [&] { return Body(args...); },
        ReportStoppedException);
  }
  // A vfunc without one.
  static void Run(Args... args) noexcept {
    integrations::GuardCallback(
        __PRETTY_FUNCTION__, [&] { Body(args...); }, ReportStoppedException);
  }
};

}  // namespace vxa::gst

#endif  // VXA_INTEGRATIONS_GSTREAMER_GUARDEDVFUNC_H_
