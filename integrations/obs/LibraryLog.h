#ifndef VXA_INTEGRATIONS_OBS_LIBRARYLOG_H_
#define VXA_INTEGRATIONS_OBS_LIBRARYLOG_H_

// The library writes its error lines to the process's standard error on
// Linux, which OBS's log files never see. While the module is loaded,
// standard error is a pipe read by a thread of the module: every byte goes
// on to the standard error OBS had, and each line of the library
// ("[VXASolution][...") also goes to OBS's log. OBS's own lines never come
// back round: they do not start that way.

namespace vxa::obs {

// Both false when standard error could not be taken over (it then stays as
// it was). Stop puts back the standard error Start found.
bool StartLibraryLog();
void StopLibraryLog();

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_LIBRARYLOG_H_
