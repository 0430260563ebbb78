// Loads a built sample engine library the way the solution does and hands
// out its entry points.
#ifndef VXA_TESTS_SAMPLES_SAMPLELIBRARY_H_
#define VXA_TESTS_SAMPLES_SAMPLELIBRARY_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "toolkit/system/HostLibrary.h"

namespace vxa::testing {

class SampleLibrary {
 public:
  explicit SampleLibrary(const char* path) {
    std::string error;
    EXPECT_TRUE(library_.Open(path, &error)) << error;
  }

  template <typename Function>
  Function* Entry(const char* name) const {
    void* address = library_.FindSymbol(name);
    EXPECT_NE(address, nullptr) << name;
    return reinterpret_cast<Function*>(address);
  }

 private:
  tools::HostLibrary library_;
};

// An engine made and destroyed through a library's entry points.
template <typename Engine>
class EngineFromLibrary {
 public:
  EngineFromLibrary(const SampleLibrary& library, const char* create, const char* destroy)
      : destroy_(library.Entry<void(void*)>(destroy)) {
    auto* make = library.Entry<void*()>(create);
    engine_ = make == nullptr ? nullptr : static_cast<Engine*>(make());
    EXPECT_NE(engine_, nullptr);
  }
  ~EngineFromLibrary() {
    if (engine_ != nullptr && destroy_ != nullptr) destroy_(engine_);
  }
  EngineFromLibrary(const EngineFromLibrary&) = delete;
  EngineFromLibrary& operator=(const EngineFromLibrary&) = delete;

  Engine* operator->() const { return engine_; }
  [[nodiscard]] Engine* get() const { return engine_; }
  explicit operator bool() const { return engine_ != nullptr; }

 private:
  void (*destroy_)(void*);
  Engine* engine_ = nullptr;
};

// Engines made from |library| while |held| wait before they load their
// person model, and place the person by the face boxes meanwhile, as they
// do while the model loads or without one. Returns |library|.
inline const SampleLibrary& HoldingModelLoads(const SampleLibrary& library, bool held = true) {
  auto* hold = library.Entry<void(int32_t)>("sampleBrevane_holdModelLoads");
  if (hold != nullptr) hold(held ? 1 : 0);
  return library;
}

}  // namespace vxa::testing

#endif  // VXA_TESTS_SAMPLES_SAMPLELIBRARY_H_
