#ifndef VXA_TOOLS_HOST_SIMULATOR_OUTPUTWRITER_H_
#define VXA_TOOLS_HOST_SIMULATOR_OUTPUTWRITER_H_

// Writes a run's results on a thread of its own, so encoding pictures never
// holds up the paced frames: frames/NNNNN.png, frames.jsonl and, at the end,
// contact-sheet.png.

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/ThreadSafety.h"
#include "toolkit/pictures/YuvFrame.h"
#include "tools/host_simulator/ContactSheet.h"
#include "tools/host_simulator/FrameRecord.h"

namespace vxa::simulator {

class OutputWriter {
 public:
  OutputWriter(std::string folder, int width, int height, PixelFormat format,
               std::vector<int> sampleFrames);
  ~OutputWriter();
  OutputWriter(const OutputWriter&) = delete;
  OutputWriter& operator=(const OutputWriter&) = delete;

  // Makes the folders and opens frames.jsonl; false with a one-line |error|.
  bool Open(std::string* error);
  // Queues one processed frame; |input| is kept only for sampled frames.
  // Blocks while the writer is far behind.
  void Add(FrameRecord record, const RgbImage& input, const std::vector<uint8_t>& output);
  // Writes what is queued and the contact sheet; false with |error| when a
  // file could not be written.
  bool Finish(std::string* error);

  [[nodiscard]] std::string ContactSheetPath() const;

 private:
  struct Item {
    FrameRecord record;
    RgbImage input;
    std::vector<uint8_t> output;
  };
  void Run();
  void Write(const Item& item);
  [[nodiscard]] int SlotOf(int frame) const;

  const std::string folder_;
  const int width_;
  const int height_;
  const PixelFormat format_;
  const std::vector<int> sampleFrames_;
  ContactSheet sheet_;
  std::FILE* jsonl_ = nullptr;

  Mutex mutex_;
  std::condition_variable_any changed_;
  std::deque<Item> queue_ VXA_GUARDED_BY(mutex_);
  bool finishing_ VXA_GUARDED_BY(mutex_) = false;
  std::string firstError_ VXA_GUARDED_BY(mutex_);
  std::thread worker_;
};

}  // namespace vxa::simulator

#endif  // VXA_TOOLS_HOST_SIMULATOR_OUTPUTWRITER_H_
