/*
 * Turns processed frames into PNG files, JSON lines and one contact sheet, with a single worker
 * thread between the caller and the disk. Open starts the worker, Add passes it frames through a
 * bounded queue, and Finish lets it drain the queue, joins it and writes the sheet. The queue, the
 * finishing flag and the first error share one mutex; the sheet and the JSON file belong to the
 * worker until it has been joined.
 */
#include "tools/host_simulator/OutputWriter.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "toolkit/pictures/Png.h"

namespace vxa::simulator {
namespace {

// Bounds memory, as each queued item holds a whole output frame: Add waits while 32 are pending.
constexpr size_t kMaxQueued = 32;

std::string FrameFileName(int frame) {
  char name[32];
  std::snprintf(name, sizeof(name), "%05d.png", frame);
  return name;
}

}  // namespace

OutputWriter::OutputWriter(std::string folder, int width, int height, PixelFormat format,
                           std::vector<int> sampleFrames)
    : folder_(std::move(folder)),
      width_(width),
      height_(height),
      format_(format),
      sampleFrames_(std::move(sampleFrames)),
      sheet_(width, height, static_cast<int>(sampleFrames_.size())) {}

OutputWriter::~OutputWriter() {
  std::string ignored;
  // A worker still joinable means Finish has not joined it, and destroying a joinable std::thread
  // ends the program.
  if (worker_.joinable()) Finish(&ignored);
  if (jsonl_ != nullptr) std::fclose(jsonl_);
}

std::string OutputWriter::ContactSheetPath() const { return folder_ + "/contact-sheet.png"; }

bool OutputWriter::Open(std::string* error) {
  std::error_code failure;
  std::filesystem::create_directories(std::filesystem::u8path(folder_ + "/frames"), failure);
  if (failure) {
    *error = "cannot make " + folder_ + "/frames: " + failure.message();
    return false;
  }
  // Frames of an earlier, longer run would be mistaken for this one's.
  for (const auto& entry :
       std::filesystem::directory_iterator(std::filesystem::u8path(folder_ + "/frames"), failure)) {
    if (entry.path().extension() == ".png") std::filesystem::remove(entry.path(), failure);
  }
  const std::string jsonlPath = folder_ + "/frames.jsonl";
  jsonl_ = std::fopen(jsonlPath.c_str(), "wb");
  if (jsonl_ == nullptr) {
    *error = "cannot write " + jsonlPath;
    return false;
  }
  // Started last, so a failed Open leaves no thread behind and jsonl_ is set before Run can use
  // it.
  worker_ = std::thread([this] { Run(); });
  return true;
}

// With samples 5, 20 and 40, frame 20 gives slot 1 and frame 21 gives -1. Both threads call this
// without the lock because sampleFrames_ is const.
int OutputWriter::SlotOf(int frame) const {
  const auto found = std::find(sampleFrames_.begin(), sampleFrames_.end(), frame);
  return found == sampleFrames_.end() ? -1 : static_cast<int>(found - sampleFrames_.begin());
}

void OutputWriter::Add(FrameRecord record, const RgbImage& input,
                       const std::vector<uint8_t>& output) {
  const bool sampled = SlotOf(record.frame) >= 0;
  // The frame is copied before the lock is taken, so the worker is not held up by it.
  Item item{std::move(record), sampled ? input : RgbImage(), output};
  MutexLock lock(mutex_);
  changed_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return queue_.size() < kMaxQueued; });
  queue_.push_back(std::move(item));
  changed_.notify_all();
}

void OutputWriter::Run() {
  for (;;) {
    Item item;
    {
      MutexLock lock(mutex_);
      changed_.wait(lock, [this]() VXA_REQUIRES(mutex_) { return !queue_.empty() || finishing_; });
      // Finishing ends the loop only once the queue is empty, so frames already queued still get
      // written.
      if (queue_.empty()) return;
      item = std::move(queue_.front());
      queue_.pop_front();
      changed_.notify_all();
    }
    // Runs outside the lock, so Add can queue more while this frame is encoded.
    Write(item);
  }
}

void OutputWriter::Write(const Item& item) {
  RgbImage output;
  FrameToRgb(item.output.data(), format_, width_, height_, &output);
  const std::string pngPath = folder_ + "/frames/" + FrameFileName(item.record.frame);
  const bool pngWritten = WritePng(pngPath, output);
  const std::string line = JsonLine(item.record) + "\n";
  const bool lineWritten = std::fwrite(line.data(), 1, line.size(), jsonl_) == line.size();
  const int slot = SlotOf(item.record.frame);
  if (slot >= 0) {
    std::string label =
        "frame " + std::to_string(item.record.frame) + ": " + EngineName(item.record.engine);
    if (item.record.engine == Engine::kBackground) {
      label += std::string(" ") + BackgroundModeName(item.record.solution);
    }
    if (item.record.maskIoU) {
      char iou[32];
      std::snprintf(iou, sizeof(iou), ", IoU %.2f", *item.record.maskIoU);
      label += iou;
    }
    sheet_.Add(slot, item.input, item.record.facesIn, output, item.record.facesOut,
               item.record.engine, label);
  }
  if (!pngWritten || !lineWritten) {
    MutexLock lock(mutex_);
    // Later frames are still attempted after a failure, but only the first one is reported.
    if (firstError_.empty()) {
      firstError_ = "cannot write " + (pngWritten ? folder_ + "/frames.jsonl" : pngPath);
    }
  }
}

bool OutputWriter::Finish(std::string* error) {
  {
    MutexLock lock(mutex_);
    finishing_ = true;
    changed_.notify_all();
  }
  if (worker_.joinable()) worker_.join();
  MutexLock lock(mutex_);  // Uncontended: the worker has ended.
  // Closing flushes buffered lines, so a full disk may show only here.
  if (jsonl_ != nullptr && std::fclose(jsonl_) != 0 && firstError_.empty()) {
    firstError_ = "cannot write " + folder_ + "/frames.jsonl";
  }
  // Keeps the destructor from closing the file again.
  jsonl_ = nullptr;
  if (firstError_.empty() && !WritePng(ContactSheetPath(), sheet_.image())) {
    firstError_ = "cannot write " + ContactSheetPath();
  }
  *error = firstError_;
  return firstError_.empty();
}

}  // namespace vxa::simulator
