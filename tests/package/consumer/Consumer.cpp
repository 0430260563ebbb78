// Drives one solution object through its whole life, as a host does. The
// engines are not installed beside the library, so frames pass untouched.
#include <VXASolution.h>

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
  std::vector<uint8_t> source(kWidth * kHeight * 3 / 2, 0x80);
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
  std::puts("consumer: created, ran and deleted a solution");
  return 0;
}
