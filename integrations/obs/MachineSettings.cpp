/*
 * Moves an EffectChoice between the settings store and OBS's property data. Reading decodes the
 * stored bits and text into a choice; writing compares two choices and sends the differences, one
 * by one, through the settings tool's own set command. Colours are 0xRRGGBB within a choice and
 * change byte order only in StoreChoice and LoadChoice.
 */
#include "integrations/obs/MachineSettings.h"

#include <unistd.h>
#include <util/base.h>

#include <vector>

#include "settings/SettingsContract.h"
#include "toolkit/settings/SettingsCommands.h"
#include "toolkit/settings/SettingsWriter.h"
#include "toolkit/settings/StoredSettings.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::obs {
namespace {

// Indexed by the background mode's number, so the order must follow the modes'.
const char* const kBackgroundWords[] = {"off", "blur", "color", "image"};

// An empty refusal means the value was taken; a warning can come with either outcome.
void Set(const char* name, const std::string& value) {
  std::string warning;
  const std::string refusal = tools::RunSet({name, value}, &warning);
  if (!refusal.empty())
    blog(LOG_WARNING, "[VXASolution effects] settings not changed: %s", refusal.c_str());
  if (!warning.empty()) blog(LOG_WARNING, "[VXASolution effects] %s", warning.c_str());
}

// Eight bytes hold '#', six digits and the terminator. The mask keeps it to six digits: 0x1A2B
// becomes "#001A2B".
std::string ColorWord(uint32_t rgb) {
  char text[8];
  snprintf(text, sizeof text, "#%06X", static_cast<unsigned>(rgb & 0xFFFFFF));
  return text;
}

}  // namespace

// A failed read is logged and not fatal: the choice is then built from whatever |view| holds.
EffectChoice ReadMachineSettings() {
  tools::SettingsView view;
  std::string error;
  if (!tools::ReadStoredSettings(&view, &error))
    blog(LOG_WARNING, "[VXASolution effects] %s", error.c_str());
  EffectChoice choice;
  const FeatureSelection features = DecodeSolutionBits(view.solution);
  choice.framing = features.framingWanted;
  choice.background = static_cast<int>(features.backgroundMode);
  choice.color = view.color & 0xFFFFFF;
  choice.image = tools::Utf8FromUtf16(view.imagePath);
  return choice;
}

bool MayWriteMachineSettings() {
  // The nearest folder of the settings key that exists decides.
  std::string folder = tools::KeyFolder(kSettingsKeyPath);
  // Climbs one folder at a time: if /a/b/c and /a/b are missing and /a exists, /a is tested. The
  // climb ends at "/", also for a name without a slash.
  while (!folder.empty() && access(folder.c_str(), F_OK) != 0) {
    const size_t slash = folder.find_last_of('/');
    folder = slash == std::string::npos || slash == 0 ? "/" : folder.substr(0, slash);
    if (folder == "/") break;
  }
  return access(folder.c_str(), W_OK) == 0;
}

// Colour and image go before the background mode, so a switch to either finds its value already
// written. An emptied image path or a mode outside the table is not written.
void WriteMachineSettings(const EffectChoice& from, const EffectChoice& to) {
  if (to.framing != from.framing) Set("framing", to.framing ? "on" : "off");
  if (to.color != from.color) Set("color", ColorWord(to.color));
  if (to.image != from.image && !to.image.empty()) Set("image", to.image);
  if (to.background != from.background && to.background >= 0 &&
      to.background <= static_cast<int>(kBackgroundImage))
    Set("background", kBackgroundWords[to.background]);
}

void StoreChoice(const EffectChoice& choice, obs_data_t* settings) {
  obs_data_set_bool(settings, "framing", choice.framing);
  obs_data_set_int(settings, "background", choice.background);
  const uint32_t rgb = choice.color;
  // Swaps red and blue and sets full opacity: 0x112233 becomes 0xFF332211.
  const uint32_t abgr = 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  obs_data_set_int(settings, "color", abgr);
  obs_data_set_string(settings, "image", choice.image.c_str());
}

EffectChoice LoadChoice(obs_data_t* settings) {
  EffectChoice choice;
  choice.framing = obs_data_get_bool(settings, "framing");
  choice.background = static_cast<int>(obs_data_get_int(settings, "background"));
  const uint32_t abgr = static_cast<uint32_t>(obs_data_get_int(settings, "color"));
  // The same swap back, dropping the opacity: 0xFF332211 gives 0x112233, so an untouched colour
  // compares equal to the one stored.
  choice.color = ((abgr & 0xFF) << 16) | (abgr & 0xFF00) | ((abgr >> 16) & 0xFF);
  const char* image = obs_data_get_string(settings, "image");
  choice.image = image != nullptr ? image : "";
  return choice;
}

}  // namespace vxa::obs
