/*
 * Turns one frame's record into a single line of JSON by joining strings. Small helpers render the
 * boxes and the optional values, and the line builder puts them under fixed keys. A value that was
 * not measured is written as null, which keeps it apart from a real zero or false.
 */
#include "tools/host_simulator/FrameRecord.h"

#include <cstdio>

namespace vxa::simulator {
namespace {

std::string Quad(int32_t a, int32_t b, int32_t c, int32_t d) {
  return "[" + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c) + "," +
         std::to_string(d) + "]";
}

// Commas go before each box but the first, so an empty list comes out as a valid empty array.
std::string Faces(const std::vector<FaceRect>& faces) {
  std::string text = "[";
  for (size_t i = 0; i < faces.size(); ++i) {
    if (i > 0) text += ",";
    text += Quad(faces[i].left, faces[i].top, faces[i].right, faces[i].bottom);
  }
  return text + "]";
}

std::string Count(const std::optional<int>& value) {
  return value ? std::to_string(*value) : std::string("null");
}

std::string Share(const std::optional<double>& value) {
  if (!value) return "null";
  // Room for a share between 0 and 1, which takes six characters and the terminator. A value of
  // 0.98766 is written as 0.9877.
  char text[16];
  std::snprintf(text, sizeof(text), "%.4f", *value);
  return text;
}

std::string Flag(const std::optional<bool>& value) {
  return value ? (*value ? "true" : "false") : "null";
}

}  // namespace

// Each key is present on each line, whichever engine ran, so a reader can rely on the same shape
// throughout. The crop is null unless the record has one; its four zeros would otherwise look like
// a real crop.
std::string JsonLine(const FrameRecord& record) {
  // Only numbers, fixed names and arrays: nothing that needs escaping.
  return R"({"frame":)" + std::to_string(record.frame) + R"(,"solution":)" +
         std::to_string(record.solution) + R"(,"engine":")" + EngineName(record.engine) +
         R"(","crop":)" +
         (record.hasCrop ? Quad(record.crop[0], record.crop[1], record.crop[2], record.crop[3])
                         : std::string("null")) +
         ",\"faces_in\":" + Faces(record.facesIn) + ",\"faces_out\":" + Faces(record.facesOut) +
         ",\"process_us\":" + std::to_string(record.processMicroseconds) +
         ",\"face_cut\":" + (record.faceCut ? "true" : "false") +
         ",\"face_replaced\":" + (record.faceReplaced ? "true" : "false") +
         ",\"kept_share\":" + Share(record.keptShare) +
         ",\"false_faces\":" + Count(record.falseFaces) +
         ",\"missed_heads\":" + Count(record.missedHeads) +
         ",\"mask_iou\":" + Share(record.maskIoU) + ",\"ghost\":" + Flag(record.ghost) + "}";
}

}  // namespace vxa::simulator
