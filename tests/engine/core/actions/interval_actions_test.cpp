/*
 * Drives timed actions on a node, one fixed tick at a time, and compares the node's properties
 * with hand-computed values. Sixty ticks make one second, so a 0.5 s action ends on its 30th tick.
 * Each test sets a start state, hands an action to the node from the shared fixture, ticks part or
 * all of the way and reads the result. Tables that reuse the node must stop leftover actions and
 * reset the property before the next case.
 */
#include "engine/core/actions/interval_actions.hpp"

#include <gtest/gtest.h>

#include "engine/core/actions/action_fixture.hpp"

namespace pw {
namespace {

using IntervalActions = test::ActionTest;

// The first tick already moves the node by a full step, 60 · 1/60 = 1. The action still counts as
// running after 59 ticks, then lands on the exact end and is removed within the 60th.
TEST_F(IntervalActions, FirstStepIsAFullTickAndTheEndIsExact) {
  node->runAction(MoveBy::create(1.0f, {60.0f, 120.0f}));
  harness.tick();
  EXPECT_FLOAT_EQ(node->getPositionX(), 1.0f);
  harness.tick(58);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  harness.tick();
  EXPECT_EQ(node->getPosition(), Vec2(60.0f, 120.0f));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Each move adds its own step to the current position instead of writing an absolute one. Half-way
// both give 30; the outside +100 makes it (130, 30), and the second halves add 30 each, giving
// (160, 60).
TEST_F(IntervalActions, SimultaneousMovesAddUpAndOutsideMovesShiftThePath) {
  node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
  node->runAction(MoveBy::create(1.0f, {0.0f, 60.0f}));
  harness.tick(30);
  EXPECT_EQ(node->getPosition(), Vec2(30.0f, 30.0f));
  node->setPosition(node->getPosition() + Vec2(100.0f, 0.0f));
  harness.tick(30);
  EXPECT_EQ(node->getPosition(), Vec2(160.0f, 60.0f));

  // A move-to takes its delta at start, so an outside move shifts its end too.
  node->setPosition(0.0f, 0.0f);
  // The delta is fixed at (30, 0). After 15 of 30 ticks x is 15, y is then set to 10 from outside,
  // and the rest of the move leaves that 10 alone, so the end is (30, 10) and not the given
  // target.
  node->runAction(MoveTo::create(0.5f, {30.0f, 0.0f}));
  harness.tick(15);
  node->setPositionY(10.0f);
  harness.tick(15);
  EXPECT_EQ(node->getPosition(), Vec2(30.0f, 10.0f));
}

TEST_F(IntervalActions, JumpToReachesItsHeightAndLandsOnTheEnd) {
  struct Case {
    int jumps;
    int tick;
    Vec2 expected;
  };
  // JumpTo((0,0) -> (240,60), height 100): y = 4h·frac·(1-frac) + 60t, x = 240t.
  const Case cases[] = {
      {1, 30, {120.0f, 130.0f}},  // Top of the single jump: 100 + 30.
      {1, 15, {60.0f, 90.0f}},    // frac .25: 75 + 15.
      {2, 15, {60.0f, 115.0f}},   // Top of the first of two jumps.
      {2, 30, {120.0f, 30.0f}},   // Between the two jumps: on the line.
      {1, 60, {240.0f, 60.0f}},  {2, 60, {240.0f, 60.0f}},
  };
  for (const Case& c : cases) {
    // Cases that stop at tick 15 or 30 leave their jump unfinished; it would go on adding to the
    // next case's path.
    node->stopAllActions();
    node->setPosition(0.0f, 0.0f);
    node->runAction(JumpTo::create(1.0f, {240.0f, 60.0f}, 100.0f, c.jumps));
    // With two jumps, tick 15 gives t = .25 and frac = .5, so y = 100 + 15 = 115. At tick 30 frac
    // has wrapped to 0 and just the line's 30 is left.
    harness.tick(c.tick);
    EXPECT_NEAR(node->getPositionX(), c.expected.x, 1e-3) << c.jumps << " jumps, tick " << c.tick;
    EXPECT_NEAR(node->getPositionY(), c.expected.y, 1e-3) << c.jumps << " jumps, tick " << c.tick;
  }
}

TEST_F(IntervalActions, JumpByIsAnOffsetFromWhereItStarts) {
  node->setPosition(10.0f, 20.0f);
  node->runAction(JumpBy::create(0.5f, {100.0f, 0.0f}, 50.0f, 3));
  // Half a second is 30 ticks, so all three jumps are complete and the height adds nothing: (10 +
  // 100, 20 + 0).
  harness.tick(30);
  EXPECT_EQ(node->getPosition(), Vec2(110.0f, 20.0f));
}

// Tick 20 is t = .333, past .25, so the node shows even if it began hidden. Tick 40 is t = .667,
// which wraps to .167 and hides it. Tick 60 ends the action and brings back the visibility it had
// at the start.
TEST_F(IntervalActions, BlinkStartsHiddenAndRestoresVisibilityWhenItEnds) {
  struct Case {
    bool visibleAtStart;
    int tick;
    bool expected;
  };
  // Blink(1 s, 2): a slice is 0.5; visible iff fmod(t, 0.5) > 0.25.
  const Case cases[] = {
      {true, 10, false}, {true, 20, true},  {true, 40, false},  {true, 59, true},
      {true, 60, true},  {false, 20, true}, {false, 60, false},
  };
  for (const Case& c : cases) {
    node->stopAllActions();
    // Must come after the stop and before the new blink: this is the state the blink has to
    // restore at its end.
    node->setVisible(c.visibleAtStart);
    node->runAction(Blink::create(1.0f, 2));
    harness.tick(c.tick);
    EXPECT_EQ(node->isVisible(), c.expected) << "from " << c.visibleAtStart << ", tick " << c.tick;
  }
}

TEST_F(IntervalActions, BlinkStoppedByHandKeepsItsCurrentVisibility) {
  node->setVisible(true);
  Action* blink = node->runAction(Blink::create(1.0f, 2));
  harness.tick(10);
  ASSERT_FALSE(node->isVisible());
  node->stopAction(blink);
  // Runs past the moment the blink would have ended, which shows that the restore belongs to
  // finishing and not to stopping.
  harness.tick(60);
  EXPECT_FALSE(node->isVisible());
}

// The start is reduced by fmod, and a difference beyond half a turn goes the other way round. The
// end is therefore start plus turn, not always the target's own number: 350 to 10 is +20 and ends
// at 370, while 720 becomes 0 and ends at 90.
TEST_F(IntervalActions, RotateToTakesTheShortWayRotateByDoesNot) {
  struct Case {
    float start;
    float target;
    float expectedEnd;
  };
  const Case cases[] = {
      {0.0f, 360.0f, 0.0f},       // Already there: no turn.
      {90.0f, 360.0f, 0.0f},      // -90, not +270.
      {350.0f, 10.0f, 370.0f},    // +20 through 360.
      {-90.0f, 180.0f, -180.0f},  // -90.
      {720.0f, 90.0f, 90.0f},     // fmod first.
  };
  for (const Case& c : cases) {
    node->stopAllActions();
    node->setRotation(c.start);
    node->runAction(RotateTo::create(0.5f, c.target));
    harness.tick(30);
    EXPECT_FLOAT_EQ(node->getRotation(), c.expectedEnd) << c.start << " -> " << c.target;
  }
  node->setRotation(0.0f);
  // A relative turn is not shortened: 360 passes through 180 half-way and stays 360 at the end.
  node->runAction(RotateBy::create(0.5f, 360.0f));
  harness.tick(15);
  EXPECT_FLOAT_EQ(node->getRotation(), 180.0f);
  harness.tick(15);
  EXPECT_FLOAT_EQ(node->getRotation(), 360.0f);
}

// Scale-to blends each axis from the current 2, so half-way gives 1.5 and 2.5. Scale-by multiplies
// what it finds at its start, turning (1, 3) into (2, 6).
TEST_F(IntervalActions, ScaleToAndScaleByPerAxis) {
  node->setScale(2.0f);
  node->runAction(ScaleTo::create(0.5f, 1.0f, 3.0f));
  harness.tick(15);
  EXPECT_FLOAT_EQ(node->getScaleX(), 1.5f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 2.5f);
  harness.tick(15);
  node->runAction(ScaleBy::create(0.5f, 2.0f));
  harness.tick(30);
  EXPECT_FLOAT_EQ(node->getScaleX(), 2.0f);
  EXPECT_FLOAT_EQ(node->getScaleY(), 6.0f);
}

TEST_F(IntervalActions, FadeAndTintTruncateEachStep) {
  node->setOpacity(255);
  node->runAction(FadeTo::create(1.0f, 0));
  harness.tick();
  EXPECT_EQ(node->getOpacity(), 250);  // 255 · 59/60 = 250.75, truncated.
  harness.tick(59);
  EXPECT_EQ(node->getOpacity(), 0);
  node->runAction(FadeIn::create(0.5f));
  harness.tick(30);
  EXPECT_EQ(node->getOpacity(), 255);
  node->runAction(FadeOut::create(0.5f));
  harness.tick(15);
  EXPECT_EQ(node->getOpacity(), 127);

  node->setColor(Color3B(255, 0, 100));
  node->runAction(TintTo::create(1.0f, Color3B(0, 255, 100)));
  harness.tick(30);
  EXPECT_EQ(node->getColor(), Color3B(127, 127, 100));
  harness.tick(30);
  EXPECT_EQ(node->getColor(), Color3B(0, 255, 100));
  // Red goes 0 + 100 and blue 100 + 10, while green would be 255 - 300 = -45 and is held at 0
  // instead of wrapping.
  node->runAction(TintBy::create(0.5f, 100, -300, 10));  // Channels stay within 0..255.
  harness.tick(30);
  EXPECT_EQ(node->getColor(), Color3B(100, 0, 110));
}

TEST_F(IntervalActions, ACloneRunsOnAnotherNodeWithItsOwnStart) {
  RefPtr<Node> other = Node::create();
  scene->addChild(other);
  other->setPosition(100.0f, 0.0f);
  RefPtr<MoveBy> move = MoveBy::create(0.5f, {10.0f, 0.0f});
  node->runAction(move);
  // The clone is taken after the original was handed to its node, yet it starts from the other
  // node's own 100 and ends at 110.
  other->runAction(move->clone());
  harness.tick(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
  EXPECT_FLOAT_EQ(other->getPositionX(), 110.0f);
}

}  // namespace
}  // namespace pw
