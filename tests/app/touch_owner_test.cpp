/*
 * Walks one TouchOwner through empty, held, released, held again and cleared, so each expectation
 * rests on the state left by the calls above it and their order matters.
 */
#include "app/touch_owner.hpp"

#include <gtest/gtest.h>

namespace kavrolin {
namespace {

TEST(TouchOwner, OnlyTheTouchThatTookTheHoldOwnsAndEndsIt) {
  const pw::Touch first(3, {10.0f, 10.0f});
  const pw::Touch second(4, {50.0f, 50.0f});
  // A separate object with the same id 3 as the first touch, used after the release to check that
  // nothing of the hold lives on under that id.
  const pw::Touch sameIdLater(3, {90.0f, 90.0f});
  TouchOwner owner;
  EXPECT_FALSE(owner.isHeld());
  EXPECT_FALSE(owner.owns(&first));
  EXPECT_FALSE(owner.release(&first));
  EXPECT_FALSE(owner.take(nullptr));

  EXPECT_TRUE(owner.take(&first));
  EXPECT_TRUE(owner.owns(&first));
  EXPECT_FALSE(owner.owns(&second));
  EXPECT_FALSE(owner.owns(nullptr));
  EXPECT_FALSE(owner.take(&second));  // the second finger cannot steal it
  EXPECT_TRUE(owner.owns(&first));
  EXPECT_FALSE(owner.release(&second));
  EXPECT_TRUE(owner.isHeld());
  EXPECT_TRUE(owner.release(&first));
  EXPECT_FALSE(owner.isHeld());
  EXPECT_FALSE(owner.owns(&sameIdLater));  // an id reused by a later touch holds nothing

  EXPECT_TRUE(owner.take(&second));
  owner.clear();
  EXPECT_FALSE(owner.isHeld());
  EXPECT_FALSE(owner.owns(&second));
  EXPECT_TRUE(owner.take(&first));
}

}  // namespace
}  // namespace kavrolin
