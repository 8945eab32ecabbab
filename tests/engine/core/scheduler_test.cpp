/*
 * Checks on which tick the scheduler runs each callback, with a harness that advances the game by
 * an exact number of ticks, 60 to the second. The tests put timers, updates and actions on nodes
 * of a running scene, tick, and compare recorded ticks or counts with exact values. Some callbacks
 * change the schedule while it runs. The expected numbers rest on the order within a tick:
 * actions, updates, timers, then the main-thread queue.
 */
#include "engine/core/scheduler.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/main_thread_queue.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

class SchedulerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    harness.runScene(scene);
    node = Node::create();
    scene->addChild(node);
  }

  test::EngineHarness harness;
  RefPtr<Scene> scene;
  RefPtr<Node> node;
};

TEST_F(SchedulerTest, AOneSecondTimerFires3600TimesIn216000Ticks) {
  std::vector<uint64_t> ticks;
  node->schedule(
      [&](float dt) {
        // dt is the timer's interval, not the 1/60 s of the tick that fired it.
        EXPECT_FLOAT_EQ(dt, 1.0f);
        ticks.push_back(harness.tickCount());
      },
      1.0f, "second");
  harness.tick(216000);
  ASSERT_EQ(ticks.size(), 3600u);
  // Comparing each fire with 60, 120, 180 and so on catches drift that the right total of 3600
  // could hide.
  for (size_t i = 0; i < ticks.size(); ++i) {
    ASSERT_EQ(ticks[i], 60 * (i + 1)) << "fire " << i;
  }
}

TEST_F(SchedulerTest, IntervalRepeatAndDelayTable) {
  struct Case {
    const char* what;
    float interval;
    unsigned repeat;
    float delay;
    std::vector<uint64_t> expected;
  };
  // repeat counts the calls after the first, so 2 gives three calls and 0 gives one. An uneven
  // interval keeps its remainder: 0.075 s is 4.5 ticks, due at 4.5, 9 and 13.5, which fires on
  // ticks 5, 9 and 14. A delay replaces the first interval: 0.2 s means tick 12, then 0.1 s steps
  // give 18 and 24.
  const Case cases[] = {
      {"every tick, 3 calls", 0.0f, 2, 0.0f, {1, 2, 3}},
      {"0.075 s forever", 0.075f, kRepeatForever, 0.0f, {5, 9, 14, 18, 23, 27}},
      {"1/60 s forever", 1.0f / 60.0f, kRepeatForever, 0.0f, {1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                                              11, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                                                              21, 22, 23, 24, 25, 26, 27, 28, 29, 30}},
      {"once after 0.25 s", 0.0f, 0, 0.25f, {15}},
      {"delay 0.2 then every 0.1, 3 calls", 0.1f, 2, 0.2f, {12, 18, 24}},
  };
  for (const Case& c : cases) {
    const uint64_t start = harness.tickCount();
    std::vector<uint64_t> fired;
    node->schedule([&](float) { fired.push_back(harness.tickCount() - start); }, c.interval, c.repeat,
                   c.delay, "t");
    harness.tick(30);
    // An endless timer would otherwise run on into the next row, writing to a fired vector that no
    // longer exists.
    node->unschedule("t");
    EXPECT_EQ(fired, c.expected) << c.what;
  }
}

TEST_F(SchedulerTest, ALongTimerStaysOnTheTickGridForMinutes) {
  int fires = 0;
  // 1/60 has no exact float value, so a timer that let rounding errors pile up could miss a fire
  // within these 18000 ticks.
  node->schedule([&](float) { ++fires; }, 1.0f / 60.0f, "frame");
  harness.tick(60 * 60 * 5);
  EXPECT_EQ(fires, 60 * 60 * 5);
}

TEST_F(SchedulerTest, SchedulingFromACallbackWaitsAndUnschedulingInsideIsSafe) {
  std::vector<std::string> log;
  node->schedule(
      [&](float) {
        log.push_back("outer@" + std::to_string(harness.tickCount()));
        // The callback drops its own timer and then still uses its captures, so the closure has to
        // outlive this call. The inner timer has no delay, yet waits for tick 2.
        node->unschedule("outer");
        node->schedule([&](float) { log.push_back("inner@" + std::to_string(harness.tickCount())); }, 0.0f, 0,
                       0.0f, "inner");
      },
      0.0f, "outer");
  harness.tick(4);
  EXPECT_EQ(log, (std::vector<std::string>{"outer@1", "inner@2"}));
}

// A timer unscheduled by a callback that ran earlier in the same tick does not
// run in that tick (nor later): every case below kills it on tick 30, the tick
// its own half-second interval would first fire on.
TEST_F(SchedulerTest, ATimerUnscheduledEarlierInTheTickDoesNotRunInIt) {
  struct Case {
    const char* what;
    // Arranges for kill() to run on tick 30, before the victim's timer.
    std::function<void(Node* killer, Node* victim, std::function<void()> kill)> arm;
    bool killsTheNode;  // kill() removes the victim's node instead of one timer
  };
  const Case cases[] = {
      {"an earlier timer of the same node",
       [](Node*, Node* victim, std::function<void()> kill) {
         victim->schedule([kill](float) { kill(); }, 0.5f, 0, 0.0f, "killer");
       },
       false},
      {"a timer of a node scheduled before it",
       [](Node* killer, Node*, std::function<void()> kill) {
         killer->schedule([kill](float) { kill(); }, 0.5f, 0, 0.0f, "killer");
       },
       false},
      {"a per-tick update",
       [this](Node* killer, Node*, std::function<void()> kill) {
         // An update has no interval, so the closure counts its own calls and kills on the 30th.
         harness.director().getScheduler()->scheduleUpdate(
             [kill, ticks = 0](float) mutable {
               if (++ticks == 30) {
                 kill();
               }
             },
             killer, 0, false);
       },
       false},
      {"an action's call",
       [](Node* killer, Node*, std::function<void()> kill) {
         killer->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create(kill)));
       },
       false},
      {"a timer that removes the victim's node",
       [](Node* killer, Node*, std::function<void()> kill) {
         killer->schedule([kill](float) { kill(); }, 0.5f, 0, 0.0f, "killer");
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RefPtr<Scene> fresh = Scene::create();
    harness.runScene(fresh);
    harness.tick();
    RefPtr<Node> killer = Node::create();
    RefPtr<Node> victim = Node::create();
    fresh->addChild(killer);
    fresh->addChild(victim);
    const uint64_t start = harness.tickCount();
    std::vector<uint64_t> killedAt;
    std::vector<uint64_t> victimRanAt;
    Node* victimNode = victim.get();
    const bool removeNode = c.killsTheNode;
    // arm() has to come before the victim's schedule() below: when both timers are due on tick 30,
    // the one scheduled first runs first.
    c.arm(killer.get(), victim.get(), [&, victimNode, removeNode] {
      killedAt.push_back(harness.tickCount() - start);
      if (removeNode) {
        victimNode->removeFromParent();
      } else {
        victimNode->unschedule("victim");
      }
    });
    victim->schedule([&](float) { victimRanAt.push_back(harness.tickCount() - start); }, 0.5f, "victim");
    harness.tick(90);
    EXPECT_EQ(killedAt, std::vector<uint64_t>{30});
    // The message is built only when the check fails, so front() is not called on an empty vector.
    EXPECT_TRUE(victimRanAt.empty()) << "first ran on tick " << victimRanAt.front();
    harness.director().getScheduler()->unscheduleAllForTarget(killer.get());
  }
}

TEST_F(SchedulerTest, ReschedulingAKeyOnlyChangesItsInterval) {
  int a = 0;
  int b = 0;
  node->schedule([&](float) { ++a; }, 0.5f, "k");
  harness.tick(30);
  // The key is still in use, so the old callback stays and the new one is dropped. To change the
  // callback, unschedule the key first.
  node->schedule([&](float) { ++b; }, 0.25f, "k");
  harness.tick(30);
  EXPECT_EQ(a, 3);  // At 30, then every 15 ticks: 45, 60.
  EXPECT_EQ(b, 0);
}

class Ticker : public Node {
 public:
  void onTick(float) { ++ticks; }
  void update(float dt) override {
    ++updates;
    lastDt = dt;
  }
  int ticks = 0;
  int updates = 0;
  float lastDt = 0.0f;
};

TEST_F(SchedulerTest, MemberFunctionTimersAndTheUpdateHook) {
  RefPtr<Ticker> ticker = makeRef<Ticker>();
  scene->addChild(ticker);
  ticker->schedule(&Ticker::onTick, 0.5f);
  ticker->scheduleUpdate();
  EXPECT_TRUE(ticker->isScheduled(&Ticker::onTick));
  harness.tick(60);
  EXPECT_EQ(ticker->ticks, 2);
  EXPECT_EQ(ticker->updates, 60);
  EXPECT_FLOAT_EQ(ticker->lastDt, 1.0f / 60.0f);
  ticker->unschedule(&Ticker::onTick);
  ticker->unscheduleUpdate();
  harness.tick(60);
  EXPECT_EQ(ticker->ticks, 2);
  EXPECT_EQ(ticker->updates, 60);
}

TEST_F(SchedulerTest, OneTickRunsInputActionsUpdatesTimersQueueThenTheSceneSwap) {
  std::vector<std::string> order;
  auto* director = &harness.director();
  RefPtr<EventListenerKeyboard> keys = EventListenerKeyboard::create();
  keys->onKeyPressed = [&](KeyCode, Event*) { order.push_back("input"); };
  director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, node);
  RefPtr<Ticker> ticker = makeRef<Ticker>();
  scene->addChild(ticker);
  Scheduler* scheduler = director->getScheduler();
  // The updates are added in the reverse of their expected order, so priority decides: -1 runs
  // before 1.
  scheduler->scheduleUpdate([&](float) { order.push_back("update+1"); }, &order, 1, false);
  scheduler->scheduleUpdate([&](float) { order.push_back("update-1"); }, &keys, -1, false);
  node->schedule([&](float) { order.push_back("timer"); }, 0.0f, "t");
  node->runAction(RepeatForever::create(Sequence::create(
      DelayTime::create(1.0f / 60.0f), CallFunc::create([&] { order.push_back("action"); }))));
  // replaceScene() does not swap at once: the old scene is still the running one inside the queue,
  // and the new one takes over before tick() returns.
  postToMainThread([&] {
    order.push_back("queue");
    RefPtr<Scene> next = Scene::create();
    director->replaceScene(next);
    order.push_back(director->getRunningScene() == scene.get() ? "same scene" : "swapped early");
  });
  director->handleKey(KeyCode::Space, true);
  harness.tick();
  EXPECT_EQ(order, (std::vector<std::string>{"input", "action", "update-1", "update+1", "timer", "queue",
                                             "same scene"}));
  EXPECT_NE(director->getRunningScene(), scene.get());
  // These updates are keyed by the addresses of locals and write to order, so they are removed
  // before it goes out of scope.
  scheduler->unscheduleAllForTarget(&order);
  scheduler->unscheduleAllForTarget(&keys);
}

}  // namespace
}  // namespace pw

namespace pw {
namespace {

class SelfRemover : public Node {
 public:
  void update(float) override {
    removeFromParent();  // The scene held the last reference.
    // Writing a member after the removal needs the object to still exist, so the caller of
    // update() must hold a reference until it returns.
    updatedAfterRemoval = getParent() == nullptr;
  }
  bool updatedAfterRemoval = false;
};

TEST_F(SchedulerTest, ANodeMayRemoveItselfFromItsOwnUpdateOrTimer) {
  {
    RefPtr<SelfRemover> remover = makeRef<SelfRemover>();
    scene->addChild(remover);
    remover->scheduleUpdate();
  }
  Node* timed = nullptr;
  {
    RefPtr<Node> n = Node::create();
    // The callback gets a plain pointer because a RefPtr inside it would keep the node alive past
    // its removal.
    timed = n.get();
    scene->addChild(n);
    n->schedule([timed](float) { timed->removeFromParent(); }, 0.0f, "bye");
  }
  const size_t before = scene->getChildrenCount();
  harness.tick();  // ASan reports any use of a freed node here.
  EXPECT_EQ(scene->getChildrenCount(), before - 2);
  // Further ticks would expose an update or timer left behind for the removed nodes.
  harness.tick(3);
}

}  // namespace
}  // namespace pw
