#ifndef VXA_INTEGRATIONS_OBS_LIBRARYSTORE_H_
#define VXA_INTEGRATIONS_OBS_LIBRARYSTORE_H_

// The filter writes the machine settings itself and the library it loads
// reads them: the two must use one store, or the properties show and change
// settings the library never sees. Each library file carries its build's
// default store after a label; the filter loads only a library whose store
// is the one it writes.

#include <string>

namespace vxa::obs {

// Empty when the library in |libraryDir| reads the store this filter writes
// (or there is no library file to read: loading it reports that); else one
// line saying which store each uses.
std::string StoreMismatch(const std::string& libraryDir);

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_LIBRARYSTORE_H_
