#ifndef VXA_BENCHMARKS_BENCHSOLUTION_H_
#define VXA_BENCHMARKS_BENCHSOLUTION_H_

// The library as a host sees it, in a folder of its own with the trivial
// engines beside it, plus direct access to those engines for comparison.
//
//   SolutionFolder folder("overhead");
//   WriteSolutionBits(kSolutionFraming);
//   tools::UniqueSolution solution = folder.MakeSolution();
//   solution->SetFormat(640, 480, 640, kVxaFourccNv12);  // starts framing

#include <cstdint>
#include <string>

#include "VXASolution.h"
#include "benchmarks/engines/BenchEngineApi.h"
#include "engines/BackgroundEngine.h"
#include "engines/FramingEngine.h"
#include "settings/SettingsContract.h"
#include "toolkit/solution/SolutionLibrary.h"

namespace vxa::bench {

void WriteSolutionBits(uint32_t bits);
void WriteColor(uint32_t color);
void WriteImagePath(const std::u16string& path);

class SolutionFolder {
 public:
  // Lays out <cases>/|name|/ anew and loads the library from it; throws on
  // failure.
  explicit SolutionFolder(const std::string& name);
  ~SolutionFolder();
  SolutionFolder(const SolutionFolder&) = delete;
  SolutionFolder& operator=(const SolutionFolder&) = delete;

  // The folder, for a host that puts more beside the library.
  [[nodiscard]] const std::string& Path() const { return path_; }
  [[nodiscard]] tools::UniqueSolution MakeSolution() const { return solution_.MakeSolution(); }

  // Engines made by the same engine libraries the objects use.
  [[nodiscard]] FramingEngine* CreateFramingEngine() const;
  void DestroyFramingEngine(FramingEngine* engine) const;
  [[nodiscard]] BackgroundEngine* CreateBackgroundEngine() const;
  void DestroyBackgroundEngine(BackgroundEngine* engine) const;

  // Every background engine of these libraries reports to |observer|.
  void ObserveBackground(BackgroundObserver observer, void* context) const;

 private:
  template <typename Function>
  Function Entry(const tools::HostLibrary& library, const char* name) const;

  std::string path_;
  tools::SolutionLibrary solution_;
  tools::HostLibrary framing_;
  tools::HostLibrary background_;
};

// A record with |count| faces spread over a 640 x 480 frame.
FrameMetadata MetadataWithFaces(uint32_t count);

// Puts back the count and entries a framing pass rewrote, with plain copies
// (a whole-record copy compiles to a slow string move).
void RestoreFaces(const FrameMetadata& original, FrameMetadata* meta);

}  // namespace vxa::bench

#endif  // VXA_BENCHMARKS_BENCHSOLUTION_H_
