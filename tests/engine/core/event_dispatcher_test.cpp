/*
 * Checks who receives a touch or key, and in which order. Each test hangs listeners on nodes or
 * gives them fixed priorities, sends input through the harness, and compares one shared string
 * that the callbacks append to. A listener's answer to "began" decides whether it gets the rest of
 * that touch, and swallowing decides whether those behind it are asked at all. Later tests change
 * the scene or send more input from inside a callback.
 */
#include "engine/core/event_dispatcher.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/director.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/scene.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

class EventDispatcherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scene = Scene::create();
    // Listeners on nodes outside the running scene are skipped, so the scene has to run before a
    // test sends input.
    harness.runScene(scene);
  }

  // A node whose touch listener writes "<name>:<phase>" into the log.
  Node* addListeningNode(Node* parent, const std::string& name, int z, bool claims, bool swallows) {
    RefPtr<Node> node = Node::create();
    node->setName(name);
    parent->addChild(node, z);
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(swallows);
    // The return value is the claim: with false, the three callbacks below stay silent for this
    // touch. The name is captured by value because the listener outlives this call.
    listener->onTouchBegan = [this, name, claims](Touch*, Event*) {
      log += name + ":b ";
      return claims;
    };
    listener->onTouchMoved = [this, name](Touch*, Event*) { log += name + ":m "; };
    listener->onTouchEnded = [this, name](Touch*, Event*) { log += name + ":e "; };
    listener->onTouchCancelled = [this, name](Touch*, Event*) { log += name + ":c "; };
    dispatcher().addEventListenerWithSceneGraphPriority(listener, node);
    // The parent keeps the node alive after the local reference goes, so the result is valid only
    // while the node stays attached.
    return node.get();
  }

  EventDispatcher& dispatcher() { return *harness.director().getEventDispatcher(); }

  void touch() {
    // Clearing first lets a test call this repeatedly and compare one gesture at a time.
    log.clear();
    harness.touchBegan({10.0f, 10.0f});
    harness.touchMoved({12.0f, 10.0f});
    harness.touchEnded({12.0f, 10.0f});
  }

  test::EngineHarness harness;
  RefPtr<Scene> scene;
  std::string log;
};

TEST_F(EventDispatcherTest, TheNodeDrawnInFrontGetsTheTouchFirst) {
  Node* parent = addListeningNode(scene, "parent", 0, false, false);
  addListeningNode(parent, "back", -1, false, false);
  addListeningNode(parent, "child", 0, false, false);
  addListeningNode(parent, "top", 2, false, false);
  // Shares z 0 with "child" but was added after it, so it is drawn later and asked earlier.
  addListeningNode(parent, "later", 0, false, false);
  touch();
  // Drawing order: back, parent, child, later, top; touches go the other way.
  EXPECT_EQ(log, "top:b later:b child:b parent:b back:b ");
}

TEST_F(EventDispatcherTest, ASwallowedTouchStopsAtItsClaimer) {
  addListeningNode(scene, "below", 0, true, false);
  addListeningNode(scene, "above", 1, true, true);
  touch();
  // The one in front both claims and swallows, so the one below is not even asked, although it
  // would have claimed too.
  EXPECT_EQ(log, "above:b above:m above:e ");
}

TEST_F(EventDispatcherTest, AClaimedTouchNeverReachesAListenerThatDidNotClaimIt) {
  addListeningNode(scene, "below", 0, false, false);
  addListeningNode(scene, "above", 1, true, false);
  touch();
  // Without swallowing, the one below is asked, but it declined and so gets neither the move nor
  // the end.
  EXPECT_EQ(log, "above:b below:b above:m above:e ");
}

TEST_F(EventDispatcherTest, NonSwallowingClaimsShareTheTouch) {
  addListeningNode(scene, "below", 0, true, false);
  addListeningNode(scene, "above", 1, true, false);
  touch();
  EXPECT_EQ(log, "above:b below:b above:m below:m above:e below:e ");
}

TEST_F(EventDispatcherTest, PausedStoppedAndDisabledListenersAreSkippedButInvisibleOnesAreNot) {
  Node* hidden = addListeningNode(scene, "hidden", 0, false, false);
  hidden->setVisible(false);
  Node* paused = addListeningNode(scene, "paused", 1, false, false);
  paused->pause();
  RefPtr<Node> detached = Node::create();
  // Its parent was never added to the scene, so this listener must stay silent throughout.
  addListeningNode(detached, "detached", 0, false, false);
  touch();
  EXPECT_EQ(log, "hidden:b ");
  paused->resume();
  touch();
  // Once resumed, the paused node goes first because its z of 1 puts it in front of the hidden
  // one.
  EXPECT_EQ(log, "paused:b hidden:b ");
  dispatcher().setEnabled(false);
  touch();
  EXPECT_EQ(log, "");
}

TEST_F(EventDispatcherTest, FixedPrioritiesSurroundTheSceneGraph) {
  addListeningNode(scene, "graph", 0, false, false);
  // Added out of order on purpose: negative priorities run before the scene graph and positive
  // ones after it, each group from low to high. All of them decline, so nothing cuts the sequence
  // short.
  for (int priority : {5, -5, -10, 1}) {
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [this, priority](Touch*, Event*) {
      log += std::to_string(priority) + " ";
      return false;
    };
    dispatcher().addEventListenerWithFixedPriority(listener, priority);
  }
  touch();
  EXPECT_EQ(log, "-10 -5 graph:b 1 5 ");
}

// A handler may deliver another event at once (a key it stands for, a
// second finger): that one is ranked on its own and the touch being
// delivered still reaches every listener after the handler.
TEST_F(EventDispatcherTest, AnEventDeliveredFromInsideAHandlerLeavesTheOuterOneWhole) {
  addListeningNode(scene, "back", 0, false, false);
  Node* front = addListeningNode(scene, "front", 2, false, false);
  // More key listeners than touch ones: a ranking shared with the touch would have to grow under it.
  for (int priority = 1; priority <= 5; ++priority) {
    RefPtr<EventListenerKeyboard> keys = EventListenerKeyboard::create();
    keys->onKeyPressed = [this](KeyCode, Event*) { log += "k"; };
    dispatcher().addEventListenerWithFixedPriority(keys, priority);
  }
  RefPtr<Node> relay = Node::create();
  scene->addChild(relay, 1);
  RefPtr<EventListenerTouchOneByOne> sender = EventListenerTouchOneByOne::create();
  sender->onTouchBegan = [this](Touch* touch, Event*) {
    log += "relay:b ";
    // The inner touch reaches this same handler; without the id check it would send another one
    // without end. The harness's own touch has id 0.
    if (touch->getId() == 0) {
      dispatcher().dispatchTouch(TouchPhase::Began, 7, {20.0f, 20.0f});
      dispatcher().dispatchTouch(TouchPhase::Ended, 7, {20.0f, 20.0f});
      dispatcher().dispatchKey(KeyCode::Enter, true);
    }
    return false;
  };
  dispatcher().addEventListenerWithSceneGraphPriority(sender, relay);
  (void)front;
  touch();
  // The outer touch gets as far as the relay, the inner touch then runs through all three
  // listeners, the key reaches its five, and only then does the outer touch go on to "back".
  EXPECT_EQ(log, "front:b relay:b front:b relay:b back:b kkkkkback:b ");
  touch();
  EXPECT_EQ(log, "front:b relay:b front:b relay:b back:b kkkkkback:b ") << "the same the second time";
}

TEST_F(EventDispatcherTest, ListenersAndNodesCanBeRemovedFromInsideACallback) {
  Node* victim = addListeningNode(scene, "victim", 0, true, false);
  RefPtr<EventListenerTouchOneByOne> killer = EventListenerTouchOneByOne::create();
  killer->onTouchBegan = [&](Touch*, Event*) {
    log += "killer ";
    victim->removeFromParent();  // Destroys the node and its listener mid-dispatch.
    // Declining rules out swallowing as the reason the victim is not called: it is skipped because
    // it is gone. The one listener still counted is the killer's.
    return false;
  };
  RefPtr<Node> front = Node::create();
  scene->addChild(front, 5);
  dispatcher().addEventListenerWithSceneGraphPriority(killer, front);
  touch();
  EXPECT_EQ(log, "killer ");
  EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, TouchLocationsAreInDesignCoordinates) {
  RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
  Vec2 began;
  Vec2 delta;
  listener->onTouchBegan = [&](Touch* t, Event*) {
    began = t->getLocation();
    // The touch has to be claimed, or the move would not arrive and the delta would keep its
    // initial value.
    return true;
  };
  listener->onTouchMoved = [&](Touch* t, Event*) { delta = t->getDelta(); };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
  harness.touchBegan({100.0f, 200.0f});
  harness.touchMoved({110.0f, 195.0f});
  EXPECT_EQ(began, Vec2(100.0f, 200.0f));
  EXPECT_EQ(delta, Vec2(10.0f, -5.0f));
}

TEST_F(EventDispatcherTest, KeysReachKeyListenersAndEscapeIsTheBackKey) {
  // The number is checked as well as the alias, since the log below spells keys by their value.
  EXPECT_EQ(static_cast<int>(KeyCode::Back), 6);
  EXPECT_EQ(KeyCode::Escape, KeyCode::Back);
  RefPtr<EventListenerKeyboard> listener = EventListenerKeyboard::create();
  listener->onKeyPressed = [&](KeyCode key, Event*) {
    log += "down" + std::to_string(static_cast<int>(key)) + " ";
  };
  listener->onKeyReleased = [&](KeyCode key, Event*) {
    log += "up" + std::to_string(static_cast<int>(key)) + " ";
  };
  dispatcher().addEventListenerWithSceneGraphPriority(listener, scene);
  harness.pressBack();
  EXPECT_EQ(log, "down6 up6 ");
}

TEST_F(EventDispatcherTest, CancellingAllTouchesEndsTheHeldOnesAndTheQueuedOnesAsCancelled) {
  addListeningNode(scene, "held", 0, true, true);
  harness.touchBegan({10.0f, 10.0f}, 1);
  log.clear();
  // One finger down and dispatched, one queued to begin on the next tick.
  harness.director().handleTouch(TouchPhase::Began, 2, {20.0f, 20.0f});
  harness.director().cancelAllTouches();
  harness.tick();
  // The queued touch is not dropped: it begins and is then cancelled like the held one, so each
  // "began" the listener saw has its matching end.
  EXPECT_EQ(log, "held:b held:c held:c ");
  EXPECT_TRUE(dispatcher().getTouchesDown().empty());
  // A new touch is claimed as before.
  log.clear();
  harness.touchBegan({10.0f, 10.0f}, 0);
  EXPECT_EQ(log, "held:b ");
}

}  // namespace
}  // namespace pw
