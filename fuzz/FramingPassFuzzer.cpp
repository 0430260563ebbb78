// Runs the framing pass on fuzzer-chosen frame sizes, host records and crops,
// with an engine that may also move the faces, and aborts when the pass
// touches anything outside the face edges and the count it owns. The
// sanitizers catch undefined arithmetic on the way.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framing/FramingPass.h"
#include "fuzz/FuzzCheck.h"

namespace {

// The extra entries sit directly behind the record's own array, so a mapping loop that runs too
// far changes bytes the final comparison still covers.
constexpr size_t kHostEntries = kVxaMaxFaces + 5;

// A host record with room for five more entries after it.
struct HostRecord {
  FrameMetadata meta;
  FaceRect extra[kHostEntries - kVxaMaxFaces];
};

// Splits the index at kVxaMaxFaces, since indexing meta.faces past its end would be undefined:
// index kVxaMaxFaces reads extra[0]. The index must stay below kHostEntries.
const FaceRect& EntryAt(const HostRecord& record, size_t index) {
  return index < kVxaMaxFaces ? record.meta.faces[index] : record.extra[index - kVxaMaxFaces];
}

// Stands in for the real engine. Process is the one call the pass may make; it records its
// arguments for the checks after the run and answers with the crop and rectangles set beforehand,
// while the other methods abort.
class ScriptedEngine final : public vxa::FramingEngine {
 public:
  void Reserved0() override { std::abort(); }
  int32_t Start(uint32_t, uint32_t) override { std::abort(); }
  int32_t Stop() override { std::abort(); }
  int32_t Process(vxa::PixelRect* crop, void* src, void* dst, uint32_t faceCount,
                  vxa::PixelRect* faces) override {
    ++calls;
    seenSrc = src;
    seenDst = dst;
    seenFaceCount = faceCount;
    VXA_FUZZ_CHECK(faceCount <= kVxaMaxFaces);
    for (uint32_t i = faceCount; i < kVxaMaxFaces; ++i) {
      VXA_FUZZ_CHECK(faces[i].left == 0 && faces[i].top == 0 && faces[i].right == 0 &&
                     faces[i].bottom == 0);
    }
    *crop = cropToReport;
    // Both limits apply: with faceCount 3 and movedFaces 5 only three rectangles are replaced, and
    // with 3 and 1 the last two keep their converted values.
    for (uint32_t i = 0; i < faceCount && i < movedFaces; ++i) faces[i] = moves[i];
    return 0;
  }

  vxa::PixelRect cropToReport = {};
  uint32_t movedFaces = 0;
  vxa::PixelRect moves[kVxaMaxFaces] = {};
  int calls = 0;
  void* seenSrc = nullptr;
  void* seenDst = nullptr;
  uint32_t seenFaceCount = 0;
};

vxa::PixelRect ConsumeRect(FuzzedDataProvider& input) {
  vxa::PixelRect rect{};
  rect.left = input.ConsumeIntegral<int32_t>();
  rect.top = input.ConsumeIntegral<int32_t>();
  rect.right = input.ConsumeIntegral<int32_t>();
  rect.bottom = input.ConsumeIntegral<int32_t>();
  return rect;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider input(data, size);
  ScriptedEngine engine;
  vxa::FrameFormat format;
  vxa::FramingEngine* framingEngine = nullptr;

  // Mostly NV12 with an engine and a record, so most runs reach the mapping.
  const auto shape = input.ConsumeIntegral<uint8_t>();
  // Three independent bit fields: the high nibble frees the fourcc in 1 of 16 values, bits 2-3
  // drop the engine and bits 0-1 the record in 1 of 4 each. So 0x4C means NV12, no engine, with a
  // record.
  format.fourcc = (shape & 0xF0) != 0xF0 ? kVxaFourccNv12 : input.ConsumeIntegral<uint32_t>();
  framingEngine = (shape & 0x0C) != 0x0C ? &engine : nullptr;
  const bool withMeta = (shape & 0x03) != 0x03;
  // Small frames keep the arithmetic in range, any size reaches the edges.
  const bool anySize = input.ConsumeBool();
  format.width =
      anySize ? input.ConsumeIntegral<uint32_t>() : input.ConsumeIntegralInRange<uint32_t>(0, 4096);
  format.height =
      anySize ? input.ConsumeIntegral<uint32_t>() : input.ConsumeIntegralInRange<uint32_t>(0, 4096);
  const uint32_t faceCount = input.ConsumeBool() ? input.ConsumeIntegral<uint32_t>()
                                                 : input.ConsumeIntegralInRange<uint32_t>(0, 15);
  engine.cropToReport = ConsumeRect(input);
  engine.movedFaces = input.ConsumeIntegralInRange<uint32_t>(0, kVxaMaxFaces);
  for (uint32_t i = 0; i < engine.movedFaces; ++i) engine.moves[i] = ConsumeRect(input);

  HostRecord record{};
  // ConsumeData copies only what input remains, so the pattern gives the tail known nonzero bytes,
  // and a stray zero written there shows up.
  std::memset(&record, 0xA5, sizeof(record));
  input.ConsumeData(&record, sizeof(record));
  // Set after the raw bytes, which would overwrite it, and before the snapshot, so the unmapped
  // case also proves the count unchanged.
  record.meta.faceCount = faceCount;
  const HostRecord before = record;

  char src[1] = {};
  char dst[1] = {};
  const int32_t result =
      vxa::RunFramingPass(framingEngine, format, src, dst, withMeta ? &record.meta : nullptr);

  // The format is tested first, then the record, then the engine, so a missing record yields 0
  // even when the engine is missing too.
  const bool mapped = format.fourcc == kVxaFourccNv12 && withMeta && framingEngine != nullptr;
  if (format.fourcc != kVxaFourccNv12) {
    VXA_FUZZ_CHECK(result == 1);
  } else if (!withMeta) {
    VXA_FUZZ_CHECK(result == 0);
  } else {
    VXA_FUZZ_CHECK(result == (framingEngine != nullptr ? 0 : 1));
  }
  VXA_FUZZ_CHECK(engine.calls == (mapped ? 1 : 0));
  if (!mapped) {
    // An oversized count must survive here as well, because the pass lowers it only after its
    // early returns.
    VXA_FUZZ_CHECK(std::memcmp(&record, &before, sizeof(record)) == 0);
    return 0;
  }

  const uint32_t used = faceCount > kVxaMaxFaces ? kVxaMaxFaces : faceCount;
  VXA_FUZZ_CHECK(engine.seenSrc == src && engine.seenDst == dst);
  VXA_FUZZ_CHECK(engine.seenFaceCount == used);
  VXA_FUZZ_CHECK(record.meta.faceCount == used);
  VXA_FUZZ_CHECK(
      std::memcmp(record.meta.hostData, before.meta.hostData, sizeof(before.meta.hostData)) == 0);
  // Reserved values must hold in mapped entries too; from index used onwards the whole entry must
  // match.
  for (size_t i = 0; i < kHostEntries; ++i) {
    VXA_FUZZ_CHECK(EntryAt(record, i).reserved == EntryAt(before, i).reserved);
    if (i >= used) {
      VXA_FUZZ_CHECK(std::memcmp(&EntryAt(record, i), &EntryAt(before, i), sizeof(FaceRect)) == 0);
    }
  }
  return 0;
}
