/*
 * Plays scripted input, frame saves and a timed quit through a ScriptedRun while the harness steps
 * the game tick by tick, and checks the exact tick of each effect. The input test puts a recording
 * layer on the running scene, whose listeners turn what the dispatcher delivers into text lines
 * stamped with the director's tick count. The frame test passes callbacks that log instead of
 * saving or quitting. Both start the run before stepping, and their expected ticks rest on 60
 * ticks to a second.
 */
#include "app/scripted_run.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/touch.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;

// A screen that writes down every touch and key it gets, with the tick it came on.
class RecordingScreen : public pw::Layer {
 public:
  bool init() override {
    if (!pw::Layer::init()) {
      return false;
    }
    pw::EventDispatcher* dispatcher = pw::Director::getInstance()->getEventDispatcher();
    auto touches = pw::EventListenerTouchOneByOne::create();
    // Returning true claims the touch, so that its moves and its end are delivered here too.
    touches->onTouchBegan = [this](pw::Touch* t, pw::Event*) {
      record("began", t);
      return true;
    };
    touches->onTouchMoved = [this](pw::Touch* t, pw::Event*) { record("moved", t); };
    touches->onTouchEnded = [this](pw::Touch* t, pw::Event*) { record("ended", t); };
    dispatcher->addEventListenerWithSceneGraphPriority(touches, this);
    auto keys = pw::EventListenerKeyboard::create();
    keys->onKeyPressed = [this](pw::KeyCode k, pw::Event*) { recordKey("pressed", k); };
    keys->onKeyReleased = [this](pw::KeyCode k, pw::Event*) { recordKey("released", k); };
    dispatcher->addEventListenerWithSceneGraphPriority(keys, this);
    return true;
  }
  std::vector<std::string> events;

 private:
  static std::string now() { return std::to_string(pw::Director::getInstance()->getTickCount()); }
  void record(const char* what, const pw::Touch* touch) {
    // The casts cut fractions off, so the scripted points are chosen to land on whole units.
    const pw::Vec2 at = touch->getLocation();
    events.push_back(now() + " " + what + " " + std::to_string(static_cast<int>(at.x)) + "," +
                     std::to_string(static_cast<int>(at.y)));
  }
  void recordKey(const char* what, pw::KeyCode key) {
    // Any key but Back is still recorded, so a wrong key fails the comparison instead of going
    // unnoticed.
    events.push_back(now() + " " + what + (key == pw::KeyCode::Back ? " back" : " other"));
  }
};

// The returned pointer does not own the screen: the scene keeps it alive once the local reference
// is gone, so use it only while that scene lives.
RecordingScreen* showRecordingScreen(GameHarness& harness) {
  auto scene = pw::Scene::create();
  auto screen = pw::makeRef<RecordingScreen>();
  EXPECT_TRUE(screen->init());
  scene->addChild(screen, 0, 1);
  harness.runScene(scene);
  return screen.get();
}

TEST(ScriptedRun, InputArrivesOnTheTicksOfItsSeconds) {
  GameHarness harness({.loadPacks = false});
  RecordingScreen* screen = showRecordingScreen(harness);
  kavrolin::ScriptedRun run(kavrolin::parsePlayScript("0.5 tap 10 20\n1 drag 0 0 30 60 0.05\n1.5 back\n"), {},
                            {}, {});
  run.start();
  harness.stepTicks(100);
  // The tap at 0.5 s begins on tick 30 and ends one tick later. The drag lasts 0.05 s, or 3 ticks,
  // so each tick moves it a third of the way, by 10,20; the last move and the end share tick 63.
  EXPECT_EQ(screen->events,
            (std::vector<std::string>{"30 began 10,20", "31 ended 10,20", "60 began 0,0", "61 moved 10,20",
                                      "62 moved 20,40", "63 moved 30,60", "63 ended 30,60", "90 pressed back",
                                      "91 released back"}));
}

TEST(ScriptedRun, FramesAreSavedOnTheirTicksAndTheRunEndsOnTime) {
  GameHarness harness({.loadPacks = false});
  (void)showRecordingScreen(harness);
  std::vector<std::string> saved;
  int quits = 0;
  // The times are out of order on purpose, and two frames share 1 s: they must be saved by time,
  // and in list order within a tick.
  kavrolin::ScriptedRun run({}, {{2.0, "late.png"}, {0.0, "first.png"}, {1.0, "one.png"}, {1.0, "again.png"}},
                            3.0,
                            {.saveFrame =
                                 [&](const std::string& path) {
                                   saved.push_back(std::to_string(harness.getTicks()) + " " + path);
                                   // One refused save must land in the failed list without
                                   // stopping the later frame.
                                   return path != "again.png";
                                 },
                             .quit = [&] { ++quits; }});
  run.start();
  // The end at 3 s is tick 180, so 179 ticks must not quit yet, the next one must, and further
  // ticks must not quit again.
  harness.stepTicks(179);
  EXPECT_EQ(quits, 0);
  harness.stepTicks(1);
  EXPECT_EQ(quits, 1);
  harness.stepTicks(30);
  EXPECT_EQ(quits, 1);
  // A frame due at 0 s is the first one drawn, after the first tick.
  EXPECT_EQ(saved, (std::vector<std::string>{"1 first.png", "60 one.png", "60 again.png", "120 late.png"}));
  EXPECT_EQ(run.getSavedFrames(), (std::vector<std::string>{"first.png", "one.png", "late.png"}));
  EXPECT_EQ(run.getFailedFrames(), (std::vector<std::string>{"again.png"}));
}

}  // namespace
