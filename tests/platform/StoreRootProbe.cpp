// Prints the value "Value" of key SOFTWARE\VxaRootProbe as the library reads
// it, so a test can run it with another store root in its environment.
#include <cstdio>

#include "settings/SettingsValues.h"

int main() {
  std::printf("%u\n", vxa::ReadDwordSetting(u"SOFTWARE\\VxaRootProbe", u"Value"));
  return 0;
}
