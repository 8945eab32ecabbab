/*
 * Runs small screens built on `SceneBase` in a headless harness and checks the behaviour that real
 * screens rely on. A screen builds itself in `init` between `beginBuild` and `finishBuild`, and
 * then an opening, a press, a closing and a change of scene follow one another. The `_freeze` flag
 * ties these together: it is set during the opening and the closing, and a button callback does
 * nothing while it is set. Other screens here record touches or build themselves from a table,
 * which also puts the harness's own taps, drags and lookups to the test. Tests that need pictures
 * are skipped when the texture packs are not loaded.
 */
#include "app/scene_base.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/director.hpp"
#include "engine/core/event_dispatcher.hpp"
#include "engine/core/event_listener.hpp"
#include "engine/render/sprite.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"
#include "support/game_harness.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::HarnessOptions;

// Where a dummy screen's buttons stand in the 1024 x 768 frame.
constexpr pw::Vec2 kBackAt{950.0f, 700.0f};
constexpr pw::Vec2 kStartAt{512.0f, 200.0f};

// The smallest screen that can be built, used only as the place `SceneDummy` goes to.
class SceneNext : public SceneBase {
 public:
  static pw::RefPtr<pw::Scene> scene() { return createScene<SceneNext>(); }
  bool init() override {
    if (!beginBuild("SceneNext")) {
      return false;
    }
    finishBuild();
    return true;
  }
};

// A screen of the usual shape: a background, a back button tied to the
// right edge and a start button, a 1 s opening and a 1 s closing.
class SceneDummy : public SceneBase {
 public:
  // Static, because the screen is created inside `scene()` and a test has no object to set it on
  // beforehand. It outlives a test, so `SetUp` resets it.
  static inline bool failBuild = false;
  static pw::RefPtr<pw::Scene> scene() { return createScene<SceneDummy>(); }

  bool init() override {
    // `beginBuild` runs first even when `failBuild` is set, so the forced failure happens after
    // the build has begun.
    if (!beginBuild("SceneDummy") || failBuild) {
      return false;
    }
    auto background = TirvoRes::createSprite("Background.png");
    if (background) {
      background->setPosition(inFrame(512.0f, 384.0f));
      addChild(background);
    }
    auto back = makeButton("ButtonKembali1.png", "ButtonKembali2.png", &SceneDummy::ButtonKembaliCallback);
    auto start = makeButton("ButtonMulai1.png", "ButtonMulai2.png", &SceneDummy::ButtonMulaiCallback);
    if (back) {
      // `fromRightEdge` keeps the button's distance to the right edge in wider frames, while
      // `inFrame` only moves a place along with the centred frame. `backAt` and `startAt` work out
      // the same places for the tests.
      back->setPosition(fromRightEdge(kBackAt.x, kBackAt.y));
    }
    if (start) {
      start->setPosition(inFrame(kStartAt.x, kStartAt.y));
    }
    _buttonKembali = back;
    _buttonMulai = start;
    addButtonMenu({back, start});
    // The back key gets the same callback as the button and passes the button as sender, so both
    // ways of going back look alike to the screen.
    setBackButton(_buttonKembali, &SceneDummy::ButtonKembaliCallback);
    finishBuild();
    // Comes last, when the buttons are in place; the screen is frozen from here until
    // `afterOpening`.
    playOpening();
    return true;
  }

  void playOpening() override {
    _freeze = true;
    // The freeze lasts 1 s, which is why tests step a second before they expect a press to count.
    runAfter(1.0f, [this] { afterOpening(); });
  }
  void afterOpening() override { _freeze = false; }
  void playClosing() override {
    _freeze = true;
    runAfter(1.0f, [this] { afterClosing(); });
  }
  void afterClosing() override {
    GlobalVar::layerCleanup(this);
    // The destination is read only now, a second after the press that set it. Anything but 1 gives
    // a null scene, and `replaceWith` then logs a message and leaves this screen running.
    replaceWith(_destination == 1 ? SceneNext::scene() : nullptr);
  }

  void ButtonKembaliCallback(pw::Ref* sender) {
    // The first accepted press freezes the screen through `playClosing`, so later presses return
    // here and cannot change `_destination` or start a second closing.
    if (_freeze) {
      return;
    }
    // Recorded only after the freeze check, so the list holds the accepted presses alone.
    senders.push_back(sender);
    _destination = 0;
    playClosing();
  }
  void ButtonMulaiCallback(pw::Ref* sender) {
    if (_freeze) {
      return;
    }
    senders.push_back(sender);
    _destination = 1;
    playClosing();
  }

  pw::MenuItemSprite* _buttonKembali = nullptr;
  pw::MenuItemSprite* _buttonMulai = nullptr;
  std::vector<pw::Ref*> senders;
};

class SceneBaseTest : public testing::Test {
 protected:
  void SetUp() override {
    // Done before the skip, as a test that set the flag leaves it set for the whole program.
    SceneDummy::failBuild = false;
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(SceneDummy::scene());
    // One tick lets the scene start running before the screen is fetched. The opening is still far
    // from over, so each test begins with a frozen screen.
    harness.stepTicks(1);
    screen = harness.getScreenAs<SceneDummy>();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->_buttonKembali, nullptr);
    ASSERT_NE(screen->_buttonMulai, nullptr);
  }
  // A place tied to the right edge moves by twice `getRx()`, one in the centred frame by once.
  // With an rx of 171, say, the back button goes from 950 to 1292 and the start button from 512 to
  // 683.
  [[nodiscard]] pw::Vec2 backAt() const { return {kBackAt.x + 2 * screen->getRx(), kBackAt.y}; }
  [[nodiscard]] pw::Vec2 startAt() const { return {kStartAt.x + screen->getRx(), kStartAt.y}; }

  GameHarness harness;
  SceneDummy* screen = nullptr;
};

TEST_F(SceneBaseTest, FactoryWrapsTheBuiltScreenAsTagOneAndLogsItsName) {
  EXPECT_EQ(harness.getRunningScene()->getChildByTag(SceneBase::kLayerTag), screen);
  EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneDummy"});
  EXPECT_EQ(screen->getButtonMenu()->getLocalZOrder(), 1);
  EXPECT_EQ(screen->getButtonMenu()->getChildrenCount(), 2u);
  // Still frozen, because only one tick of the 1 s opening has passed.
  EXPECT_TRUE(screen->isFrozen());
  EXPECT_EQ(screen->getDestination(), 0);

  SceneDummy::failBuild = true;
  // `init` returns false here, and the factory must answer with an empty pointer and one log line
  // instead of a half-built scene.
  EXPECT_FALSE(SceneDummy::scene());
  EXPECT_EQ(harness.countLog("could not be built"), 1u);
}

TEST_F(SceneBaseTest, PressesDuringTheOpeningAreIgnored) {
  harness.tap(startAt());
  harness.pressBack();
  // Neither the tap nor the back key may be stored and acted on later, when the freeze ends.
  EXPECT_TRUE(screen->senders.empty());
  EXPECT_EQ(screen->getDestination(), 0);
  harness.stepSeconds(1.0);
  EXPECT_FALSE(screen->isFrozen());
}

TEST_F(SceneBaseTest, FirstAcceptedPressDecidesTheDestination) {
  harness.stepSeconds(1.0);
  harness.tapNode(screen->_buttonMulai);
  // The start button has already begun the closing, so this tap and the back key after it must
  // leave no sender and keep destination 1.
  harness.tapNode(screen->_buttonKembali);
  harness.pressBack();
  ASSERT_EQ(screen->senders.size(), 1u);
  EXPECT_EQ(screen->senders.front(), screen->_buttonMulai);
  EXPECT_EQ(screen->getDestination(), 1);
  harness.stepSeconds(1.0);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneDummy", "SceneNext"}));
  EXPECT_NE(harness.getScreenAs<SceneNext>(), nullptr);
}

TEST_F(SceneBaseTest, BackKeyPressesTheBackButtonOnPressNotRelease) {
  harness.stepSeconds(1.0);
  auto* director = pw::Director::getInstance();
  // The key goes straight to the director so that press and release can be told apart; the
  // callback must have run before the release is sent.
  director->handleKey(pw::KeyCode::Back, true);
  harness.stepTicks(1);
  ASSERT_EQ(screen->senders.size(), 1u);
  EXPECT_EQ(screen->senders.front(), screen->_buttonKembali);
  director->handleKey(pw::KeyCode::Back, false);
  director->handleKey(pw::KeyCode::Enter, true);
  director->handleKey(pw::KeyCode::Enter, false);
  harness.stepTicks(1);
  EXPECT_EQ(screen->senders.size(), 1u);
  // Closing to a destination this screen does not have: the screen stays.
  harness.stepSeconds(1.0);
  EXPECT_EQ(harness.getScreen(), screen);
  EXPECT_EQ(harness.countLog("no scene to replace"), 1u);
}

TEST_F(SceneBaseTest, TouchesBeganAnywhereAreClaimedAndSwallowed) {
  harness.stepSeconds(1.0);
  int behind = 0;
  auto listener = pw::EventListenerTouchOneByOne::create();
  // Returns true to claim whatever reaches it, so a single touch let through by the screen would
  // show in the count.
  listener->onTouchBegan = [&behind](pw::Touch*, pw::Event*) {
    ++behind;
    return true;
  };
  pw::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 10);
  // A spot away from both buttons, so the claim comes from the screen itself and not from a
  // button.
  harness.tap({100.0f + screen->getRx(), 500.0f});
  EXPECT_EQ(behind, 0);
  EXPECT_TRUE(screen->senders.empty());
  // The listener holds a reference to the local `behind` and the director's dispatcher is shared,
  // so it must not stay registered after the test.
  pw::Director::getInstance()->getEventDispatcher()->removeEventListener(listener);
}

// A screen that records the touches it gets, for the harness's own checks.
class SceneTouches : public SceneBase {
 public:
  static pw::RefPtr<pw::Scene> scene() { return createScene<SceneTouches>(); }
  bool init() override {
    if (!beginBuild("SceneTouches")) {
      return false;
    }
    finishBuild();
    return true;
  }
  // Returning true claims the touch, without which its moves and its end would not be delivered
  // here.
  bool onTouchBegan(pw::Touch* touch, pw::Event*) override {
    events.push_back("began " + describe(touch->getLocation()));
    return true;
  }
  void onTouchMoved(pw::Touch* touch, pw::Event*) override {
    // Moves are counted and only the last place is kept, so `events` shows just the two ends of a
    // drag.
    ++moves;
    last = touch->getLocation();
  }
  void onTouchEnded(pw::Touch* touch, pw::Event*) override {
    events.push_back("ended " + describe(touch->getLocation()));
  }
  // Casting to int cuts off the fraction, so the text can be compared exactly.
  static std::string describe(const pw::Vec2& p) {
    return std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
  }
  std::vector<std::string> events;
  int moves = 0;
  pw::Vec2 last;
};

TEST(GameHarnessTest, DragsMoveEveryTickFromStartToEnd) {
  // This screen shows no pictures, so the test leaves the packs unloaded and runs even where they
  // are not built.
  GameHarness harness({.loadPacks = false});
  harness.runScene(SceneTouches::scene());
  harness.stepTicks(1);
  auto* screen = harness.getScreenAs<SceneTouches>();
  ASSERT_NE(screen, nullptr);
  const uint64_t start = harness.getTicks();
  harness.drag({100.0f, 100.0f}, {400.0f, 250.0f}, 0.5);
  EXPECT_EQ(screen->events, (std::vector<std::string>{"began 100,100", "ended 400,250"}));
  // 0.5 s at 60 ticks a second makes 30 moves. The whole drag takes 32 ticks, two more than it has
  // moves.
  EXPECT_EQ(screen->moves, 30);
  EXPECT_EQ(screen->last, pw::Vec2(400.0f, 250.0f));
  EXPECT_EQ(harness.getTicks() - start, 32u);
}

TEST(GameHarnessTest, FramesOfAScreenAreFoundAndSaved) {
  // Runs once in a frame wider than the 1024 x 768 layout and once at exactly that size, each time
  // with a fresh harness.
  for (const auto& [width, height] : {std::pair{1366.0f, 768.0f}, std::pair{1024.0f, 768.0f}}) {
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(SceneDummy::scene());
    harness.stepSeconds(1.0);
    pw::Node* background = harness.findByFrameName("Background.png");
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(GameHarness::getWorldPosition(background),
              pw::Vec2(512.0f + GlobalVar::relativeSize.x, 384.0f));
    EXPECT_EQ(harness.findAllByFrameName("ButtonKembali1.png").size(), 1u);
    const pw::Rect box = GameHarness::getWorldBoundingBox(harness.findByFrameName("ButtonKembali1.png"));
    // The middle of the box is compared because it does not depend on the size of the picture; the
    // shift is doubled as the button is tied to the right edge.
    EXPECT_NEAR(box.getMidX(), 950.0f + 2 * GlobalVar::relativeSize.x, 0.01f);
    EXPECT_NEAR(box.getMidY(), 700.0f, 0.01f);
    EXPECT_EQ(harness.findByFrameName("NoSuchPicture.png"), nullptr);
    EXPECT_EQ(harness.findByTag(SceneBase::kLayerTag), harness.getScreen());
    const std::string png = harness.getWritablePath() + "frame.png";
    ASSERT_TRUE(harness.saveFrame(png));
    // Only a rough check that a real picture was written; what it shows is not looked at.
    EXPECT_GT(std::filesystem::file_size(png), 1000u);
    // Setting this variable to a folder keeps the frames for viewing. The width in the name stops
    // the second size from replacing the first, and overwriting is allowed so that a repeated run
    // does not throw.
    if (const char* keep = std::getenv("KAVROLIN_KEEP_FRAMES")) {
      std::filesystem::copy_file(
          png, std::string(keep) + "/scene_base_" + std::to_string(static_cast<int>(width)) + ".png",
          std::filesystem::copy_options::overwrite_existing);
    }
  }
}

}  // namespace

// A screen built from a picture table: frame, place (tied to the right edge
// or not, shifted by dy), anchor, member and z, with a missing frame skipped.
class ScenePictures : public SceneBase {
 public:
  static pw::RefPtr<pw::Scene> scene() { return createScene<ScenePictures>(); }
  static constexpr float kDy = -70.0f;
  bool init() override {
    if (!beginBuild("ScenePictures")) {
      return false;
    }
    // The rows cover one case each: a plain picture, one tied to the edge with its own anchor and
    // z, one whose frame is missing, and one with no member to store it in. Rows that leave out z
    // get 0.
    static constexpr PictureEntry<ScenePictures> kTable[] = {
        {"Background.png", 512.0f, 384.0f, false, kCentre, &ScenePictures::background},
        {"ButtonKembali1.png", 950.0f, 700.0f, true, {0.5f, 0.0f}, &ScenePictures::tied, 3},
        {"NoSuchPicture.png", 10.0f, 10.0f, false, kCentre, &ScenePictures::missing},
        {"ButtonMulai1.png", 100.0f, 200.0f, false, kCentre, nullptr},
    };
    addPictures(kTable, kDy);
    finishBuild();
    return true;
  }
  pw::Sprite* background = nullptr;
  pw::Sprite* tied = nullptr;
  // Starts as a non-null pointer so that a table builder which merely skips the missing picture,
  // without writing the member, is caught. It is compared but never dereferenced.
  pw::Sprite* missing = reinterpret_cast<pw::Sprite*>(this);  // must be cleared
};

TEST(SceneBasePicturesTest, PicturesComeFromTheTableInOrderAtTheirPlacesAnchorsAndZ) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  harness.runScene(ScenePictures::scene());
  auto* screen = harness.getScreenAs<ScenePictures>();
  ASSERT_NE(screen, nullptr);
  const float rx = screen->getRx();
  ASSERT_NE(screen->background, nullptr);
  ASSERT_NE(screen->tied, nullptr);
  EXPECT_EQ(screen->missing, nullptr);
  // The shift applies to y alone and to tied and untied pictures alike: 384 - 70 = 314 here and
  // 700 - 70 = 630 below.
  EXPECT_EQ(screen->background->getPosition(), pw::Vec2(512.0f + rx, 384.0f + ScenePictures::kDy));
  EXPECT_EQ(screen->tied->getPosition(), pw::Vec2(950.0f + 2 * rx, 700.0f + ScenePictures::kDy));
  EXPECT_EQ(screen->background->getAnchorPoint(), pw::Vec2(0.5f, 0.5f));
  EXPECT_EQ(screen->tied->getAnchorPoint(), pw::Vec2(0.5f, 0.0f));
  EXPECT_EQ(screen->background->getLocalZOrder(), 0);
  EXPECT_EQ(screen->tied->getLocalZOrder(), 3);
  // Three pictures made it; the two at z 0 in table order, so the later one is drawn over.
  harness.stepTicks(1);
  // The children are in drawing order by now: the tied picture is second in the table but last
  // here, as its z is 3. The picture without a member can only be found by its frame name.
  const auto& children = screen->getChildren();
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0], screen->background);
  EXPECT_EQ(children[1], harness.findByFrameName("ButtonMulai1.png"));
  EXPECT_EQ(children[2], screen->tied);
}
