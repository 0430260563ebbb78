/*
 * Converts results, strip frames and findings to and from the text fields of a channel message.
 * Each decoder checks the field count or the name before it reports success, so a malformed
 * message yields false. Verdicts and findings travel by name and are looked up by comparing with
 * the same function that wrote them.
 */
#include "tools/vxa-engine-check/ChildMessages.h"

#include <cstdlib>

namespace vxa::enginecheck {
namespace {

// DecodeResult knows just the verdicts listed here, so a new one has to be added.
constexpr Verdict kVerdicts[] = {Verdict::kPass, Verdict::kWarn, Verdict::kFail, Verdict::kSkip};
constexpr ProcessFinding kFindings[] = {ProcessFinding::kStartedProcess,
                                        ProcessFinding::kOutputChanged,
                                        ProcessFinding::kFaultHandlerReplaced};
constexpr int kMaxSide = 1 << 14;

void AddPicture(const simulator::RgbImage& picture, std::vector<std::string>* fields) {
  fields->push_back(std::to_string(picture.width));
  fields->push_back(std::to_string(picture.height));
  fields->emplace_back(picture.pixels.begin(), picture.pixels.end());
}

// Reads the three fields AddPicture wrote, starting at |first|; the caller makes sure they exist.
// Text that is no number becomes 0 and is refused.
bool ReadPicture(const std::vector<std::string>& fields, size_t first,
                 simulator::RgbImage* picture) {
  const int width = std::atoi(fields[first].c_str());
  const int height = std::atoi(fields[first + 1].c_str());
  const std::string& pixels = fields[first + 2];
  // The sides are bounded before they are multiplied, so the product stays within 16384 * 16384 *
  // 3 = 805306368. A 2x1 picture needs exactly 6 bytes.
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide ||
      pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 3) {
    return false;
  }
  *picture = simulator::RgbImage(width, height);
  picture->pixels.assign(pixels.begin(), pixels.end());
  return true;
}

}  // namespace

// The field order is the one DecodeResult reads by index, with the verdict at 3.
std::vector<std::string> EncodeResult(const CheckResult& result) {
  return {result.engine, result.id,    result.title, VerdictName(result.verdict),
          result.figure, result.advice};
}

bool DecodeResult(const std::vector<std::string>& fields, CheckResult* result) {
  if (fields.size() != 6) return false;
  for (const Verdict verdict : kVerdicts) {
    if (fields[3] != VerdictName(verdict)) continue;
    *result = {fields[0], fields[1], fields[2], verdict, fields[4], fields[5]};
    return true;
  }
  return false;
}

std::vector<std::string> EncodeStripFrame(const StripFrame& frame) {
  std::vector<std::string> fields;
  AddPicture(frame.input, &fields);
  AddPicture(frame.output, &fields);
  return fields;
}

// The count is checked first, as ReadPicture indexes without checking. When the second picture is
// bad, |frame->input| has already been replaced.
bool DecodeStripFrame(const std::vector<std::string>& fields, StripFrame* frame) {
  return fields.size() == 6 && ReadPicture(fields, 0, &frame->input) &&
         ReadPicture(fields, 3, &frame->output);
}

const char* FindingName(ProcessFinding finding) {
  switch (finding) {
    case ProcessFinding::kStartedProcess:
      return "started-process";
    case ProcessFinding::kOutputChanged:
      return "output-changed";
    case ProcessFinding::kFaultHandlerReplaced:
      return "fault-handler-replaced";
  }
  return "";
}

bool FindingOfName(const std::string& name, ProcessFinding* finding) {
  for (const ProcessFinding known : kFindings) {
    if (name != FindingName(known)) continue;
    *finding = known;
    return true;
  }
  return false;
}

}  // namespace vxa::enginecheck
