/*
 * Splits one debug message into lines, keeps those wanted and puts the process id in front.
 */
#include "tools/vxa-log/ViewerLines.h"

#include <cstring>

namespace vxa::logviewer {

const char kLibraryPrefix[] = "[VXASolution]";

std::vector<std::string> LinesToPrint(uint32_t processId, const std::string& message,
                                      bool allProcesses) {
  std::vector<std::string> printed;
  const std::string pidColumn = std::to_string(processId) + ": ";
  const size_t prefixLength = std::strlen(kLibraryPrefix);
  size_t begin = 0;
  while (begin < message.size()) {
    size_t end = message.find('\n', begin);
    if (end == std::string::npos) end = message.size();
    size_t lineEnd = end;
    if (lineEnd > begin && message[lineEnd - 1] == '\r') --lineEnd;
    const std::string line = message.substr(begin, lineEnd - begin);
    // A line shorter than the prefix compares unequal, so it is left out too.
    if (allProcesses || line.compare(0, prefixLength, kLibraryPrefix) == 0) {
      printed.push_back(pidColumn + line);
    }
    // Steps over the '\n': in "a\r\nb" the second line begins at 3, and a final '\n' adds no empty
    // line.
    begin = end + 1;
  }
  return printed;
}

}  // namespace vxa::logviewer
