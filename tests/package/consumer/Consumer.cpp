// Drives one solution object through its whole life, as a host does, with
// framing switched on in the stored settings. The library loads the sample
// engines installed beside it, so the framing engine writes the output frame;
// without them the output would stay as the host left it.
#include <VXASolution.h>

#include <algorithm>
#include <cstdio>
#include <vector>

int main() {
  IVXA_Solution* solution = createSolution();
  if (solution == nullptr) {
    std::puts("createSolution returned null");
    return 1;
  }
  constexpr uint32_t kWidth = 64;
  constexpr uint32_t kHeight = 48;
  constexpr uint8_t kGrey = 0x80;
  std::vector<uint8_t> source(kWidth * kHeight * 3 / 2, kGrey);
  std::vector<uint8_t> destination(source.size(), 0);
  FrameMetadata metadata{};
  const int32_t formatStatus = solution->SetFormat(kWidth, kHeight, kWidth, kVxaFourccNv12);
  const int32_t processStatus = solution->Process(source.data(), destination.data(), &metadata);
  solution->Stop();
  deleteSolution(solution);
  if (formatStatus != 0 || processStatus != 0) {
    std::printf("SetFormat returned %d, Process returned %d\n", formatStatus, processStatus);
    return 1;
  }
  // A flat grey frame framed is the same flat grey frame.
  if (std::any_of(destination.begin(), destination.end(), [](uint8_t v) { return v != kGrey; })) {
    std::puts("consumer: the output frame was not written by a framing engine");
    return 1;
  }
  std::puts("consumer: the framing engine made the frame");
  return 0;
}
