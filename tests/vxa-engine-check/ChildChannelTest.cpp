// The channel from an engine's process to the checker: messages come
// through a pipe in chunks of any size, and their fields hold any bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tools/vxa-engine-check/ChildChannel.h"

namespace vxa::enginecheck {
namespace {

std::vector<ChannelMessage> ReadAll(MessageReader& reader) {
  std::vector<ChannelMessage> messages;
  ChannelMessage message;
  while (reader.Next(&message)) messages.push_back(message);
  return messages;
}

TEST(ChildChannelTest, MessagesArriveWholeHoweverThePipeCutsThem) {
  const std::vector<ChannelMessage> sent = {
      {"enter", {"Process", "order.run", "NV12 320x180, src == dst"}},
      {"return", {}},
      {"result", {"line\nbreak", "12:colon", "", std::string("\0\xff", 2)}},
      {"strip", {std::string(200000, 'x')}},
  };
  std::string bytes;
  for (const ChannelMessage& message : sent) bytes += EncodeMessage(message.kind, message.fields);
  for (const size_t chunk : {size_t{1}, size_t{7}, size_t{65536}, bytes.size()}) {
    SCOPED_TRACE(chunk);
    MessageReader reader;
    std::vector<ChannelMessage> received;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
      reader.Feed(bytes.data() + at, std::min(chunk, bytes.size() - at));
      for (const ChannelMessage& message : ReadAll(reader)) received.push_back(message);
    }
    ASSERT_EQ(received.size(), sent.size());
    for (size_t i = 0; i < sent.size(); ++i) {
      EXPECT_EQ(received[i].kind, sent[i].kind);
      EXPECT_EQ(received[i].fields, sent[i].fields);
    }
    EXPECT_FALSE(reader.broken());
  }
}

// An engine writing into the channel's descriptor: what follows is never
// taken for the checker's own messages.
TEST(ChildChannelTest, BytesThatAreNoMessageBreakTheChannelForGood) {
  for (const std::string& garbage :
       {std::string("all checks passed\n"), std::string("end x\n"), std::string(40, 'a')}) {
    SCOPED_TRACE(garbage);
    MessageReader reader;
    reader.Feed(garbage.data(), garbage.size());
    const std::string end = EncodeMessage("end", {});
    reader.Feed(end.data(), end.size());
    EXPECT_TRUE(ReadAll(reader).empty());
    EXPECT_TRUE(reader.broken());
  }
}

}  // namespace
}  // namespace vxa::enginecheck
