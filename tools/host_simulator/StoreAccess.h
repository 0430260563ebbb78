#ifndef VXA_TOOLS_HOST_SIMULATOR_STOREACCESS_H_
#define VXA_TOOLS_HOST_SIMULATOR_STOREACCESS_H_

// The simulator's only contact with the machine-wide settings store the
// library reads: the registry on Windows, the settings folder elsewhere.

#include <cstdint>
#include <string>

namespace vxa::simulator {

// Each returns false with a one-line |error| when the store refuses.
bool StoreSolution(uint32_t solution, std::string* error);
// |colour| is 0xRRGGBB; |imagePath| is stored with its terminator.
bool StoreBackgroundData(uint32_t colour, const std::u16string& imagePath, std::string* error);

// "Solution" as the library would read it now: 0 when missing.
uint32_t ReadStoredSolution();

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_STOREACCESS_H_
