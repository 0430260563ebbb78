// Reading values from the machine-wide settings store.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/Platform.h"
#include "tests/platform/SettingsStoreFixture.h"
#include "tests/support/SettingsWriter.h"
#include "toolkit/text/TextConversion.h"

namespace vxa::platform {
namespace {

using ::testing::Each;
using ::testing::ElementsAreArray;
using vxa::testing::DeleteKeyTree;
using vxa::testing::DeleteValue;
using vxa::testing::WriteBinaryValue;
using vxa::testing::WriteDwordValue;
using vxa::testing::WriteStringValue;

using Bytes = std::vector<uint8_t>;

// What the registry says of a handle whose key was deleted since it opened.
constexpr ErrorCode kKeyDeleted = kErrorKeyDeleted;

constexpr uint8_t kUntouched = 0xA5;
constexpr size_t kGuardBytes = 16;

std::string Narrow(const std::u16string& text) { return {text.begin(), text.end()}; }

class SettingsReadTest : public SettingsStoreTest {
 protected:
  ErrorCode Query(const char16_t* name, void* data, uint32_t* size) {
    return QuerySettingsValue(key_.get(), name, data, size);
  }
  Bytes Read(const char16_t* name) {
    Bytes buffer(64);
    auto size = static_cast<uint32_t>(buffer.size());
    EXPECT_EQ(Query(name, buffer.data(), &size), kErrorSuccess);
    buffer.resize(size);
    return buffer;
  }
};

struct StoredValue {
  const char* name;
  KeyWriter write;  // Stores "Value" in the key.
  Bytes expected;
};

void PrintTo(const StoredValue& value, std::ostream* out) { *out << value.name; }

const std::u16string kText = u"C:\\bg\\a.png";

std::vector<StoredValue> StoredValues() {
  return {
      {"Dword",
       [](auto& key) { WriteDwordValue(key, u"Value", 0x11223344); },
       {0x44, 0x33, 0x22, 0x11}},
      {"Binary",
       [](auto& key) {
         WriteBinaryValue(key, u"Value", {1, 2, 3, 4, 5, 6, 7, 8, 9});
       },
       {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"OddSizedBinary",
       [](auto& key) {
         WriteBinaryValue(key, u"Value", {'a', 0, 'b'});
       },
       {'a', 0, 'b'}},
      {"TextWithTerminator", [](auto& key) { WriteStringValue(key, u"Value", kText, true); },
       tools::StoredUtf16(kText, true)},
      {"TextWithoutTerminator", [](auto& key) { WriteStringValue(key, u"Value", kText, false); },
       tools::StoredUtf16(kText, false)},
  };
}

class StoredValueTest : public SettingsReadTest, public ::testing::WithParamInterface<StoredValue> {
 protected:
  void SetUp() override {
    SettingsReadTest::SetUp();
    if (HasFatalFailure()) return;
    GetParam().write(keyPath_);
    OpenKey();
  }
  [[nodiscard]] const Bytes& Expected() const { return GetParam().expected; }
  [[nodiscard]] uint32_t ExpectedSize() const { return static_cast<uint32_t>(Expected().size()); }
};

TEST_P(StoredValueTest, GivesItsSizeWhenAskedWithoutABuffer) {
  uint32_t size = 1;  // Whatever the caller had there.
  EXPECT_EQ(Query(u"Value", nullptr, &size), kErrorSuccess);
  EXPECT_EQ(size, ExpectedSize());
}

TEST_P(StoredValueTest, ReadsItsExactBytesWithoutWritingPastTheBuffer) {
  for (uint32_t spare : {0u, 6u}) {
    SCOPED_TRACE(spare);
    const uint32_t room = ExpectedSize() + spare;
    Bytes buffer(room + kGuardBytes, kUntouched);
    uint32_t size = room;
    ASSERT_EQ(Query(u"Value", buffer.data(), &size), kErrorSuccess);
    ASSERT_EQ(size, ExpectedSize());
    EXPECT_THAT(Bytes(buffer.begin(), buffer.begin() + size), ElementsAreArray(Expected()));
    EXPECT_THAT(Bytes(buffer.begin() + room, buffer.end()), Each(kUntouched));
  }
}

TEST_P(StoredValueTest, TooSmallABufferGivesMoreDataAndTheSizeNeeded) {
  for (uint32_t room : {0u, ExpectedSize() / 2, ExpectedSize() - 1}) {
    SCOPED_TRACE(room);
    Bytes buffer(room + kGuardBytes, kUntouched);
    uint32_t size = room;
    EXPECT_EQ(Query(u"Value", buffer.data(), &size), kErrorMoreData);
    EXPECT_EQ(size, ExpectedSize());
    EXPECT_THAT(Bytes(buffer.begin() + room, buffer.end()), Each(kUntouched));
  }
}

INSTANTIATE_TEST_SUITE_P(Values, StoredValueTest, ::testing::ValuesIn(StoredValues()),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(SettingsReadTest, AnEmptyValueReadsAsZeroBytes) {
  WriteBinaryValue(keyPath_, u"Value", {});
  OpenKey();
  uint32_t size = 1;
  EXPECT_EQ(Query(u"Value", nullptr, &size), kErrorSuccess);
  EXPECT_EQ(size, 0u);
  Bytes buffer(4, kUntouched);
  size = 0;
  EXPECT_EQ(Query(u"Value", buffer.data(), &size), kErrorSuccess);
  EXPECT_EQ(size, 0u);
  EXPECT_THAT(buffer, Each(kUntouched));
}

TEST_F(SettingsReadTest, AMissingKeyDoesNotOpen) {
  WriteDwordValue(SubKey(u"Present"), u"AValue", 1);
  const std::u16string paths[] = {SubKey(u"Absent"), SubKey(u"Absent\\Deeper"),
                                  SubKey(u"Present\\AValue")};
  for (const std::u16string& path : paths) {
    SCOPED_TRACE(Narrow(path));
    int junk = 0;
    auto key = reinterpret_cast<SettingsKeyHandle>(&junk);
    EXPECT_EQ(OpenSettingsKey(path.c_str(), &key), kErrorFileNotFound);
    EXPECT_EQ(key, nullptr);
  }
}

TEST_F(SettingsReadTest, AMissingValueIsNotFound) {
  WriteDwordValue(keyPath_, u"Other", 1);
  WriteDwordValue(keyPath_, u"Deleted", 2);
  DeleteValue(keyPath_, u"Deleted");
  WriteDwordValue(SubKey(u"SubKey"), u"Inner", 3);
  OpenKey();
  // "SubKey" names a key, not a value; "Inner" lives in the sub-key only.
  for (const char16_t* name : {u"Absent", u"Deleted", u"SubKey", u"Inner"}) {
    SCOPED_TRACE(Narrow(name));
    uint8_t buffer[8];
    uint32_t size = sizeof buffer;
    EXPECT_EQ(Query(name, buffer, &size), kErrorFileNotFound);
    size = 0;
    EXPECT_EQ(Query(name, nullptr, &size), kErrorFileNotFound);
  }
}

TEST_F(SettingsReadTest, AnOpenKeyReadsTheValueAsItIsNow) {
  WriteBinaryValue(keyPath_, u"Value", {1, 2, 3, 4, 5, 6, 7, 8});
  OpenKey();
  EXPECT_THAT(Read(u"Value"), ElementsAreArray(Bytes{1, 2, 3, 4, 5, 6, 7, 8}));
  WriteDwordValue(keyPath_, u"Value", 0x0A0B0C0D);
  EXPECT_THAT(Read(u"Value"), ElementsAreArray(Bytes{0x0D, 0x0C, 0x0B, 0x0A}));
  DeleteValue(keyPath_, u"Value");
  uint32_t size = 0;
  EXPECT_EQ(Query(u"Value", nullptr, &size), kErrorFileNotFound);
}

TEST_F(SettingsReadTest, AReaderNeverSeesAValueHalfReplaced) {
  const Bytes shorter(8, 0x11);
  const Bytes longer(24, 0x22);
  WriteBinaryValue(keyPath_, u"Value", shorter);
  OpenKey();
  std::atomic<bool> writing{true};
  std::string writeFailure;
  std::thread writer([&] {
    try {
      for (int round = 0; round < 400; ++round) {
        WriteBinaryValue(keyPath_, u"Value", round % 2 == 0 ? longer : shorter);
      }
    } catch (const std::exception& error) {
      writeFailure = error.what();
    }
    writing = false;
  });
  while (writing) {
    uint8_t buffer[32];
    uint32_t size = sizeof buffer;
    const ErrorCode status = Query(u"Value", buffer, &size);
    const Bytes seen(buffer, buffer + (status == 0 ? size : 0));
    if (status != 0 || (seen != shorter && seen != longer)) {
      ADD_FAILURE() << "status " << status << ", " << size << " bytes, first " << int{buffer[0]};
      break;
    }
  }
  writer.join();
  EXPECT_EQ(writeFailure, "");
}

TEST_F(SettingsReadTest, ADeletedKeySaysSoThroughItsHandle) {
  WriteDwordValue(keyPath_, u"Value", 1);
  OpenKey();
  DeleteKeyTree(keyPath_);
  uint32_t size = 0;
  EXPECT_EQ(Query(u"Value", nullptr, &size), kKeyDeleted);
  EXPECT_EQ(ArmSettingsChangeNotification(key_.get(), event_.get()), kKeyDeleted);
}

}  // namespace
}  // namespace vxa::platform
