#ifndef VXA_TOOLS_VXA_ENGINE_CHECK_CHILDCHANNEL_H_
#define VXA_TOOLS_VXA_ENGINE_CHECK_CHILDCHANNEL_H_

// The messages the process that runs an engine sends the checker: a kind
// and any number of fields of any bytes, each message written whole.
//
//   const std::string bytes = EncodeMessage("enter", {"Process", id, where});
//   MessageReader reader;  reader.Feed(data, size);
//   ChannelMessage message;  while (reader.Next(&message)) ...

#include <cstddef>
#include <string>
#include <vector>

namespace vxa::enginecheck {

struct ChannelMessage {
  std::string kind;
  std::vector<std::string> fields;
};

std::string EncodeMessage(const std::string& kind, const std::vector<std::string>& fields);

class MessageReader {
 public:
  void Feed(const char* data, size_t size);
  // The next whole message; false until one has arrived.
  bool Next(ChannelMessage* message);
  // Bytes that make no message: the channel carried something else.
  [[nodiscard]] bool broken() const { return broken_; }

 private:
  std::string pending_;
  size_t offset_ = 0;
  bool broken_ = false;
};

}  // namespace vxa::enginecheck

#endif  // VXA_TOOLS_VXA_ENGINE_CHECK_CHILDCHANNEL_H_
