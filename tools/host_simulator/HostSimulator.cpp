#include "tools/host_simulator/HostSimulator.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "settings/SettingsContract.h"
#include "toolkit/pictures/ClipSource.h"
#include "toolkit/pictures/Png.h"
#include "toolkit/pictures/SyntheticClip.h"
#include "toolkit/solution/SolutionLibrary.h"
#include "toolkit/system/RegularFile.h"
#include "tools/host_simulator/Arguments.h"
#include "tools/host_simulator/BackgroundPicture.h"
#include "tools/host_simulator/FaceFindingClip.h"
#include "tools/host_simulator/FrameDriver.h"
#include "tools/host_simulator/FrameRecord.h"
#include "tools/host_simulator/LoadedLibrary.h"
#include "tools/host_simulator/OutputWriter.h"
#include "tools/host_simulator/RunSummary.h"
#include "tools/host_simulator/SettingsSchedule.h"
#include "tools/host_simulator/StoreAccess.h"
#include "tools/host_simulator/Terminal.h"
#if defined(VXA_HAVE_OPENCV)
#include "tools/host_simulator/OpenCvClip.h"
#else
#include "tools/host_simulator/PhotoClip.h"
#endif

namespace vxa::simulator {
namespace {

using Clock = std::chrono::steady_clock;

// Paces frames as a camera delivers them: one per period, on the period's
// ticks. Ticks a slow host missed are skipped, never made up for by a burst
// of frames, so ten frames span at least nine periods.
class CameraPacer {
 public:
  explicit CameraPacer(int fps) : period_(std::chrono::microseconds(1000000) / std::max(fps, 1)) {}

  void WaitForNextFrame() {
    const int64_t latestTick = (Clock::now() - start_) / period_;
    tick_ = std::max(tick_ + 1, latestTick);
    std::this_thread::sleep_until(start_ + tick_ * period_);
  }

 private:
  const Clock::duration period_;
  const Clock::time_point start_ = Clock::now();
  int64_t tick_ = -1;
};

class Failure {
 public:
  Failure(std::FILE* err, int code) : err_(err), code_(code) {}
  int operator()(const std::string& message) const {
    std::fprintf(err_, "host_simulator: %s\n", message.c_str());
    return code_;
  }

 private:
  std::FILE* err_;
  int code_;
};

// A FIFO or a device would hold a decoder's open indefinitely; say what the
// path is instead of calling it missing. |what|: what the file should be.
bool IsRegularFile(const std::string& path, const char* what, std::string* error) {
  switch (tools::FileTypeOf(path).kind) {
    case tools::FileKind::kRegular:
      return true;
    case tools::FileKind::kMissing:
      *error = "no such file: " + path;
      return false;
    case tools::FileKind::kFolder:
      *error = path + " is a folder, not " + what;
      return false;
    case tools::FileKind::kSpecial:
      break;
  }
  *error = path + " is not a regular file (a FIFO or a device), not " + what;
  return false;
}

// A GIF without its logical screen descriptor (the 13 bytes after which its
// blocks start) sends the video decoder's probe spinning without end, so it
// is refused before any decoder sees it.
bool IsCutShortGif(const std::string& path, std::string* error) {
  constexpr size_t kGifHeaderBytes = 13;
  char start[kGifHeaderBytes] = {};
  std::ifstream file(std::filesystem::u8path(path), std::ios::binary);
  file.read(start, sizeof start);
  const auto got = static_cast<size_t>(file.gcount());
  if (got < 4 || std::memcmp(start, "GIF8", 4) != 0 || got == kGifHeaderBytes) return false;
  *error = path + " is a GIF cut short: " + std::to_string(got) + " bytes, less than its " +
           std::to_string(kGifHeaderBytes) + "-byte header";
  return true;
}

// The clip with the faces a host would hand on: those the host's face
// finder finds on its pictures, or with --faces truth the built-in clip's
// own, which stand in too where no finder can be had (a line in |notice|
// says so). |found| tells whether the finder gave them.
std::unique_ptr<ClipSource> OpenClip(const Options& options, bool* found, std::string* notice,
                                     std::string* error) {
  *found = false;
  std::unique_ptr<ClipSource> clip;
  const bool synthetic = options.inputPath.empty();
  if (synthetic) {
    clip = std::make_unique<SyntheticClip>(options.width, options.height);
    if (options.faces == FaceSource::kTruth) return clip;
  } else {
    if (!IsRegularFile(options.inputPath, "a picture or a video", error) ||
        IsCutShortGif(options.inputPath, error))
      return nullptr;
#if defined(VXA_HAVE_OPENCV)
    clip =
        OpenOpenCvClip(options.inputPath, options.width, options.height, options.libraryDir, error);
#else
    clip = OpenPhotoClip(options.inputPath, options.width, options.height, error);
#endif
    if (!clip) return nullptr;
  }
  std::string why;
  *found = FindFacesOn(&clip, options.libraryDir, notice, &why);
  if (*found) return clip;
  if (synthetic && options.faces == FaceSource::kFinder) {
    *error = why;
    return nullptr;
  }
  // Footage then has no faces, the built-in clip its own.
  *notice = why + (synthetic ? "; the clip's own faces are handed on" : "; no faces are handed on");
  return clip;
}

std::vector<ScheduleStep> ScheduleOf(const Options& options) {
  switch (options.settings) {
    case SettingsPlan::kKeep:
      return {};
    case SettingsPlan::kFraming:
      return FixedSchedule("framing", kSolutionFraming);
    case SettingsPlan::kColour:
      return FixedSchedule("background colour", kSolutionColor);
    case SettingsPlan::kDemo:
      break;
  }
  return LiveSchedule(options.frames);
}

// Writes the picture for the image mode and the background data, before any
// switch needs them.
bool PrepareBackgroundData(const Options& options, std::string* error) {
  std::string picturePath = options.picturePath;
  // A mistyped --picture would only show as the engine's fallback.
  if (!picturePath.empty() && !IsRegularFile(picturePath, "a picture", error)) return false;
  if (picturePath.empty()) {
    picturePath = options.outDir + "/background.png";
    if (!WritePng(picturePath, MakeBackgroundPicture(options.width, options.height))) {
      *error = "cannot write " + picturePath;
      return false;
    }
  }
  std::error_code failure;
  std::filesystem::path absolute =
      std::filesystem::absolute(std::filesystem::u8path(picturePath), failure);
  const std::u16string storedPath = absolute.make_preferred().u16string();
  if (failure || storedPath.size() + 1 > kImagePathUnits) {
    *error = "the picture's path " + picturePath + " is too long for the library";
    return false;
  }
  return StoreBackgroundData(kDemoColour, storedPath, error);
}

}  // namespace

int RunHostSimulator(int argc, const char* const* argv, const RunDefaults& defaults, std::FILE* out,
                     std::FILE* err) {
  Options options;
  options.libraryDir = defaults.libraryDir;
  options.outDir = defaults.outDir;
  std::string error;
  if (!ParseArguments(argc, argv, &options, &error)) return Failure(err, 2)(error);
  if (options.showHelp) {
    std::fputs(kUsage, out);
    return 0;
  }
  const Failure fail(err, 1);

  bool facesFound = false;
  std::string notice;
  std::unique_ptr<ClipSource> clip = OpenClip(options, &facesFound, &notice, &error);
  if (!clip) return fail(error);
  // A short video ends the run early; the switches are spread over what it has.
  if (clip->Length() > 0) options.frames = std::min(options.frames, clip->Length());
  const std::vector<ScheduleStep> schedule = ScheduleOf(options);
  OutputWriter writer(options.outDir, options.width, options.height, options.format,
                      SampleFrames(schedule, options.frames));
  tools::SolutionLibrary library;
  if (!library.Open(options.libraryDir, &error)) return fail(error);
  if (!writer.Open(&error)) return fail(error);
  // Once the run is sure to go ahead, so a failure stays one line.
  if (!notice.empty()) std::fprintf(err, "host_simulator: %s\n", notice.c_str());
  // What the run changes goes back when it ends, whichever way it ends.
  std::optional<SavedSettings> saved;
  if (!schedule.empty()) {
    saved.emplace();
    if (!PrepareBackgroundData(options, &error)) return fail(error);
    if (!StoreSolution(schedule.front().solution, &error)) return fail(error);
  }

  IVXA_Solution* solution = library.Create();
  if (solution == nullptr) return fail("createSolution returned null");
  EngineCounters counters;
  counters.Open(options.libraryDir);

  const uint32_t stride = StrideOf(options.format, options.width);
  solution->SetFormat(static_cast<uint32_t>(options.width), static_cast<uint32_t>(options.height),
                      stride, FourccOf(options.format));

  FrameDriver driver(solution, counters, options.format);
  std::vector<FrameRecord> records;
  records.reserve(static_cast<size_t>(options.frames));
  ClipFrame clipFrame;
  ProgressBar progress(err, options.frames);
  size_t nextStep = 1;  // The first was written before SetFormat.
  CameraPacer pacer(options.fps);
  bool storeFailed = false;
  for (int frame = 0; frame < options.frames; ++frame) {
    if (options.fps > 0) pacer.WaitForNextFrame();
    // Switches go through the store only: the library's watcher must find them.
    while (nextStep < schedule.size() && schedule[nextStep].frame <= frame) {
      if (!StoreSolution(schedule[nextStep++].solution, &error)) storeFailed = true;
    }
    if (storeFailed || !clip->Next(&clipFrame)) break;
    // Read back rather than taken from the schedule, so --settings keep and
    // changes made by someone else during the run show as well.
    FrameRecord record = driver.Process(frame, clipFrame, ReadStoredSolution(), ReadStoredColour());
    records.push_back(record);
    writer.Add(std::move(record), clipFrame.picture, driver.output());
    progress.Update(frame + 1);
  }
  progress.Close();
  solution->Stop();
  library.Delete(solution);

  if (storeFailed) return fail(error);
  if (saved && !saved->Restore(&error)) return fail(error);
  if (records.empty()) return fail("no frame could be read from " + options.inputPath);
  if (!writer.Finish(&error)) return fail(error);
  PrintSummary(out, options, schedule, records, counters.available(), facesFound,
               writer.ContactSheetPath());
  return 0;
}

}  // namespace vxa::simulator
