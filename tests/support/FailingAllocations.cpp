#include "tests/support/FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace vxa::testing {
namespace {

thread_local int armed = 0;
thread_local uint64_t refused = 0;

}  // namespace

FailingAllocations::FailingAllocations() { ++armed; }
FailingAllocations::~FailingAllocations() { --armed; }
uint64_t FailingAllocations::Refused() { return refused; }

AllocationsAllowed::AllocationsAllowed() : armed_(armed) { armed = 0; }
AllocationsAllowed::~AllocationsAllowed() { armed = armed_; }

}  // namespace vxa::testing

// Every form that allocates through malloc is replaced, so no block made by
// one runtime (a sanitizer's) is freed by another; the aligned forms are
// left to the runtime, new and delete alike. The replacements are the
// allocator, so they manage memory by hand.
// NOLINTBEGIN(cppcoreguidelines-no-malloc)
void* operator new(std::size_t size) {
  if (vxa::testing::armed > 0) {
    ++vxa::testing::refused;
    throw std::bad_alloc();
  }
  if (void* block = std::malloc(size != 0 ? size : 1)) return block;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return operator new(size);
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept {
  return operator new(size, tag);
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete[](void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }
void operator delete[](void* block, std::size_t) noexcept { std::free(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { std::free(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { std::free(block); }
// NOLINTEND(cppcoreguidelines-no-malloc)
