#ifndef VXA_INTEGRATIONS_MEDIAFOUNDATION_EFFECTLOG_H_
#define VXA_INTEGRATIONS_MEDIAFOUNDATION_EFFECTLOG_H_

// The effect's error lines, on the debugger output channel like the
// library's own: "[VXAVideoEffect][ERROR] <what> (<code>)", or with a
// message that says it all.

namespace vxa::mf {

void LogEffectError(const char* what, unsigned long code) noexcept;
// The same for a message that carries its own details.
void LogEffectLine(const char* message) noexcept;

}  // namespace vxa::mf

#endif  // VXA_INTEGRATIONS_MEDIAFOUNDATION_EFFECTLOG_H_
