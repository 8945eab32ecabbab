/*
 * Steps sequences, repeats, spawns and instant actions on one node and checks in which tick
 * callbacks fire and where the node ends up. Each test takes its running scene and node from the
 * fixture, hands actions to runAction, then advances the harness; 60 ticks make one second. Inner
 * actions seldom end exactly on a tick, so much of the checking concerns the leftover time, which
 * has to pass on to the next step or lap. Expected ticks count from the moment the action was run,
 * since an action takes its first step in the tick that follows.
 */
#include "engine/core/actions/composite_actions.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/actions/action_fixture.hpp"

namespace pw {
namespace {

using CompositeActions = test::ActionTest;

TEST_F(CompositeActions, MoveByLoopsForeverWithoutDrift) {
  const Vec2 start(170.6667f, 300.5f);
  const Vec2 delta(123.4f, -45.6f);
  node->setPosition(start);
  // One lap is two opposite moves of 30 ticks each, so the node is at start + delta after tick 30
  // and back at start after tick 60.
  node->runAction(
      RepeatForever::create(Sequence::create(MoveBy::create(0.5f, delta), MoveBy::create(0.5f, -delta))));
  harness.tick(30);
  const Vec2 far = node->getPosition();
  EXPECT_NEAR(far.x, start.x + delta.x, 1e-3);
  EXPECT_NEAR(far.y, start.y + delta.y, 1e-3);
  harness.tick(30);
  // far and back keep what the first lap really produced, rounding included. Later laps are
  // compared with them by exact equality, so an error that grew by the tiniest amount per lap
  // would fail here.
  const Vec2 back = node->getPosition();
  EXPECT_NEAR(back.x, start.x, 1e-3);
  EXPECT_NEAR(back.y, start.y, 1e-3);
  // Every later loop lands on exactly the same two points, on the same ticks.
  for (int loop = 1; loop < 10000; ++loop) {
    harness.tick(30);
    ASSERT_EQ(node->getPosition(), far) << "loop " << loop;
    harness.tick(30);
    ASSERT_EQ(node->getPosition(), back) << "loop " << loop;
  }
}

// The call is due in the first whole tick at or after the time before it: 0.075 s is 4.5 ticks, so
// it fires in tick 5, and a call with nothing before it fires in tick 1. Splitting or nesting the
// delays must not cost a tick: 0.3 s + 0.7 s still gives 60.
TEST_F(CompositeActions, SequenceTimingTable) {
  struct Case {
    const char* what;
    std::function<RefPtr<FiniteTimeAction>(std::function<void()>)> make;
    int expectedTick;
  };
  const Case cases[] = {
      {"delay 1.0 then call",
       [](auto f) { return Sequence::create(DelayTime::create(1.0f), CallFunc::create(f)); }, 60},
      {"call at the front",
       [](auto f) { return Sequence::create(CallFunc::create(f), DelayTime::create(1.0f)); }, 1},
      {"call after a move",
       [](auto f) {
         return Sequence::create(MoveBy::create(0.25f, {1, 0}), CallFunc::create(f));
       },
       15},
      {"two delays then call",
       [](auto f) {
         return Sequence::create(DelayTime::create(0.3f), DelayTime::create(0.7f), CallFunc::create(f));
       },
       60},
      {"delay 0.075 then call",
       [](auto f) { return Sequence::create(DelayTime::create(0.075f), CallFunc::create(f)); }, 5},
      {"nested sequence",
       [](auto f) {
         return Sequence::create(DelayTime::create(0.5f),
                                 Sequence::create(DelayTime::create(0.5f), CallFunc::create(f)));
       },
       60},
  };
  for (const Case& c : cases) {
    node->stopAllActions();
    // The tick counter runs on from case to case, so the firing tick is taken relative to this
    // value.
    const uint64_t startTick = harness.tickCount();
    int firedAt = -1;
    node->runAction(c.make([&] { firedAt = static_cast<int>(harness.tickCount() - startTick); }));
    // 90 ticks outlast the slowest case, due at 60. A callback that never came leaves firedAt at
    // -1 and fails the comparison.
    harness.tick(90);
    EXPECT_EQ(firedAt, c.expectedTick) << c.what;
  }
}

TEST_F(CompositeActions, ACallStartedFromACallbackWaitsForTheNextTick) {
  std::vector<uint64_t> ticks;
  // The outer callback runs in tick 1 and adds an action while actions are being stepped. The new
  // one must not join that same pass, so it fires in tick 2; the third tick would show a stray
  // extra call.
  node->runAction(CallFunc::create([&] {
    ticks.push_back(harness.tickCount());
    node->runAction(CallFunc::create([&] { ticks.push_back(harness.tickCount()); }));
  }));
  harness.tick(3);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{1, 2}));
}

TEST_F(CompositeActions, AStepLongerThanAnActionStillEndsItWithUpdateOne) {
  // Both moves last 0.001 s against a tick of about 0.0167 s, so a single tick has to finish the
  // first, start the second and finish that too, each with its full offset. The long delay leaves
  // the sequence still running afterwards.
  node->runAction(Sequence::create(MoveBy::create(0.001f, {10.0f, 0.0f}),
                                   MoveBy::create(0.001f, {0.0f, 10.0f}), DelayTime::create(1.0f)));
  harness.tick();
  EXPECT_EQ(node->getPosition(), Vec2(10.0f, 10.0f));
}

TEST_F(CompositeActions, SequencedMovesTakeTheirStartWhenReached) {
  node->runAction(Sequence::create(MoveBy::create(0.5f, {10.0f, 0.0f}), MoveBy::create(0.5f, {10.0f, 0.0f})));
  harness.tick(30);
  // The first move has just ended at (10, 0). The change to y = 5 must survive the second move;
  // one working from the position at the start of the sequence would put y back to 0.
  node->setPositionY(5.0f);
  harness.tick(30);
  EXPECT_EQ(node->getPosition(), Vec2(20.0f, 5.0f));
}

TEST_F(CompositeActions, RepeatOfEightShortStepsEndsAfterTheEighth) {
  std::vector<uint64_t> steps;
  Action* repeat = node->runAction(
      Repeat::create(Sequence::create(DelayTime::create(0.06f),
                                      CallFunc::create([&] { steps.push_back(harness.tickCount()); })),
                     8));
  // Seven laps end at 25.2 ticks and the eighth at 28.8, so after tick 28 the repeat must still be
  // running. No tag was set on it, hence the lookup by kInvalidTag.
  harness.tick(28);
  EXPECT_EQ(steps.size(), 7u);
  EXPECT_EQ(node->getActionByTag(Action::kInvalidTag), repeat);
  harness.tick();
  // 0.06 s is 3.6 ticks; leftover time carries from lap to lap.
  EXPECT_EQ(steps, (std::vector<uint64_t>{4, 8, 11, 15, 18, 22, 26, 29}));
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
  // Ten more ticks would hold two further laps, so a ninth call would show up here.
  harness.tick(10);
  EXPECT_EQ(steps.size(), 8u);
}

TEST_F(CompositeActions, RepeatRestartsItsActionEachLap) {
  node->runAction(Repeat::create(MoveBy::create(0.25f, {10.0f, 0.0f}), 3));
  harness.tick(45);
  EXPECT_EQ(node->getPositionX(), 30.0f);
  int calls = 0;
  node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 3));
  harness.tick();
  EXPECT_EQ(calls, 3);  // An instant repeated n times runs n times at once.
}

// A Repeat started again, by an outer repeat or by its sequence run a second
// time, does every one of its laps again: 10 to the right each quarter second.
TEST_F(CompositeActions, ARepeatStartedAgainDoesAllItsLapsAgain) {
  const auto twoLaps = [] { return Repeat::create(MoveBy::create(0.25f, {10.0f, 0.0f}), 2); };
  struct Case {
    const char* what;
    std::function<RefPtr<Action>()> make;
    bool runAgainAtHalf;  // the same action object run a second time after its first half second
  };
  // Each row lasts 30 ticks per run of twoLaps; the zero delay in the second row adds a step but
  // no time. The rows marked true end by themselves after 30 ticks and are started again by the
  // loop below.
  const Case cases[] = {
      {"inside a RepeatForever", [&] { return RepeatForever::create(twoLaps()); }, false},
      {"in a sequence inside a RepeatForever",
       [&] { return RepeatForever::create(Sequence::create(twoLaps(), DelayTime::create(0.0f))); }, false},
      {"inside another Repeat", [&] { return Repeat::create(twoLaps(), 2); }, false},
      {"in a sequence run again", [&] { return Sequence::create(twoLaps()); }, true},
      {"run again itself", [&] { return twoLaps(); }, true},
  };
  const float xAtQuarters[] = {10.0f, 20.0f, 30.0f, 40.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    node->stopAllActions();
    node->setPosition(0.0f, 0.0f);
    // This reference keeps the action alive after its first run has ended, so the very same object
    // can be run again.
    const RefPtr<Action> action = c.make();
    node->runAction(action);
    for (int quarter = 0; quarter < 4; ++quarter) {
      if (quarter == 2 && c.runAgainAtHalf) {
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
        node->runAction(action);
      }
      harness.tick(15);
      // A repeat that kept its old lap count would do too few laps the second time and stay short
      // of 30 or 40.
      EXPECT_NEAR(node->getPositionX(), xAtQuarters[quarter], 1e-3) << "after quarter " << quarter + 1;
    }
  }
}

TEST_F(CompositeActions, RepeatForeverCarriesLeftoverTimeIntoTheNextLap) {
  std::vector<uint64_t> ticks;
  // Laps of 4.5 ticks end at 4.5, 9, 13.5 and so on. If each lap began afresh on a tick boundary,
  // the calls would come at 5, 10, 15 instead.
  node->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(0.075f), CallFunc::create([&] { ticks.push_back(harness.tickCount()); }))));
  harness.tick(27);
  EXPECT_EQ(ticks, (std::vector<uint64_t>{5, 9, 14, 18, 23, 27}));  // ceil(4.5 k)
}

// A lap of 0.03 s (1.8 ticks) whose callback stops the repeat: the time left over in that tick moves nothing,
// so the node stays where the callback put it.
TEST_F(CompositeActions, RepeatForeverStoppedByItsOwnLapStartsNoFurtherLap) {
  int laps = 0;
  RefPtr<RepeatForever> repeat =
      RepeatForever::create(Sequence::create(MoveBy::create(0.03f, {-5.0f, 0.0f}), CallFunc::create([&] {
                                               // The stop comes from inside the repeat's own step.
                                               // A fourth lap started with the leftover 0.6 of a
                                               // tick would move the node by -5 · 0.6 / 1.8, to
                                               // about 98.3 instead of 100.
                                               if (++laps == 3) {
                                                 node->setPositionX(100.0f);
                                                 node->stopActionByTag(7);
                                               }
                                             })));
  repeat->setTag(7);
  node->runAction(repeat);
  harness.tick(6);  // the third lap ends 5.4 ticks in, 0.6 tick of leftover
  EXPECT_EQ(laps, 3);
  EXPECT_EQ(node->getPositionX(), 100.0f);
  harness.tick(10);
  EXPECT_EQ(node->getPositionX(), 100.0f);
  // Run again, it repeats as before.
  node->runAction(repeat);
  // laps is already 3, so the callback goes on to 4 and does not stop the repeat this time.
  harness.tick(2);
  EXPECT_LT(node->getPositionX(), 100.0f);
}

TEST_F(CompositeActions, SpawnRunsTogetherAndPadsTheShorterAction) {
  // After 15 ticks the fade is half done, 127.5 cut to 127, while the move is a quarter done. The
  // spawn lasts as long as its longer part: the fade ends at tick 30 and the move carries on to
  // tick 60.
  node->runAction(Spawn::create(MoveBy::create(1.0f, {60.0f, 0.0f}), FadeOut::create(0.5f)));
  harness.tick(15);
  EXPECT_EQ(node->getOpacity(), 127);
  EXPECT_FLOAT_EQ(node->getPositionX(), 15.0f);
  harness.tick(15);
  EXPECT_EQ(node->getOpacity(), 0);
  harness.tick(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 60.0f);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, InstantsChangeVisibilityPlaceAndRemove) {
  std::string log;
  // The steps before the delay take no time, so they all run in tick 1, in order: hidden logs "h",
  // toggled back logs "v", then the node is placed.
  node->runAction(Sequence::create(
      Hide::create(), CallFunc::create([&] { log += node->isVisible() ? "v" : "h"; }),
      ToggleVisibility::create(), CallFuncN::create([&](Node* n) { log += n->isVisible() ? "v" : "h"; }),
      Place::create({5.0f, 6.0f}), DelayTime::create(0.1f), Show::create(), RemoveSelf::create()));
  harness.tick();
  EXPECT_EQ(log, "hv");
  EXPECT_EQ(node->getPosition(), Vec2(5.0f, 6.0f));
  harness.tick(6);
  EXPECT_EQ(node->getParent(), nullptr);
  EXPECT_EQ(node->getReferenceCount(), 1u);  // Only the test holds it now.
}

TEST_F(CompositeActions, TagsFindAndStopTheFirstMatch) {
  Action* a = node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
  Action* b = node->runAction(MoveBy::create(1.0f, {0.0f, 60.0f}));
  a->setTag(3);
  b->setTag(3);
  // With two actions under one tag, the one run first is found and stopped first. The test holds
  // plain pointers only, so it does not touch a again once that action has been stopped.
  EXPECT_EQ(node->getActionByTag(3), a);
  node->stopActionByTag(3);
  EXPECT_EQ(node->getActionByTag(3), b);
  EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
  node->stopAllActionsByTag(3);
  EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeActions, PausingTheTargetFreezesItsActionsWithoutCatchUp) {
  // The move covers one unit per tick and the timer, with interval 0, fires once per tick, so both
  // numbers count the ticks in which the node was live. The 30 paused ticks add nothing, then or
  // after the resume.
  node->runAction(MoveBy::create(1.0f, {60.0f, 0.0f}));
  int timer = 0;
  node->schedule([&](float) { ++timer; }, 0.0f, "count");
  harness.tick(10);
  node->pause();
  harness.tick(30);
  EXPECT_FLOAT_EQ(node->getPositionX(), 10.0f);
  EXPECT_EQ(timer, 10);
  node->resume();
  harness.tick(10);
  EXPECT_FLOAT_EQ(node->getPositionX(), 20.0f);
  EXPECT_EQ(timer, 20);
}

}  // namespace
}  // namespace pw
