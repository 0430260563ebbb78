// UniqueHandle releases each handle it owns exactly once, and never the
// empty value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/UniqueHandle.h"

namespace vxa::platform {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

struct FakeObject {};
using FakeHandle = FakeObject*;

std::vector<FakeHandle> g_released;

void ReleaseFake(FakeHandle handle) { g_released.push_back(handle); }

using UniqueFake = UniqueHandle<FakeHandle, &ReleaseFake>;

class UniqueHandleTest : public ::testing::Test {
 protected:
  void SetUp() override { g_released.clear(); }

  FakeObject first_;
  FakeObject second_;
};

TEST_F(UniqueHandleTest, ReleasesWhatItOwnsOnDestructionAndOnReset) {
  {
    UniqueFake owner(&first_);
    EXPECT_EQ(owner.get(), &first_);
    EXPECT_TRUE(owner);
    owner.reset(&second_);
    EXPECT_THAT(g_released, ElementsAre(&first_));
    owner.reset(&second_);  // The same handle again is kept, not released.
    EXPECT_THAT(g_released, ElementsAre(&first_));
  }
  EXPECT_THAT(g_released, ElementsAre(&first_, &second_));

  UniqueFake emptied(&first_);
  emptied.reset();
  EXPECT_FALSE(emptied);
  EXPECT_THAT(g_released, ElementsAre(&first_, &second_, &first_));
}

TEST_F(UniqueHandleTest, NeverReleasesNull) {
  {
    UniqueFake empty;
    EXPECT_FALSE(empty);
    empty.reset();
    UniqueFake fromNull(nullptr);
    fromNull.reset(&first_);
    fromNull.reset(nullptr);
  }
  EXPECT_THAT(g_released, ElementsAre(&first_));
}

// Stands in for an API that hands out a handle through an out-parameter.
void OpenInto(FakeHandle opened, FakeHandle* out) { *out = opened; }

TEST_F(UniqueHandleTest, PutReleasesTheOldHandleAndTakesTheOneWrittenThrough) {
  {
    UniqueFake owner(&first_);
    OpenInto(&second_, owner.put());
    EXPECT_THAT(g_released, ElementsAre(&first_));
    EXPECT_EQ(owner.get(), &second_);

    // A failed open leaves null behind: nothing is released later.
    OpenInto(nullptr, owner.put());
    EXPECT_FALSE(owner);
    EXPECT_THAT(g_released, ElementsAre(&first_, &second_));
  }
  EXPECT_THAT(g_released, ElementsAre(&first_, &second_));
}

TEST_F(UniqueHandleTest, ReleaseGivesUpOwnershipWithoutReleasing) {
  FakeHandle taken = nullptr;
  {
    UniqueFake owner(&first_);
    taken = owner.release();
    EXPECT_FALSE(owner);
  }
  EXPECT_EQ(taken, &first_);
  EXPECT_THAT(g_released, IsEmpty());
}

TEST_F(UniqueHandleTest, MovingHandsOverOwnership) {
  {
    UniqueFake source(&first_);
    UniqueFake constructed(std::move(source));
    EXPECT_FALSE(source);  // NOLINT(bugprone-use-after-move): the moved-from state is tested
    EXPECT_EQ(constructed.get(), &first_);

    UniqueFake assigned(&second_);
    assigned = std::move(constructed);  // Releases what |assigned| held.
    EXPECT_THAT(g_released, ElementsAre(&second_));
    EXPECT_FALSE(constructed);  // NOLINT(bugprone-use-after-move): the moved-from state is tested
    EXPECT_EQ(assigned.get(), &first_);

    UniqueFake& alias = assigned;
    assigned = std::move(alias);  // Onto itself: keeps the handle.
    EXPECT_EQ(assigned.get(), &first_);
    EXPECT_THAT(g_released, ElementsAre(&second_));
  }
  EXPECT_THAT(g_released, ElementsAre(&second_, &first_));
}

// Descriptors: 0 is a handle like any other, -1 is none.
std::vector<int> g_closed;
void CloseFake(int descriptor) { g_closed.push_back(descriptor); }
using UniqueFakeDescriptor = UniqueHandle<int, &CloseFake, -1>;

TEST(UniqueDescriptorTest, ReleasesDescriptorZeroAndNeverTheEmptyValue) {
  g_closed.clear();
  {
    UniqueFakeDescriptor none;
    EXPECT_FALSE(none);
    EXPECT_EQ(none.get(), -1);
    UniqueFakeDescriptor zero(0);
    EXPECT_TRUE(zero);
    UniqueFakeDescriptor taken(std::move(zero));
    EXPECT_EQ(zero.get(), -1);  // NOLINT(bugprone-use-after-move): the moved-from state is tested
    *none.put() = 7;
    EXPECT_EQ(none.release(), 7);
  }
  EXPECT_THAT(g_closed, ElementsAre(0));
}

}  // namespace
}  // namespace vxa::platform
