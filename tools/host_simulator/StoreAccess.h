#ifndef VXA_TOOLS_HOST_SIMULATOR_STOREACCESS_H_
#define VXA_TOOLS_HOST_SIMULATOR_STOREACCESS_H_

// The simulator's only contact with the machine-wide settings store the
// library reads: the registry on Windows, the settings folder elsewhere.

#include <cstdint>
#include <string>
#include <vector>

namespace vxa::simulator {

// Each returns false with a one-line |error| when the store refuses.
bool StoreSolution(uint32_t solution, std::string* error);
// |colour| is 0xRRGGBB; |imagePath| is stored with its terminator.
bool StoreBackgroundData(uint32_t colour, const std::u16string& imagePath, std::string* error);

// "Solution" as the library would read it now: 0 when missing.
uint32_t ReadStoredSolution();
// The background colour as stored now, 0xRRGGBB: 0 (black) when missing.
uint32_t ReadStoredColour();

// The values a run writes, as they were when this was made; Restore puts
// them back (deleting those that were missing), and so does the destructor
// if Restore was not called, so an early failure leaves nothing behind.
class SavedSettings {
 public:
  SavedSettings();
  SavedSettings(const SavedSettings&) = delete;
  SavedSettings& operator=(const SavedSettings&) = delete;
  ~SavedSettings();
  bool Restore(std::string* error);

 private:
  struct Value {
    bool present = false;
    std::vector<uint8_t> bytes;
  };
  Value solution_;
  Value color_;
  Value imagePath_;
  bool restored_ = false;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_STOREACCESS_H_
