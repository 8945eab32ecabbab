#include "scenes/scene_setting.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/director.hpp"
#include "engine/core/menu.hpp"
#include "engine/core/menu_item.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/key_value_store.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "platform/host_classes.hpp"
#include "platform/recording_host.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "support/game_harness.hpp"

namespace {

namespace fs = std::filesystem;
using kavrolin::test::GameHarness;

const std::string kTouch = "playEffect sfx/touch.ogg loop=0";
const std::string kTheme = "playBackgroundMusic sfx/theme.ogg loop=1";

// The slider track in the 1024 x 768 frame: 406 long, centred on the bars at x 572.
constexpr float kTrackLeft = 369.0f;
constexpr float kTrackRight = 775.0f;
constexpr float kMusicY = 497.0f;
constexpr float kSoundY = 370.0f;
constexpr uint64_t kOpeningTicks = 60;  // 1.0 s

size_t hostCalls(const kavrolin::RecordingHost& host, const std::string& method) {
  size_t n = 0;
  for (const auto& call : host.getCalls()) {
    n += call.classPath == kavrolin::host::kCreativeWrapper && call.method == method ? 1 : 0;
  }
  return n;
}

void keepFrame(const GameHarness& harness, const std::string& name) {
  const std::string png = harness.getWritablePath() + name + ".png";
  ASSERT_TRUE(harness.saveFrame(png));
  if (const char* keep = std::getenv("KAVROLIN_KEEP_FRAMES")) {
    fs::copy_file(png, std::string(keep) + "/" + name + ".png", fs::copy_options::overwrite_existing);
  }
}

class SettingTest : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
  }
  SceneSetting* open() {
    harness.runScene(SceneSetting::scene());
    built = harness.getTicks();
    screen = harness.getScreenAs<SceneSetting>();
    return screen;
  }
  SceneSetting* openLive() {
    if (open() != nullptr) {
      stepToTick(built + kOpeningTicks);
    }
    return screen;
  }
  void stepToTick(uint64_t tick) {
    ASSERT_LE(harness.getTicks(), tick);
    harness.stepTicks(static_cast<int>(tick - harness.getTicks()));
  }
  [[nodiscard]] float rx() const { return GlobalVar::relativeSize.x; }
  [[nodiscard]] pw::Vec2 at(float x, float y) const { return {x + rx(), y}; }
  // The two knobs and two bars, found as a player sees them: by picture, the music one higher up.
  [[nodiscard]] pw::Node* knob(float y) const {
    for (pw::Node* node : harness.findAllByFrameName("Kursor.png")) {
      if (std::abs(node->getPositionY() - y) < 1.0f) {
        return node;
      }
    }
    return nullptr;
  }
  [[nodiscard]] pw::ProgressTimer* bar(float y) const {
    for (pw::Node* node : screen->getChildren()) {
      auto* timer = dynamic_cast<pw::ProgressTimer*>(node);
      if (timer != nullptr && std::abs(timer->getPositionY() - y) < 1.0f) {
        return timer;
      }
    }
    return nullptr;
  }
  // NaN when the bar is missing, which fails every comparison.
  [[nodiscard]] float barPercent(float y) const {
    const pw::ProgressTimer* timer = bar(y);
    return timer != nullptr ? timer->getPercentage() : std::numeric_limits<float>::quiet_NaN();
  }
  [[nodiscard]] float knobValue(float y) const {
    return (knob(y)->getPositionX() - rx() - kTrackLeft) / 406.0f;
  }

  GameHarness harness;
  SceneSetting* screen = nullptr;
  uint64_t built = 0;
};

TEST(SceneSettingLayout, EveryItemStandsInItsPlaceWithCaptionsOnBothPicturesAndTheVersionInTheCorner) {
  struct Placed {
    const char* picture;
    float x;
    float y;
  };
  constexpr Placed kPlaced[] = {
      {"Background.png", 512, 384},  {"PanelSetting.png", 512, 384}, {"IconMusik.png", 295, 497},
      {"IconSound.png", 295, 370},   {"ButtonClose1.png", 822, 584}, {"ButtonRating1.png", 322, 258},
      {"ButtonMore1.png", 449, 258}, {"ButtonMail1.png", 576, 258},  {"ButtonRapor1.png", 704, 258},
  };
  struct Captioned {
    const char* picture;
    const char* caption;
  };
  constexpr Captioned kCaptions[] = {{"ButtonRating1.png", "Rate"},
                                     {"ButtonMore1.png", "More Apps"},
                                     {"ButtonMail1.png", "Contact Us"},
                                     {"ButtonRapor1.png", "Report"}};
  for (const auto& [width, height] : {std::pair{1024.0f, 768.0f}, std::pair{1366.0f, 768.0f}}) {
    SCOPED_TRACE(width);
    GameHarness harness({.frameWidth = width, .frameHeight = height});
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    // Half-way volumes, so both knobs stand in the middle of their tracks.
    harness.store().setFloatForKey(CustomVar::VAR_MUSIC_VOLUME, 0.5f);
    harness.store().setFloatForKey(CustomVar::VAR_SOUND_VOLUME, 0.25f);
    harness.runScene(SceneSetting::scene());
    harness.stepTicks(static_cast<int>(kOpeningTicks));
    auto* screen = harness.getScreenAs<SceneSetting>();
    ASSERT_NE(screen, nullptr);
    const float rx = GlobalVar::relativeSize.x;
    EXPECT_EQ(harness.getScreenLog(), std::vector<std::string>{"SceneSetting"});
    for (const auto& placed : kPlaced) {
      SCOPED_TRACE(placed.picture);
      pw::Node* node = harness.findByFrameName(placed.picture);
      ASSERT_NE(node, nullptr);
      pw::Node* item = dynamic_cast<pw::MenuItemSprite*>(node->getParent()) ? node->getParent() : node;
      const pw::Vec2 position = GameHarness::getWorldPosition(item);
      EXPECT_NEAR(position.x, placed.x + rx, 0.01f);
      EXPECT_NEAR(position.y, placed.y, 0.01f);
    }
    // Empty bars, full bars and knobs on the two tracks.
    const std::vector<pw::Node*> empties = harness.findAllByFrameName("VolumeBarKosong.png");
    ASSERT_EQ(empties.size(), 2u);
    EXPECT_EQ(empties[0]->getPosition(), pw::Vec2(572 + rx, 497));
    EXPECT_EQ(empties[1]->getPosition(), pw::Vec2(572 + rx, 370));
    const std::vector<pw::Node*> knobs = harness.findAllByFrameName("Kursor.png");
    ASSERT_EQ(knobs.size(), 2u);
    EXPECT_FLOAT_EQ(knobs[0]->getPositionX(), 572 + rx);
    EXPECT_FLOAT_EQ(knobs[1]->getPositionX(), 369 + rx + 0.25f * 406);

    // Z order: every item but the buttons at 0 in the order they are listed, the menu at 1, the version last.
    const auto& children = screen->getChildren();
    auto* dimmer = dynamic_cast<pw::LayerColor*>(children.at(1));
    ASSERT_NE(dimmer, nullptr);
    EXPECT_EQ(dimmer->getOpacity(), SceneSetting::kDimmerOpacity);
    EXPECT_EQ(dimmer->getContentSize(), GlobalVar::winSize);
    for (const int index : {4, 7}) {
      auto* bar = dynamic_cast<pw::ProgressTimer*>(children.at(static_cast<size_t>(index)));
      ASSERT_NE(bar, nullptr);
      EXPECT_EQ(bar->getType(), pw::ProgressTimer::Type::Bar);
      EXPECT_EQ(bar->getMidpoint(), pw::Vec2(0, 0));
      EXPECT_EQ(bar->getBarChangeRate(), pw::Vec2(1, 0));
      EXPECT_EQ(bar->getPositionX(), 572 + rx);
    }
    EXPECT_FLOAT_EQ(dynamic_cast<pw::ProgressTimer*>(children.at(4))->getPercentage(), 50.0f);
    EXPECT_FLOAT_EQ(dynamic_cast<pw::ProgressTimer*>(children.at(7))->getPercentage(), 25.0f);
    EXPECT_EQ(screen->getButtonMenu()->getLocalZOrder(), 1);
    pw::Label* version = nullptr;
    for (pw::Node* child : children) {
      if (auto* label = dynamic_cast<pw::Label*>(child)) {
        version = label;
      }
    }
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(version->getLocalZOrder(), 0);
    EXPECT_GT(version->getOrderOfArrival(), screen->getButtonMenu()->getOrderOfArrival());
    EXPECT_EQ(version->getString(), "v" + GlobalVar::jniGetVersion());
    const pw::Size size = version->getContentSize();
    EXPECT_NEAR(version->getPositionX(), 1024 + 2 * rx - (size.width / 2 + size.height / 2), 0.01f);
    EXPECT_NEAR(version->getPositionY(), size.height / 2, 0.01f);
    const pw::Rect box = version->getBoundingBox();
    EXPECT_NEAR(box.getMinY(), 0.0f, 0.01f);
    EXPECT_NEAR(GlobalVar::winSize.width - box.getMaxX(), size.height / 2, 0.01f);

    // Each caption 40 below its button's centre, on the normal and on the pressed picture.
    for (const auto& captioned : kCaptions) {
      SCOPED_TRACE(captioned.caption);
      auto* button =
          dynamic_cast<pw::MenuItemSprite*>(harness.findByFrameName(captioned.picture)->getParent());
      ASSERT_NE(button, nullptr);
      ASSERT_EQ(button->getNormalImage()->getChildren().size(), 1u);
      auto* label = dynamic_cast<pw::Label*>(button->getNormalImage()->getChildren().front());
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->getString(), captioned.caption);
      const pw::Vec2 centre = GameHarness::getWorldPosition(button);
      EXPECT_NEAR(GameHarness::getWorldPosition(label).x, centre.x, 0.01f);
      EXPECT_NEAR(GameHarness::getWorldPosition(label).y, centre.y - 40, 0.01f);
      ASSERT_EQ(button->getSelectedImage()->getChildren().size(), 1u);
      const pw::Node* pressed = button->getSelectedImage()->getChildren().front();
      EXPECT_EQ(pressed->getContentSize(), label->getContentSize());
      EXPECT_EQ(pressed->getPosition(), label->getPosition());
    }
    keepFrame(harness, "setting_" + std::to_string(static_cast<int>(width)));
  }
}

// A finger goes down on a knob (or beside it), moves to a point and lets go.
struct DragCase {
  const char* name;
  float knobY;
  float grabDx;  // where on the knob the finger lands, from its centre
  float toX;     // where the finger lets go, in the frame
  float stored;  // the value stored on release
  bool sample;   // the release plays the touch sound as a sample
};

class SettingDragTest : public SettingTest, public testing::WithParamInterface<DragCase> {};

TEST_P(SettingDragTest, PastTheEndsTheKnobIsPinnedAndTheReleaseStoresTheExactEnd) {
  const DragCase& c = GetParam();
  const bool music = c.knobY == kMusicY;
  const char* key = music ? CustomVar::VAR_MUSIC_VOLUME : CustomVar::VAR_SOUND_VOLUME;
  ASSERT_NE(openLive(), nullptr);
  harness.store().removeValueForKey(key);
  const float startVolume = harness.audio().getEffectsVolume();
  harness.audio().clearCalls();
  pw::Node* held = knob(c.knobY);
  ASSERT_NE(held, nullptr);
  const float startX = held->getPositionX();
  const float grabX = startX + c.grabDx;
  harness.touchBegan({grabX, c.knobY});
  harness.stepTicks(1);
  EXPECT_EQ(screen->getDragMode(), music ? SceneSetting::kDragMusic : SceneSetting::kDragSound);
  // Ten moves there: the knob keeps the finger's offset and is pinned at the ends.
  for (int i = 1; i <= 10; ++i) {
    const float x = grabX + (c.toX + rx() - grabX) * static_cast<float>(i) / 10.0f;
    harness.touchMoved({x, c.knobY + 30.0f});
    harness.stepTicks(1);
    const float expected = std::clamp(x - c.grabDx, kTrackLeft + rx(), kTrackRight + rx());
    EXPECT_FLOAT_EQ(held->getPositionX(), expected) << "move " << i;
    EXPECT_FLOAT_EQ(held->getPositionY(), c.knobY) << "move " << i;
    EXPECT_NEAR(barPercent(c.knobY), knobValue(c.knobY) * 100.0f, 1e-3f);
  }
  // Nothing is stored while the finger is down; the music is heard at the knob's volume, the effects are not.
  EXPECT_FALSE(harness.store().hasValueForKey(key));
  harness.stepTicks(4);
  if (music) {
    EXPECT_NEAR(harness.audio().getBackgroundMusicVolume(), knobValue(c.knobY), 1e-6f);
  } else {
    EXPECT_EQ(harness.audio().getEffectsVolume(), startVolume);
  }
  EXPECT_EQ(harness.countAudio(kTouch), 0u);

  harness.touchEnded({c.toX + rx(), c.knobY});
  harness.stepTicks(5);
  ASSERT_TRUE(harness.store().hasValueForKey(key));
  if (c.stored == 0.0f || c.stored == 1.0f) {
    EXPECT_EQ(harness.store().getFloatForKey(key), c.stored);
  } else {
    EXPECT_NEAR(harness.store().getFloatForKey(key), c.stored, 1e-5f);
  }
  if (music) {
    EXPECT_NEAR(harness.audio().getBackgroundMusicVolume(), c.stored, 1e-6f);
  } else {
    EXPECT_EQ(harness.audio().getEffectsVolume(), harness.store().getFloatForKey(key));
  }
  EXPECT_EQ(harness.countAudio(kTouch), c.sample ? 1u : 0u);
  if (c.sample) {
    // The sample comes after the new effect volume, so it is heard at it.
    const std::vector<std::string> lines = harness.getAudioLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), kTouch);
    EXPECT_EQ(lines[lines.size() - 2].rfind("setEffectsVolume ", 0), 0u);
  }
  EXPECT_EQ(harness.getScreen(), screen);
}

INSTANTIATE_TEST_SUITE_P(
    Sliders, SettingDragTest,
    testing::Values(DragCase{"MusicPastTheRightEnd", kMusicY, 0.0f, 1300.0f, 1.0f, false},
                    DragCase{"MusicPastTheLeftEnd", kMusicY, 0.0f, -200.0f, 0.0f, false},
                    DragCase{"SoundPastTheRightEnd", kSoundY, 0.0f, 1300.0f, 1.0f, true},
                    DragCase{"SoundPastTheLeftEnd", kSoundY, 0.0f, -200.0f, 0.0f, true},
                    // Grabbed 20 right of its centre: the knob stays 20 left of the finger, at 369 + 101.5.
                    DragCase{"MusicGrabbedOffCentreKeepsTheOffset", kMusicY, 20.0f, 369.0f + 121.5f, 0.25f,
                             false},
                    DragCase{"SoundGrabbedOffCentreKeepsTheOffset", kSoundY, -24.0f, 775.0f - 101.5f - 24.0f,
                             0.75f, true}),
    [](const auto& param) { return std::string(param.param.name); });

// With the keys: the ring walks onto a knob, Left and Right move it by a
// tenth and store the volume at once (the sound knob plays its sample);
// Up and Down still walk the ring.
TEST_F(SettingTest, TheArrowKeysMoveTheKnobTheRingStandsOnAndStoreItsVolume) {
  harness.store().setFloatForKey(CustomVar::VAR_MUSIC_VOLUME, 0.5f);
  harness.store().setFloatForKey(CustomVar::VAR_SOUND_VOLUME, 0.9f);
  ASSERT_NE(openLive(), nullptr);
  pw::Node* music = knob(kMusicY);
  pw::Node* sound = knob(kSoundY);
  ASSERT_TRUE(music != nullptr && sound != nullptr);
  // Walk the ring (Down, then Up once round) until it stands on the music knob.
  harness.pressKey(pw::KeyCode::Down);
  for (int i = 0; i < 12 && screen->getKeyFocus().getFocused() != music; ++i) {
    harness.pressKey(pw::KeyCode::Down);
  }
  ASSERT_EQ(screen->getKeyFocus().getFocused(), music);
  const struct {
    pw::KeyCode key;
    const char* volumeKey;
    float stored;
    size_t samples;
  } presses[] = {
      {pw::KeyCode::Left, CustomVar::VAR_MUSIC_VOLUME, 0.4f, 0},
      {pw::KeyCode::Left, CustomVar::VAR_MUSIC_VOLUME, 0.3f, 0},
      {pw::KeyCode::Right, CustomVar::VAR_MUSIC_VOLUME, 0.4f, 0},
  };
  harness.audio().clearCalls();
  for (const auto& p : presses) {
    harness.pressKey(p.key);
    harness.stepTicks(60);  // the music fades to its new volume
    EXPECT_EQ(screen->getKeyFocus().getFocused(), music) << "the ring stays on the knob";
    EXPECT_NEAR(harness.store().getFloatForKey(p.volumeKey), p.stored, 1e-5f);
    EXPECT_NEAR(knobValue(kMusicY), p.stored, 1e-4f);
    EXPECT_NEAR(barPercent(kMusicY), p.stored * 100.0f, 1e-3f);
    EXPECT_NEAR(harness.audio().getBackgroundMusicVolume(), p.stored, 1e-5f);
  }
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
  // Down reaches the sound knob; twelve presses of Right end at the right end exactly.
  for (int i = 0; i < 12 && screen->getKeyFocus().getFocused() != sound; ++i) {
    harness.pressKey(pw::KeyCode::Down);
  }
  ASSERT_EQ(screen->getKeyFocus().getFocused(), sound);
  for (int i = 0; i < 12; ++i) {
    harness.pressKey(pw::KeyCode::Right);
  }
  harness.stepTicks(1);
  EXPECT_EQ(harness.store().getFloatForKey(CustomVar::VAR_SOUND_VOLUME), 1.0f);
  EXPECT_EQ(harness.audio().getEffectsVolume(), 1.0f);
  EXPECT_NEAR(knobValue(kSoundY), 1.0f, 1e-6f);
  EXPECT_EQ(harness.countAudio(kTouch), 12u);
  keepFrame(harness, "setting_keys");
}

TEST_F(SettingTest, ATouchOnTheBarBesideTheKnobMovesAndStoresNothing) {
  ASSERT_NE(openLive(), nullptr);
  harness.store().removeAllValues();
  harness.audio().clearCalls();
  const float musicX = knob(kMusicY)->getPositionX();
  const float soundX = knob(kSoundY)->getPositionX();
  // On the music bar, well left of its knob, dragged along the whole bar.
  harness.drag(at(400, kMusicY), at(760, kMusicY), 0.5);
  // On the sound bar, right of its knob.
  harness.drag(at(740, kSoundY), at(380, kSoundY), 0.5);
  harness.stepTicks(10);
  EXPECT_EQ(screen->getDragMode(), SceneSetting::kDragNone);
  EXPECT_FLOAT_EQ(knob(kMusicY)->getPositionX(), musicX);
  EXPECT_FLOAT_EQ(knob(kSoundY)->getPositionX(), soundX);
  EXPECT_FALSE(harness.store().hasValueForKey(CustomVar::VAR_MUSIC_VOLUME));
  EXPECT_FALSE(harness.store().hasValueForKey(CustomVar::VAR_SOUND_VOLUME));
  EXPECT_TRUE(harness.getAudioLines().empty());
}

TEST_F(SettingTest, ASecondFingerMovesNothingWhileTheFirstHoldsAKnob) {
  ASSERT_NE(openLive(), nullptr);
  harness.store().removeAllValues();
  const float soundX = knob(kSoundY)->getPositionX();
  const float musicX = knob(kMusicY)->getPositionX();
  harness.touchBegan({musicX, kMusicY}, 0);
  harness.stepTicks(1);
  // The second finger lands on the sound knob and drags it to the left end and lets go.
  harness.touchBegan({soundX, kSoundY}, 1);
  harness.stepTicks(1);
  harness.touchMoved({0.0f, kSoundY}, 1);
  harness.stepTicks(1);
  harness.touchEnded({0.0f, kSoundY}, 1);
  harness.stepTicks(1);
  EXPECT_FLOAT_EQ(knob(kSoundY)->getPositionX(), soundX);
  EXPECT_FLOAT_EQ(knob(kMusicY)->getPositionX(), musicX);
  EXPECT_FALSE(harness.store().hasValueForKey(CustomVar::VAR_SOUND_VOLUME));
  EXPECT_FALSE(harness.store().hasValueForKey(CustomVar::VAR_MUSIC_VOLUME));
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
  // The first finger still holds the music knob, and its release stores it.
  harness.touchMoved({musicX + 1000.0f, kMusicY}, 0);
  harness.stepTicks(1);
  EXPECT_FLOAT_EQ(knob(kMusicY)->getPositionX(), kTrackRight + rx());
  harness.touchEnded({musicX + 1000.0f, kMusicY}, 0);
  harness.stepTicks(1);
  EXPECT_EQ(harness.store().getFloatForKey(CustomVar::VAR_MUSIC_VOLUME), 1.0f);
  EXPECT_FALSE(harness.store().hasValueForKey(CustomVar::VAR_SOUND_VOLUME));
}

TEST_F(SettingTest, ACancelledDragKeepsWhatIsHeardWithoutASample) {
  ASSERT_NE(openLive(), nullptr);
  harness.audio().clearCalls();
  const float soundX = knob(kSoundY)->getPositionX();
  harness.touchBegan({soundX, kSoundY});
  harness.stepTicks(1);
  harness.touchMoved({-100.0f, kSoundY});
  harness.stepTicks(1);
  harness.touchCancelled({-100.0f, kSoundY});
  harness.stepTicks(1);
  EXPECT_EQ(harness.store().getFloatForKey(CustomVar::VAR_SOUND_VOLUME), 0.0f);
  EXPECT_EQ(harness.audio().getEffectsVolume(), 0.0f);
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
}

TEST_F(SettingTest, AKnobStillHeldWhenTheScreenClosesKeepsItsVolumeAndTheFingerThenMovesNothing) {
  ASSERT_NE(openLive(), nullptr);
  harness.store().removeAllValues();
  harness.audio().clearCalls();
  pw::Node* held = knob(kSoundY);
  harness.touchBegan(held->getPosition());
  harness.stepTicks(1);
  harness.touchMoved({-100.0f, kSoundY});
  harness.stepTicks(1);
  harness.pressBack();
  EXPECT_EQ(harness.store().getFloatForKey(CustomVar::VAR_SOUND_VOLUME, -1.0f), 0.0f);
  EXPECT_EQ(harness.audio().getEffectsVolume(), 0.0f);
  harness.touchMoved({1000.0f, kSoundY});
  harness.stepTicks(1);
  harness.touchEnded({1000.0f, kSoundY});
  harness.stepTicks(1);
  EXPECT_FLOAT_EQ(held->getPositionX(), kTrackLeft + rx());
  EXPECT_EQ(harness.store().getFloatForKey(CustomVar::VAR_SOUND_VOLUME, -1.0f), 0.0f);
  // Only the back key's touch sound: no sample as the screen leaves.
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
}

struct StoredCase {
  const char* name;
  float music;
  float sound;
  float shownMusic;
  float shownSound;
};

class SettingStoredTest : public SettingTest, public testing::WithParamInterface<StoredCase> {};

TEST_P(SettingStoredTest, StoredVolumesOutOfRangeShowTheFallbacksAndStayUntilAKnobIsLetGo) {
  const StoredCase& c = GetParam();
  harness.store().setFloatForKey(CustomVar::VAR_MUSIC_VOLUME, c.music);
  harness.store().setFloatForKey(CustomVar::VAR_SOUND_VOLUME, c.sound);
  ASSERT_NE(openLive(), nullptr);
  EXPECT_FLOAT_EQ(knobValue(kMusicY), c.shownMusic);
  EXPECT_FLOAT_EQ(knobValue(kSoundY), c.shownSound);
  EXPECT_FLOAT_EQ(barPercent(kMusicY), c.shownMusic * 100.0f);
  EXPECT_FLOAT_EQ(barPercent(kSoundY), c.shownSound * 100.0f);
  // Only shown: the store keeps what it had.
  const float storedMusic = harness.store().getFloatForKey(CustomVar::VAR_MUSIC_VOLUME);
  const float storedSound = harness.store().getFloatForKey(CustomVar::VAR_SOUND_VOLUME);
  EXPECT_TRUE(storedMusic == c.music || (std::isnan(c.music) && std::isnan(storedMusic)));
  EXPECT_TRUE(storedSound == c.sound || (std::isnan(c.sound) && std::isnan(storedSound)));
  // A touch and release of the sound knob without moving stores what it shows.
  harness.tap(knob(kSoundY)->getPosition());
  EXPECT_FLOAT_EQ(harness.store().getFloatForKey(CustomVar::VAR_SOUND_VOLUME), c.shownSound);
}

INSTANTIATE_TEST_SUITE_P(Volumes, SettingStoredTest,
                         testing::Values(StoredCase{"AboveOneAndBelowZero", 1.5f, -1.0f, 0.5f, 0.9f},
                                         StoredCase{"TheEndsThemselvesAreKept", 1.0f, 0.0f, 1.0f, 0.0f},
                                         StoredCase{"InRange", 0.3f, 0.7f, 0.3f, 0.7f},
                                         StoredCase{"NotANumber", std::numeric_limits<float>::quiet_NaN(),
                                                    std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.9f}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingTest, RateMoreAndContactReachTheHostAndLeaveTheScreenOpenOnlyWhenLive) {
  ASSERT_NE(open(), nullptr);
  const pw::Vec2 buttons[] = {at(322, 258), at(449, 258), at(576, 258)};
  const char* methods[] = {"showRate", "showMore", "showMail"};
  // During the opening: nothing.
  stepToTick(built + 52);
  for (const pw::Vec2& button : buttons) {
    harness.tap(button);
  }
  EXPECT_LT(harness.getTicks(), built + kOpeningTicks);
  for (const char* method : methods) {
    EXPECT_EQ(hostCalls(harness.host(), method), 0u) << method;
  }
  EXPECT_EQ(harness.countAudio(kTouch), 0u);
  stepToTick(built + kOpeningTicks);
  for (size_t i = 0; i < 3; ++i) {
    harness.tap(buttons[i]);
    EXPECT_EQ(harness.countAudio(kTouch), i + 1);
    for (size_t j = 0; j < 3; ++j) {
      EXPECT_EQ(hostCalls(harness.host(), methods[j]), j <= i ? 1u : 0u) << methods[j];
    }
  }
  harness.stepSeconds(2.0);
  EXPECT_EQ(harness.getScreen(), screen);
  EXPECT_FALSE(screen->isFrozen());
}

// Where the screen is left, and when. The press is taken on tick P; the next screen runs from P + 60.
struct LeaveCase {
  const char* name;
  bool report;         // the report button (else the back key, the close button's twin)
  uint64_t pressTick;  // from the build
  bool thenReport;     // the report button pressed again 30 ticks into the closing
  const char* next;    // the screen that follows, or null for none
};

class SettingLeaveTest : public SettingTest, public testing::WithParamInterface<LeaveCase> {};

TEST_P(SettingLeaveTest, CloseAndBackLeaveForTheMenuAndTheReportButtonEvenWhileFrozen) {
  const LeaveCase& c = GetParam();
  ASSERT_NE(open(), nullptr);
  // Both are stopped at their boundary: the report card and the menu are tested on their own.
  stepToTick(built + c.pressTick - (c.report ? 2 : 1));
  harness.audio().clearCalls();
  // Input given now is taken on the next tick.
  if (c.report) {
    harness.touchBegan(at(704, 258));
    harness.stepTicks(1);
    harness.touchEnded(at(704, 258));
  } else {
    pw::Director::getInstance()->handleKey(pw::KeyCode::Back, true);
  }
  harness.stepTicks(1);
  const uint64_t pressed = harness.getTicks();
  if (c.next == nullptr) {
    EXPECT_EQ(harness.countAudio(kTouch), 0u);
    harness.stepSeconds(2.0);
    EXPECT_EQ(harness.getScreen(), screen);
    return;
  }
  EXPECT_EQ(harness.countAudio(kTouch), 1u);
  EXPECT_TRUE(screen->isFrozen());
  if (c.thenReport) {
    stepToTick(pressed + 30);
    harness.tap(GameHarness::getWorldPosition(harness.findByFrameName("ButtonRapor1.png")->getParent()));
    EXPECT_EQ(harness.countAudio(kTouch), 2u);
  }
  // Frozen all the way: the opening's end does not free it in the middle of a closing.
  stepToTick(pressed + 59);
  EXPECT_TRUE(screen->isFrozen());
  EXPECT_EQ(harness.getScreen(), screen);
  stepToTick(pressed + 60);
  EXPECT_EQ(harness.getScreenLog(), (std::vector<std::string>{"SceneSetting", c.next}));
  EXPECT_EQ(harness.countAudio(kTheme), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, SettingLeaveTest,
    testing::Values(LeaveCase{"BackKeyDuringTheOpeningDoesNothing", false, 30, false, nullptr},
                    LeaveCase{"BackKeyIsClose", false, 61, false, "SceneMenu"},
                    LeaveCase{"ReportDuringTheOpening", true, 20, false, "SceneRapor"},
                    LeaveCase{"ReportWhenLive", true, 70, false, "SceneRapor"},
                    LeaveCase{"ReportDuringTheCloseTurnsItToTheReportCard", false, 70, true, "SceneRapor"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(SettingTest, OpeningAndClosingFollowTheirTimeline) {
  // Ticks of 1/60 s from the build, then from the back key's press.
  struct Row {
    uint64_t tick;
    bool closing;
    int dimmer;      // opacity, or -1 when not checked
    float raisedBy;  // how far the panel and its items stand above their places, or NaN
    bool frozen;
  };
  constexpr float kAny = std::numeric_limits<float>::quiet_NaN();
  const Row kRows[] = {
      {0, false, 0, 1024.0f, true},   // built: dimmer clear, everything a screen higher
      {27, false, -1, kAny, true},    // half way
      {54, false, 150, 0.0f, true},   // 0.9 s: dimmed to 150, everything in place
      {59, false, 150, 0.0f, true},   // still frozen
      {60, false, 150, 0.0f, false},  // 1.0 s: live
      {1, true, -1, kAny, true},      // the back key: frozen at once
      {54, true, 0, 1024.0f, true},   // 0.9 s: dimmer clear, everything a screen higher
  };
  ASSERT_NE(open(), nullptr);
  harness.audio().clearCalls();
  EXPECT_EQ(screen->getDestination(), SceneSetting::kToMenu);
  // The fourteen items that come down and go up, at their places in the frame (music above sound).
  struct Item {
    const char* picture;  // null: the two full bars
    std::vector<float> y;
  };
  const Item kItems[] = {
      {"PanelSetting.png", {384}}, {"VolumeBarKosong.png", {497, 370}},
      {nullptr, {497, 370}},       {"Kursor.png", {497, 370}},
      {"IconMusik.png", {497}},    {"IconSound.png", {370}},
      {"ButtonClose1.png", {584}}, {"ButtonRating1.png", {258}},
      {"ButtonMore1.png", {258}},  {"ButtonMail1.png", {258}},
      {"ButtonRapor1.png", {258}},
  };
  std::vector<std::pair<pw::Node*, float>> placed;
  for (const Item& item : kItems) {
    std::vector<pw::Node*> nodes;
    if (item.picture == nullptr) {
      for (pw::Node* node : screen->getChildren()) {
        if (dynamic_cast<pw::ProgressTimer*>(node) != nullptr) {
          nodes.push_back(node);
        }
      }
    } else {
      for (pw::Node* node : harness.findAllByFrameName(item.picture)) {
        nodes.push_back(dynamic_cast<pw::MenuItemSprite*>(node->getParent()) ? node->getParent() : node);
      }
    }
    ASSERT_EQ(nodes.size(), item.y.size()) << (item.picture != nullptr ? item.picture : "full bars");
    for (size_t i = 0; i < nodes.size(); ++i) {
      placed.emplace_back(nodes[i], item.y[i]);
    }
  }
  ASSERT_EQ(placed.size(), 14u);
  auto* dimmer = dynamic_cast<pw::LayerColor*>(screen->getChildren().at(1));
  ASSERT_NE(dimmer, nullptr);
  const pw::Node* version = nullptr;
  for (pw::Node* child : screen->getChildren()) {
    if (dynamic_cast<pw::Label*>(child) != nullptr) {
      version = child;
    }
  }
  ASSERT_NE(version, nullptr);
  const pw::Vec2 versionAt = version->getPosition();
  const pw::Vec2 backgroundAt = harness.findByFrameName("Background.png")->getPosition();

  uint64_t from = built;
  for (const Row& row : kRows) {
    if (row.closing && from == built) {
      harness.pressBack();
      from = harness.getTicks() - 1;
    }
    SCOPED_TRACE((row.closing ? "closing tick " : "opening tick ") + std::to_string(row.tick));
    stepToTick(from + row.tick);
    EXPECT_EQ(screen->isFrozen(), row.frozen);
    if (row.dimmer >= 0) {
      EXPECT_EQ(dimmer->getOpacity(), row.dimmer);
    }
    if (!std::isnan(row.raisedBy)) {
      for (const auto& [node, y] : placed) {
        EXPECT_NEAR(node->getPositionY(), y + row.raisedBy, 0.01f);
      }
    }
    // The background and the version never move.
    EXPECT_EQ(version->getPosition(), versionAt);
    EXPECT_EQ(harness.findByFrameName("Background.png")->getPosition(), backgroundAt);
  }
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTouch});
}

TEST_F(SettingTest, TheThemeStartsOnlyWhenNoMusicPlaysAndNoVoiceIsHeard) {
  ASSERT_NE(open(), nullptr);
  EXPECT_EQ(harness.getAudioLines(), std::vector<std::string>{kTheme});
  harness.runScene(SceneSetting::scene());
  harness.stepSeconds(2.0);
  EXPECT_EQ(harness.countAudio(kTheme), 1u);
}

}  // namespace
