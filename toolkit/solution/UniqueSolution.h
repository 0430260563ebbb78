#ifndef VXA_TOOLKIT_SOLUTION_UNIQUESOLUTION_H_
#define VXA_TOOLKIT_SOLUTION_UNIQUESOLUTION_H_

// One solution object a host holds, given back through the library's own
// deleteSolution when it goes, never by delete: the object was made by the
// library's runtime, which may not be the host's. The library that made it
// must stay loaded until then.
//
//   vxa::tools::UniqueSolution solution = library.MakeSolution();
//   if (!solution) return Fail("no solution object");
//   solution->SetFormat(640, 480, 640, kVxaFourccNv12);
//   // Deleted here, or by solution.reset().

#include <utility>

#include "VXASolution.h"

namespace vxa::tools {

class UniqueSolution {
 public:
  using Deleter = decltype(&deleteSolution);

  UniqueSolution() noexcept = default;
  // Takes |solution| (null for none), deleted with |destroy|.
  UniqueSolution(IVXA_Solution* solution, Deleter destroy) noexcept
      : solution_(solution), destroy_(destroy) {}
  ~UniqueSolution() { reset(); }

  UniqueSolution(const UniqueSolution&) = delete;
  UniqueSolution& operator=(const UniqueSolution&) = delete;
  UniqueSolution(UniqueSolution&& other) noexcept
      : solution_(std::exchange(other.solution_, nullptr)), destroy_(other.destroy_) {}
  UniqueSolution& operator=(UniqueSolution&& other) noexcept {
    if (this != &other) {
      reset();
      solution_ = std::exchange(other.solution_, nullptr);
      destroy_ = other.destroy_;
    }
    return *this;
  }

  [[nodiscard]] IVXA_Solution* get() const noexcept { return solution_; }
  IVXA_Solution* operator->() const noexcept { return solution_; }
  explicit operator bool() const noexcept { return solution_ != nullptr; }

  // Deletes the object held, if any.
  void reset() noexcept {
    if (IVXA_Solution* old = std::exchange(solution_, nullptr)) destroy_(old);
  }
  // Gives up the object without deleting it.
  [[nodiscard]] IVXA_Solution* release() noexcept { return std::exchange(solution_, nullptr); }

 private:
  IVXA_Solution* solution_ = nullptr;
  Deleter destroy_ = nullptr;
};

}  // namespace vxa::tools

#endif  // VXA_TOOLKIT_SOLUTION_UNIQUESOLUTION_H_
