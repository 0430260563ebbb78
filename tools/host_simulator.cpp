// A minimal video host: loads the library as a host does, creates a solution
// object, sets a format, pushes a few frames with two faces and prints what
// the engines beside the library were asked to do.
//
//   host_simulator [--solution N | --keep-settings] [--frames N] [library path]
//
// It first writes the "Solution" setting (an administrator's job, done here
// for trying the features out): 2, framing alone, unless --solution says
// otherwise; --keep-settings leaves the stored settings alone.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "VXASolution.h"
#include "platform/Platform.h"
#include "tests/engines/EngineJournal.h"
#include "tests/support/SettingsWriter.h"

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 480;

void PrintFaces(const char* label, const FrameMetadata& meta) {
  std::printf("  %s faceCount=%u", label, meta.faceCount);
  for (uint32_t i = 0; i < meta.faceCount && i < kVxaMaxFaces; ++i) {
    const FaceRect& face = meta.faces[i];
    std::printf(" [%d %d %d %d]", face.left, face.top, face.right, face.bottom);
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::string libraryPath = VXA_DEMO_LIBRARY;
  int frames = 3;
  bool writeSettings = true;
  uint32_t solutionBits = 2;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--solution") == 0 && i + 1 < argc) {
      solutionBits = static_cast<uint32_t>(std::strtoul(argv[++i], nullptr, 0));
    } else if (std::strcmp(argv[i], "--keep-settings") == 0) {
      writeSettings = false;
    } else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc) {
      frames = std::atoi(argv[++i]);
    } else {
      libraryPath = argv[i];
    }
  }

  if (writeSettings) {
    vxa::testing::WriteDwordValue(u"SOFTWARE\\Vellmar\\VXASolution", u"Solution", solutionBits);
    std::printf("wrote Solution = %u\n", solutionBits);
  }

  uint32_t error = 0;
  vxa::platform::UniqueLibrary library(vxa::platform::LoadLibraryAt(libraryPath.c_str(), &error));
  if (!library) {
    std::fprintf(stderr, "cannot load %s (%u)\n", libraryPath.c_str(), error);
    return 1;
  }
  auto create = reinterpret_cast<IVXA_Solution* (*)()>(
      vxa::platform::FindEntryPoint(library.get(), "createSolution"));
  auto destroy = reinterpret_cast<void (*)(IVXA_Solution*)>(
      vxa::platform::FindEntryPoint(library.get(), "deleteSolution"));
  if (create == nullptr || destroy == nullptr) {
    std::fprintf(stderr, "%s lacks its entry points\n", libraryPath.c_str());
    return 1;
  }
  std::printf("loaded %s\n", libraryPath.c_str());

  // The demo framing engine zooms into the middle quarter of the frame.
  vxa::testing::EngineJournal::SetFramingBehaviour({{160, 120, 479, 359}, nullptr});
  std::printf("demo framing engine crops to (160, 120, 479, 359)\n");

  IVXA_Solution* solution = create();
  if (solution == nullptr) {
    std::fprintf(stderr, "createSolution failed\n");
    return 1;
  }
  std::printf("SetFormat(%u, %u, %u, NV12) -> %d\n", kWidth, kHeight, kWidth,
              solution->SetFormat(kWidth, kHeight, kWidth, kVxaFourccNv12));

  std::vector<uint8_t> src(kWidth * kHeight * 3 / 2, 16);
  std::vector<uint8_t> dst(src.size(), 0);
  for (int frame = 0; frame < frames; ++frame) {
    FrameMetadata meta{};
    meta.faceCount = 2;
    meta.faces[0] = {1 << 30, 1 << 29, 3 << 29, 5 << 28, 0};
    meta.faces[1] = {1 << 28, 1 << 28, 1 << 29, 1 << 29, 0};
    std::printf("frame %d\n", frame);
    PrintFaces("in: ", meta);
    std::printf("  Process -> %d\n", solution->Process(src.data(), dst.data(), &meta));
    PrintFaces("out:", meta);
  }
  solution->Stop();
  destroy(solution);

  std::printf("engine calls:\n");
  for (const std::string& call : vxa::testing::EngineJournal::Texts()) {
    std::printf("  %s\n", call.c_str());
  }
  return 0;
}
