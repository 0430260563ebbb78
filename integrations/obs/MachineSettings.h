#ifndef VXA_INTEGRATIONS_OBS_MACHINESETTINGS_H_
#define VXA_INTEGRATIONS_OBS_MACHINESETTINGS_H_

// The filter's properties are the library's machine-wide settings, read and
// written as the settings tool does. A user who may not write the store sees
// them read-only.

#include <obs.h>

#include <string>

namespace vxa::obs {

struct EffectChoice {
  bool framing = false;
  int background = 0;  // A background mode of the engine contract.
  uint32_t color = 0;  // 0xRRGGBB.
  std::string image;   // UTF-8.

  bool operator==(const EffectChoice& other) const {
    return framing == other.framing && background == other.background && color == other.color &&
           image == other.image;
  }
};

EffectChoice ReadMachineSettings();
// True when this process may change the settings.
bool MayWriteMachineSettings();
// Writes what differs between |from| and |to|; logs each refusal in OBS's log.
void WriteMachineSettings(const EffectChoice& from, const EffectChoice& to);

// The choice as the properties hold it, and back. OBS keeps colours as
// 0xAABBGGRR.
void StoreChoice(const EffectChoice& choice, obs_data_t* settings);
EffectChoice LoadChoice(obs_data_t* settings);

}  // namespace vxa::obs

#endif  // VXA_INTEGRATIONS_OBS_MACHINESETTINGS_H_
