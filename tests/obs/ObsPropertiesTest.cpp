// The filter's properties as OBS's dialog changes them: obs_source_update
// with the properties' own names, then the store as the library reads it.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "settings/SettingsContract.h"
#include "tests/obs/ObsTestFrames.h"
#include "tests/obs/ObsTestHost.h"
#include "tests/support/SettingsWriter.h"
#include "toolkit/settings/StoredSettings.h"

namespace vxa::obs_test {
namespace {

struct PropertyCase {
  const char* property;
  std::function<void(obs_data_t*)> choose;
  std::function<bool(const tools::SettingsView&)> stored;
};

// Waits until the store satisfies |stored|.
bool StoreBecomes(const std::function<bool(const tools::SettingsView&)>& stored,
                  tools::SettingsView* view) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  for (;;) {
    std::string error;
    if (tools::ReadStoredSettings(view, &error) && stored(*view)) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

TEST(ObsPropertiesTest, EachPropertyChangesTheStore) {
  const std::u16string photo = [] {
    const std::string path = VXA_OBS_TEST_PHOTO;
    return std::u16string(path.begin(), path.end());  // ASCII.
  }();
  const std::vector<PropertyCase> cases = {
      {"framing", [](obs_data_t* data) { obs_data_set_bool(data, "framing", true); },
       [](const tools::SettingsView& view) {
         return DecodeSolutionBits(view.solution).framingWanted;
       }},
      {"background", [](obs_data_t* data) { obs_data_set_int(data, "background", 2); },
       [](const tools::SettingsView& view) {
         return DecodeSolutionBits(view.solution).backgroundMode == kBackgroundColor;
       }},
      // OBS keeps colours as 0xAABBGGRR: this is pure green.
      {"color", [](obs_data_t* data) { obs_data_set_int(data, "color", 0xFF00FF00); },
       [](const tools::SettingsView& view) { return view.color == 0x00FF00; }},
      {"image", [](obs_data_t* data) { obs_data_set_string(data, "image", VXA_OBS_TEST_PHOTO); },
       [&](const tools::SettingsView& view) { return view.imagePath == photo; }},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.property);
    vxa::testing::DeleteKeyTree(kSettingsKeyPath);
    vxa::testing::DeleteKeyTree(kBackgroundKeyPath);
    WriteSolution(kSolutionOff);
    FilteredSource filtered;
    obs_data_t* chosen = obs_data_create();
    c.choose(chosen);
    obs_source_update(filtered.filter(), chosen);
    obs_data_release(chosen);
    tools::SettingsView view;
    EXPECT_TRUE(StoreBecomes(c.stored, &view)) << "stored: " << tools::DescribeOnOneLine(view);
  }
  vxa::testing::DeleteKeyTree(kBackgroundKeyPath);
  WriteSolution(kSolutionOff);
}

// A refused value (a relative picture path) changes nothing and says why in
// OBS's log, where the user who chose it can read it.
TEST(ObsPropertiesTest, ARefusedValueIsLoggedAndNotStored) {
  vxa::testing::DeleteKeyTree(kBackgroundKeyPath);
  WriteSolution(kSolutionOff);
  FilteredSource filtered;
  obs_data_t* chosen = obs_data_create();
  obs_data_set_string(chosen, "image", "relative/picture.png");
  obs_source_update(filtered.filter(), chosen);
  obs_data_release(chosen);
  EXPECT_TRUE(WaitForLogLine("settings not changed: the image path must be absolute"));
  tools::SettingsView view;
  std::string error;
  ASSERT_TRUE(tools::ReadStoredSettings(&view, &error)) << error;
  EXPECT_TRUE(view.imagePath.empty());
}

}  // namespace
}  // namespace vxa::obs_test
