// Implements each interface once, so that compiling this file makes the
// compiler lay out (and, with -fdump-vtable-layouts, print) every virtual
// table a host or an engine of that compiler would use.
#include "VXASolution.h"
#include "engines/BackgroundEngine.h"
#include "engines/FramingEngine.h"

class ProbeSolution final : public IVXA_Solution {
 public:
#if !defined(_MSC_VER)
  void* DestroyFromSlotZero(unsigned int) override { return this; }
#endif
  int32_t SetFormat(uint32_t, uint32_t, uint32_t, uint32_t) override { return 0; }
  int32_t Process(void*, void*, FrameMetadata*) override { return 0; }
  void Stop() override {}
};

class ProbeFramingEngine final : public vxa::FramingEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t, uint32_t) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Process(vxa::PixelRect*, void*, void*, uint32_t, vxa::PixelRect*) override { return 0; }
};

class ProbeBackgroundEngine final : public vxa::BackgroundEngine {
 public:
  void Reserved0() override {}
  int32_t Start(uint32_t, uint32_t, uint32_t, uint32_t, uint64_t) override { return 0; }
  int32_t Stop() override { return 0; }
  int32_t Process(void*, void*, FrameMetadata*) override { return 0; }
  void Reserved4() override {}
  int32_t SetBackground(uint32_t, const void*, uint32_t) override { return 0; }
};

ProbeSolution g_solution;
ProbeFramingEngine g_framingEngine;
ProbeBackgroundEngine g_backgroundEngine;
