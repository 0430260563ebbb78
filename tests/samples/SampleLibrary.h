// Loads a built sample engine library the way the solution does and hands
// out its entry points.
#ifndef VXA_TESTS_SAMPLES_SAMPLELIBRARY_H_
#define VXA_TESTS_SAMPLES_SAMPLELIBRARY_H_

#include <gtest/gtest.h>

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
  Engine* get() const { return engine_; }
  explicit operator bool() const { return engine_ != nullptr; }

 private:
  void (*destroy_)(void*);
  Engine* engine_ = nullptr;
};

}  // namespace vxa::testing

#endif  // VXA_TESTS_SAMPLES_SAMPLELIBRARY_H_
