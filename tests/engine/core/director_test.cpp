/*
 * Checks how the director fits the design area to a frame, swaps and draws scenes, and turns
 * elapsed time into ticks. Each test builds a harness and drives it with harness.tick, or with
 * mainLoop where the conversion from seconds matters. replaceScene only files a request that is
 * carried out at the end of a tick, so the tests tick before they look at the running scene.
 * LoggingScene records lifecycle calls with their tick numbers and counts destructions, and
 * RecordingRenderer keeps the quads drawn, in order.
 */
#include "engine/core/director.hpp"

#include <gtest/gtest.h>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "engine/core/action_manager.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/scene.hpp"
#include "engine/core/scheduler.hpp"
#include "engine/core/transition_fade.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

// Start-up geometry: fixed height, switching to show-all past 1366 wide.
Size startUpVisibleSize(Director& director) {
  // Height stays at 768 and the width follows the shape of the frame, so the wide frames show
  // themselves only after this call: 1536 x 768 gives a width of 1536 and goes on to the second
  // policy.
  director.setDesignResolutionSize(1366.0f, 768.0f, ResolutionPolicy::FixedHeight);
  if (director.getVisibleSize().width > 1366.0f) {
    director.setDesignResolutionSize(1366.0f, 768.0f, ResolutionPolicy::ShowAll);
  }
  return director.getVisibleSize();
}

TEST(DirectorGeometry, FrameAspectRatiosGiveTheDesignedVisibleSizes) {
  struct Case {
    const char* what;
    Size frame;
    Size visible;
    ResolutionPolicy policy;
    Rect viewport;
  };
  // For 16:9 the width 1920 · 768 / 1080 = 1365.33 is expected as 1366. At the scale 1080 / 768 =
  // 1.40625 that is 1920.9375 frame units, 0.9375 more than the frame, so the viewport starts at
  // -0.46875 to stay centred. For 2:1 the picture keeps its 1366 and leaves (1536 - 1366) / 2 = 85
  // on either side.
  const Case cases[] = {
      {"4:3", {1024, 768}, {1024, 768}, ResolutionPolicy::FixedHeight, {0, 0, 1024, 768}},
      {"4:3 large", {2048, 1536}, {1024, 768}, ResolutionPolicy::FixedHeight, {0, 0, 2048, 1536}},
      {"16:9", {1920, 1080}, {1366, 768}, ResolutionPolicy::FixedHeight, {-0.46875f, 0, 1920.9375f, 1080}},
      {"2:1", {1536, 768}, {1366, 768}, ResolutionPolicy::ShowAll, {85, 0, 1366, 768}},
      {"5:4", {1280, 1024}, {960, 768}, ResolutionPolicy::FixedHeight, {0, 0, 1280, 1024}},
  };
  for (const Case& c : cases) {
    test::EngineHarness harness(c.frame);
    Director& director = harness.director();
    // This call sets the policy that the checks below read, so it has to come first.
    EXPECT_EQ(startUpVisibleSize(director), c.visible) << c.what;
    EXPECT_EQ(director.getResolutionPolicy(), c.policy) << c.what;
    EXPECT_EQ(director.getWinSize(), c.visible) << c.what;
    EXPECT_EQ(director.getVisibleOrigin(), Vec2::ZERO) << c.what;
    const Rect& v = director.getViewport();
    EXPECT_NEAR(v.origin.x, c.viewport.origin.x, 1e-3) << c.what;
    EXPECT_NEAR(v.size.width, c.viewport.size.width, 1e-3) << c.what;
    EXPECT_NEAR(v.size.height, c.viewport.size.height, 1e-3) << c.what;
  }
}

TEST(DirectorGeometry, FrameAndDesignPointsConvertBothWays) {
  // The scale is 1 here and the side bars are 85 wide, which leaves only the offset and the
  // flipped y axis to test: frame y grows downwards from the top, design y upwards from the
  // bottom.
  test::EngineHarness harness({1536.0f, 768.0f}, {1366.0f, 768.0f}, ResolutionPolicy::ShowAll);
  Director& director = harness.director();
  EXPECT_EQ(director.convertFrameToDesign({85.0f, 768.0f}), Vec2(0.0f, 0.0f));  // Bottom-left of the picture.
  EXPECT_EQ(director.convertFrameToDesign({85.0f + 1366.0f, 0.0f}), Vec2(1366.0f, 768.0f));
  // The centre: 683 + 85 = 768 across, and 768 - 384 = 384 down.
  EXPECT_EQ(director.convertDesignToFrame({683.0f, 384.0f}), Vec2(768.0f, 384.0f));
}

// A scene that writes its lifecycle into a shared log and counts destructions.
class LoggingScene : public Scene {
 public:
  // The log and the counter are borrowed, so both must outlive the scene. Either may be null,
  // which switches that record off.
  LoggingScene(std::string name, std::vector<std::string>* log, int* destroyed)
      : _name(std::move(name)), _log(log), _destroyed(destroyed) {}
  ~LoggingScene() override {
    if (_destroyed != nullptr) {
      ++*_destroyed;
    }
  }
  // Builds the scene and then runs init on it, so callers get one that has been through both
  // steps.
  static RefPtr<LoggingScene> make(std::string name, std::vector<std::string>* log,
                                   int* destroyed = nullptr) {
    RefPtr<LoggingScene> scene = makeRef<LoggingScene>(std::move(name), log, destroyed);
    scene->init();
    return scene;
  }
  // The overrides write their line before calling the base method, so the log shows the order in
  // which the calls arrived, ahead of whatever the base call sets off.
  void onEnter() override {
    add("enter");
    Scene::onEnter();
  }
  void onEnterTransitionDidFinish() override {
    add("enterDone");
    Scene::onEnterTransitionDidFinish();
  }
  void onExitTransitionDidStart() override {
    add("exitStart");
    Scene::onExitTransitionDidStart();
  }
  void onExit() override {
    add("exit");
    Scene::onExit();
  }
  void cleanup() override {
    add("cleanup");
    Scene::cleanup();
  }

 private:
  // Entries read like "a.exit@3": the scene's name, the event, and the director's tick count at
  // that moment.
  void add(const char* what) {
    if (_log != nullptr) {
      _log->push_back(_name + "." + what + "@" + std::to_string(Director::getInstance()->getTickCount()));
    }
  }
  std::string _name;
  std::vector<std::string>* _log;
  int* _destroyed;
};

TEST(DirectorScenes, ReplacementHappensAtTheEndOfTheTickInOrder) {
  // Locals are destroyed in reverse order. Declared ahead of the harness, the log and the counter
  // are still there when the last scene goes and its destructor adds to the count.
  std::vector<std::string> log;
  int destroyed = 0;
  test::EngineHarness harness;
  harness.runScene(LoggingScene::make("a", &log, &destroyed));
  harness.tick(2);
  Scene* a = harness.runningScene();
  // The action runs in tick 3. Its own log line comes before any exit entry, which shows that
  // replaceScene returns before anything has been swapped.
  a->runAction(CallFunc::create([&] {
    harness.director().replaceScene(LoggingScene::make("b", &log, &destroyed));
    log.push_back("replace requested");
  }));
  harness.tick();
  // The old scene exits and is cleaned up before the new one enters, all within tick 3. The
  // entries at tick 0 show that the first scene entered without waiting for a tick.
  EXPECT_EQ(log, (std::vector<std::string>{"a.enter@0", "a.enterDone@0", "replace requested", "a.exitStart@3",
                                           "a.exit@3", "a.cleanup@3", "b.enter@3", "b.enterDone@3"}));
  EXPECT_EQ(destroyed, 1);
}

TEST(DirectorScenes, ReplacingAThousandTimesLeaksNothingAndOldActionsNeverRun) {
  int destroyed = 0;
  int staleCalls = 0;
  int currentGeneration = 0;
  test::EngineHarness harness;
  harness.runScene(LoggingScene::make("first", nullptr, &destroyed));
  for (int i = 1; i <= 1000; ++i) {
    RefPtr<LoggingScene> next = LoggingScene::make("s", nullptr, &destroyed);
    RefPtr<Layer> layer = Layer::create();
    next->addChild(layer);
    for (int k = 0; k < 5; ++k) {
      RefPtr<Node> child = Node::create();
      layer->addChild(child);
      child->runAction(RepeatForever::create(MoveBy::create(0.1f, {1.0f, 0.0f})));
      child->schedule([](float) {}, 0.5f, "noop");
    }
    // Pending work of this scene that must die with it.
    layer->runAction(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&, i] {
                                        // i is captured by value, so each callback knows its own
                                        // scene, while currentGeneration is read when the callback
                                        // runs. The delay is 3 ticks and a scene runs for only 2
                                        // before it is replaced, so the call is still pending when
                                        // its scene goes; just the last scene lives long enough to
                                        // make it.
                                        if (i != currentGeneration) {
                                          ++staleCalls;
                                        }
                                      })));
    RefPtr<EventListenerTouchOneByOne> listener = EventListenerTouchOneByOne::create();
    listener->onTouchBegan = [](Touch*, Event*) { return true; };
    harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, layer);
    harness.director().replaceScene(next);
    // The swap happens at the end of this tick; the second tick below is the first one the new
    // scene runs through.
    harness.tick();
    currentGeneration = i;
    harness.tick();
  }
  harness.tick(10);
  EXPECT_EQ(staleCalls, 0);
  // 1001 scenes were made, the first one and a thousand replacements, and one is still running.
  EXPECT_EQ(destroyed, 1000);  // Every scene but the running one is gone.
  // The layer's own sequence finished within the last ten ticks, so it no longer counts as a
  // target.
  EXPECT_EQ(harness.director().getActionManager()->getTargetCount(), 5u);  // The running scene's movers.
  EXPECT_EQ(harness.director().getEventDispatcher()->getListenerCount(), 1u);
}

TEST(DirectorScenes, FadeTransitionTimingAndOrder) {
  std::vector<std::string> log;
  int destroyed = 0;
  test::EngineHarness harness;
  harness.runScene(LoggingScene::make("old", &log, &destroyed));
  RefPtr<LoggingScene> incoming = LoggingScene::make("new", &log, &destroyed);
  int newTicks = 0;
  int oldTicks = 0;
  harness.runningScene()->schedule([&](float) { ++oldTicks; }, 0.0f, "t");
  incoming->schedule([&](float) { ++newTicks; }, 0.0f, "t");
  RefPtr<TransitionFade> fade = TransitionFade::create(1.0f, incoming, Color3B::WHITE);
  // A plain pointer for comparing; it stays valid because fade holds the transition until the
  // reset at the end.
  TransitionFade* transition = fade.get();
  harness.director().replaceScene(fade);
  // Drops the entries the old scene made on entering, so the lists below start with tick 1.
  log.clear();
  harness.tick();  // Tick 1: the transition takes over at its end.
  // The old scene is told that its exit has started but has not exited, and the new one has
  // entered without its enterDone. Both are running during the fade.
  EXPECT_EQ(log, (std::vector<std::string>{"old.exitStart@1", "new.enter@1"}));
  EXPECT_EQ(harness.runningScene(), transition);
  // Input is off for as long as the transition runs and comes back when it ends at tick 62.
  EXPECT_FALSE(harness.director().getEventDispatcher()->isEnabled());
  Node* overlay = transition->getOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_EQ(overlay->getColor(), Color3B::WHITE);
  EXPECT_EQ(overlay->getOpacity(), 0);
  EXPECT_FALSE(incoming->isVisible());

  // The overlay's fade began in the tick after the transition entered.
  harness.tick(29);
  EXPECT_EQ(overlay->getOpacity(), 246);  // 255 · 29/30.
  harness.tick();                         // Tick 31: fully covered, the scenes swap visibility.
  EXPECT_EQ(overlay->getOpacity(), 255);
  EXPECT_TRUE(incoming->isVisible());
  EXPECT_FALSE(transition->getOutScene()->isVisible());
  harness.tick(30);  // Tick 61: uncovered; the switch is requested for the next tick.
  EXPECT_EQ(overlay->getOpacity(), 0);
  EXPECT_EQ(harness.runningScene(), transition);
  log.clear();
  harness.tick();  // Tick 62: the transition ends.
  EXPECT_EQ(harness.runningScene(), incoming.get());
  // The new scene gets its enterDone between the old scene's exit and its cleanup. In a plain
  // replacement the cleanup comes before the new scene even enters.
  EXPECT_EQ(log, (std::vector<std::string>{"old.exit@62", "new.enterDone@62", "old.cleanup@62"}));
  EXPECT_TRUE(harness.director().getEventDispatcher()->isEnabled());
  EXPECT_EQ(oldTicks, 62);  // The old scene kept running under the fade.
  EXPECT_EQ(newTicks, 61);  // The new one ran from the tick after it entered.
  // The test gives up its own hold on the transition before counting, so that it keeps nothing
  // belonging to the transition alive.
  fade.reset();
  EXPECT_EQ(destroyed, 1);
}

// Keeps the quads it is asked to draw.
class RecordingRenderer : public Renderer {
 public:
  // The vertices are copied because quad refers to the caller's array, which may be a local, as in
  // ColourQuad::draw. Both lists grow together, so one index names the same draw in each.
  void drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode /*blend*/) override {
    textures.push_back(texture);
    quads.push_back({quad[0], quad[1], quad[2], quad[3]});
  }
  void drawTriangles(const Texture*, std::span<const Vertex>, std::span<const uint16_t>, BlendMode) override {
  }
  // Clips, like triangles, are ignored; the counts in the tests cover drawQuad calls only.
  void pushClip(const Rect&) override {}
  void popClip() override {}
  std::vector<const Texture*> textures;
  std::vector<std::array<Vertex, 4>> quads;
};

TEST(DirectorScenes, TheFadeDrawsOneFullScreenQuadOfItsColour) {
  test::EngineHarness harness({1920.0f, 1080.0f});
  harness.runScene(Scene::create());
  harness.director().replaceScene(TransitionFade::create(1.0f, Scene::create(), Color3B(10, 20, 30)));
  harness.tick(16);  // Half-way through the fade in: 15 of 30 steps.
  RecordingRenderer renderer;
  harness.director().drawScene(renderer);
  // Both scenes are empty, so the only quad can come from the transition's overlay.
  ASSERT_EQ(renderer.quads.size(), 1u);
  EXPECT_EQ(renderer.textures[0], nullptr);
  const std::array<Vertex, 4>& q = renderer.quads[0];
  // The corners come in the order bottom-left, bottom-right, top-left, top-right, and span the
  // visible size of 1366 x 768, not the 1920 x 1080 frame.
  EXPECT_EQ(q[0].position, Vec2(0.0f, 0.0f));
  EXPECT_EQ(q[1].position, Vec2(1366.0f, 0.0f));
  EXPECT_EQ(q[2].position, Vec2(0.0f, 768.0f));
  EXPECT_EQ(q[3].position, Vec2(1366.0f, 768.0f));
  for (const Vertex& v : q) {
    // Halfway, 255 · 15 / 30 = 127.5 is cut to 127.
    EXPECT_EQ(v.color, Color4B(10, 20, 30, 127));
  }
}

// A node that draws one quad of its colour.
class ColourQuad : public Node {
 public:
  explicit ColourQuad(Color4B colour) : _colour(colour) {}
  void draw(Renderer& renderer, const AffineTransform& /*world*/) override {
    Vertex quad[4];
    // Only the colour is filled in; the tests use it to tell which node drew the quad.
    for (Vertex& v : quad) {
      v.color = _colour;
    }
    renderer.drawQuad(nullptr, quad, BlendMode::Alpha);
  }

 private:
  Color4B _colour;
};

// What is drawn over every screen (captions) sits in the overlay: above the
// scene, through a replacement, with its actions running from the first tick.
TEST(DirectorScenes, TheOverlayIsDrawnAboveEveryScreenAndOutlivesAReplacement) {
  test::EngineHarness harness;
  const Color4B sceneColour(1, 2, 3, 255);
  const Color4B overlayColour(9, 8, 7, 255);
  RefPtr<Scene> first = Scene::create();
  // The high z order makes the test stricter: the overlay must come last because it is drawn after
  // the whole scene, not because of a comparison of z values.
  first->addChild(makeRef<ColourQuad>(sceneColour), 1000);
  harness.runScene(first);
  Node* overlay = harness.director().getOverlay();
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(overlay->isRunning());
  RefPtr<Node> band = makeRef<ColourQuad>(overlayColour);
  bool ran = false;
  band->runAction(Sequence::create(DelayTime::create(0.5f), CallFunc::create([&] { ran = true; })));
  overlay->addChild(band);

  // A new screen asks for the replacement; the band stays through it.
  harness.director().replaceScene(Scene::create());
  harness.tick(1);
  // first still holds the old scene, so its address cannot have been reused for the new one.
  EXPECT_NE(harness.runningScene(), first.get());
  ASSERT_EQ(overlay->getChildren().size(), 1u);
  // The band's delay of 30 ticks began before the swap and ends after it, so the callback runs
  // only if the replacement left the overlay's actions alone.
  harness.tick(30);
  EXPECT_TRUE(ran) << "the overlay's actions run";

  // The replacement scene was empty. Its quad gives the overlay something to be drawn above.
  harness.runningScene()->addChild(makeRef<ColourQuad>(sceneColour), 1000);
  RecordingRenderer renderer;
  harness.director().drawScene(renderer);
  ASSERT_EQ(renderer.quads.size(), 2u);
  EXPECT_EQ(renderer.quads[0][0].color, sceneColour);
  EXPECT_EQ(renderer.quads[1][0].color, overlayColour) << "drawn last, over the scene";
}

TEST(DirectorClock, StoppedLoopRunsNothingAndRestartsWithoutCatchUp) {
  test::EngineHarness harness;
  harness.runScene(Scene::create());
  int timer = 0;
  harness.runningScene()->schedule([&](float) { ++timer; }, 0.0f, "t");
  Director& director = harness.director();
  // mainLoop returns the number of ticks it ran. Half a tick runs none but is kept, so the second
  // half completes one.
  EXPECT_EQ(director.mainLoop(0.5 / 60.0), 0);
  EXPECT_EQ(director.mainLoop(0.5 / 60.0), 1);
  // Ten seconds would be 600 ticks; the count is cut off at the limit.
  EXPECT_EQ(director.mainLoop(10.0), Director::kMaxCatchUpTicks);  // A stall is not caught up.
  // A remainder of the stall may still complete one tick, so 0 and 1 are both accepted, and the
  // timer is read only after this call.
  EXPECT_LE(director.mainLoop(0.0), 1);
  const int before = timer;
  director.stopAnimation();
  // While stopped, neither elapsed time nor ticks asked for directly reach the timer.
  EXPECT_EQ(director.mainLoop(1.0), 0);
  harness.tick(10);
  EXPECT_EQ(timer, before);
  director.startAnimation();
  // The second that passed while stopped is not owed: one tick's worth of time runs exactly one
  // tick.
  EXPECT_EQ(director.mainLoop(1.0 / 60.0), 1);
  EXPECT_EQ(timer, before + 1);
}

TEST(DirectorClock, PauseKeepsInputButStopsTheClock) {
  test::EngineHarness harness;
  harness.runScene(Scene::create());
  int timer = 0;
  int keys = 0;
  harness.runningScene()->schedule([&](float) { ++timer; }, 0.0f, "t");
  RefPtr<EventListenerKeyboard> listener = EventListenerKeyboard::create();
  listener->onKeyPressed = [&](KeyCode, Event*) { ++keys; };
  harness.director().getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener,
                                                                                  harness.runningScene());
  harness.director().pause();
  harness.pressKey(KeyCode::Space);
  // The timer would fire in each of these ticks if the clock ran, yet it stays at 0 while the key
  // press is delivered once.
  harness.tick(5);
  EXPECT_EQ(timer, 0);
  EXPECT_EQ(keys, 1);
  harness.director().resume();
  harness.tick();
  EXPECT_EQ(timer, 1);
}

TEST(DirectorClock, EndExitsTheSceneOnTheNextTickAndStopsEverything) {
  std::vector<std::string> log;
  int destroyed = 0;
  test::EngineHarness harness;
  harness.runScene(LoggingScene::make("only", &log, &destroyed));
  int timer = 0;
  harness.runningScene()->schedule([&](float) { ++timer; }, 0.0f, "t");
  // end only marks the director as ending; the scene is still there until the next tick takes it
  // down.
  harness.director().end();
  EXPECT_TRUE(harness.director().isEnding());
  EXPECT_FALSE(harness.director().hasEnded());
  log.clear();
  harness.tick();
  EXPECT_TRUE(harness.director().hasEnded());
  EXPECT_EQ(harness.runningScene(), nullptr);
  // The entries carry tick 0 and the timer never fired: the closing tick neither advances the
  // count nor runs the scene's work. Exit and cleanup still come in their usual order.
  EXPECT_EQ(log, (std::vector<std::string>{"only.exitStart@0", "only.exit@0", "only.cleanup@0"}));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(timer, 0);
  EXPECT_EQ(harness.director().mainLoop(1.0), 0);
}

TEST(DirectorScenes, ReplacingWithNoSceneOrTheRunningSceneKeepsTheRunningOne) {
  test::EngineHarness harness;
  harness.runScene(Scene::create());
  Scene* running = harness.runningScene();
  // A null scene and the scene already running are both ignored. Each request gets a tick of its
  // own, because that is when a swap would take place.
  harness.director().replaceScene(nullptr);
  harness.tick();
  EXPECT_EQ(harness.runningScene(), running);
  harness.director().replaceScene(running);
  harness.tick();
  EXPECT_EQ(harness.runningScene(), running);
  // The same pointer alone would not show that the scene had been exited on the way, so its
  // running flag is checked too.
  EXPECT_TRUE(running->isRunning());
}

}  // namespace
}  // namespace pw
