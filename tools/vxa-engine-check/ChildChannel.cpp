#include "tools/vxa-engine-check/ChildChannel.h"

#include <algorithm>

namespace vxa::enginecheck {
namespace {

// A message: its kind, a blank, the number of fields, a newline, then each
// field as its length in decimal, a colon and its bytes.
constexpr size_t kMaxKind = 16;  // Lower-case letters.
constexpr size_t kMaxFields = 64;
constexpr size_t kMaxField = 64u << 20;

// Reads a decimal number ending at |end| from |text| at |*at|; false when
// the text is no such number, or not all there yet (|*complete| false).
bool ReadNumber(const std::string& text, size_t* at, char end, size_t* value, bool* complete) {
  size_t number = 0;
  size_t digits = 0;
  for (size_t i = *at; i < text.size(); ++i) {
    const char c = text[i];
    if (c == end && digits > 0) {
      *value = number;
      *at = i + 1;
      return true;
    }
    if (c < '0' || c > '9' || digits == 12) return false;
    number = number * 10 + static_cast<size_t>(c - '0');
    ++digits;
  }
  *complete = false;
  return false;
}

}  // namespace

std::string EncodeMessage(const std::string& kind, const std::vector<std::string>& fields) {
  std::string bytes = kind + " " + std::to_string(fields.size()) + "\n";
  for (const std::string& field : fields) bytes += std::to_string(field.size()) + ":" + field;
  return bytes;
}

void MessageReader::Feed(const char* data, size_t size) {
  if (offset_ > 0 && offset_ == pending_.size()) {
    pending_.clear();
    offset_ = 0;
  }
  pending_.append(data, size);
}

bool MessageReader::Next(ChannelMessage* message) {
  if (broken_) return false;
  size_t at = offset_;
  const size_t kindEnd = std::min(pending_.size(), at + kMaxKind + 1);
  size_t blank = at;
  while (blank < kindEnd && pending_[blank] >= 'a' && pending_[blank] <= 'z') ++blank;
  if (blank == kindEnd) {
    broken_ = blank - at > kMaxKind;  // Else the kind is not all there yet.
    return false;
  }
  if (pending_[blank] != ' ' || blank == at) {
    broken_ = true;
    return false;
  }
  ChannelMessage read;
  read.kind = pending_.substr(at, blank - at);
  at = blank + 1;
  bool complete = true;
  size_t count = 0;
  if (!ReadNumber(pending_, &at, '\n', &count, &complete) || count > kMaxFields) {
    broken_ = complete;
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    size_t length = 0;
    if (!ReadNumber(pending_, &at, ':', &length, &complete) || length > kMaxField) {
      broken_ = complete;
      return false;
    }
    if (pending_.size() - at < length) return false;
    read.fields.push_back(pending_.substr(at, length));
    at += length;
  }
  offset_ = at;
  *message = std::move(read);
  return true;
}

}  // namespace vxa::enginecheck
