// The sorting game's animation, tick by tick, against its design: the help
// loops, the drop of the column, a correct drop filed at the picture's own
// spot with its rising tick mark, a wrong drop sent back with its cross, and
// a whole round filed spot by spot through to the result screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/screen_id.hpp"
#include "app/screen_registry.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "support/easing.hpp"
#include "support/game_harness.hpp"
#include "support/timeline.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::kColourLayer;
using kavrolin::test::Keyframe;
using kavrolin::test::Place;
using kavrolin::test::Timeline;
namespace ease = kavrolin::test::ease;

constexpr double kTick = 1.0 / 60.0;
constexpr int kItems = 20;

// Where each filed picture rests, in the 1024 frame: Alat1 to Alat10, then Obat1 to Obat10.
struct Spot {
  const char* picture;
  float x;
  float y;
};
constexpr Spot kSpots[kItems] = {
    {"Alat1.png", 717, 485}, {"Alat2.png", 780, 484},  {"Alat3.png", 717, 380}, {"Alat4.png", 792, 379},
    {"Alat5.png", 830, 467}, {"Alat6.png", 694, 295},  {"Alat7.png", 875, 313}, {"Alat8.png", 748, 295},
    {"Alat9.png", 901, 469}, {"Alat10.png", 817, 325}, {"Obat1.png", 129, 517}, {"Obat2.png", 134, 435},
    {"Obat3.png", 130, 340}, {"Obat4.png", 133, 267},  {"Obat5.png", 224, 508}, {"Obat6.png", 222, 421},
    {"Obat7.png", 217, 303}, {"Obat8.png", 292, 490},  {"Obat9.png", 290, 391}, {"Obat10.png", 307, 292},
};
constexpr pw::Vec2 kToolBox{804, 397};
constexpr pw::Vec2 kFirstAidBox{220, 397};

// The spot entry of the picture an item shows, or -1.
int pictureOf(const pw::Node* item) {
  const auto* sprite = dynamic_cast<const pw::Sprite*>(item);
  if (sprite == nullptr) {
    return -1;
  }
  for (int i = 0; i < kItems; ++i) {
    if (sprite->getSpriteFrame() ==
        pw::SpriteFrameCache::getInstance().getSpriteFrameByName(kSpots[i].picture)) {
      return i;
    }
  }
  return -1;
}

class SortingTimeline : public testing::Test {
 protected:
  void SetUp() override {
    if (!harness.packsLoaded()) {
      GTEST_SKIP() << "the texture packs are not built";
    }
    harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Bermain01));
  }
  [[nodiscard]] pw::Node* item(int tag) { return Timeline(harness).find("#" + std::to_string(tag)); }
  [[nodiscard]] bool isTool(int tag) { return pictureOf(item(tag)) < 10; }
  // The column's x of an item: a tool at 512, a medicine a tenth to the right.
  [[nodiscard]] float columnX(int tag) { return isTool(tag) ? 512.0f : 512.1f; }
  [[nodiscard]] pw::Vec2 box(bool tools) const {
    const pw::Vec2 b = tools ? kToolBox : kFirstAidBox;
    return {b.x + Timeline::rx(), b.y};
  }
  // Drags the item from where it waits to `to` in 0.2 s; the tick the finger lifts becomes the origin.
  Timeline dropAt(int tag, const pw::Vec2& to) {
    const pw::Vec2 from = GameHarness::getWorldPosition(item(tag));
    harness.drag(from, to, 0.2);
    return Timeline(harness);
  }
  void waitForItem(int tag) {
    ASSERT_TRUE(harness.stepUntil(
        [this, tag] {
          pw::Node* n = item(tag);
          return n != nullptr && n->getNumberOfRunningActions() == 0 &&
                 std::abs(n->getPositionY() - 384.0f) < 0.01f;
        },
        3.0))
        << "item " << tag;
    harness.stepTicks(1);
  }

  GameHarness harness;
};

TEST_F(SortingTimeline, HelpDropsCorrectAndWrongDropsAndEveryPictureAtItsOwnSpotToTheResult) {
  Timeline help(harness);
  help.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  // The help: the first-aid arrow shows for 0.8 s of every 1.8 s while the medicine pulses (1.2 and back,
  // twice, 0.2 s each way); one second later the tool-box arrow and the tool; the text sways 10 either way.
  help.play({
      {.at = 0, .node = kColourLayer, .opacity = 150},
      {.at = 0, .node = "KotakAlat.png", .x = 804, .y = 397},
      {.at = 0, .node = "KotakP3K.png", .x = 220, .y = 397},
      {.at = 0, .node = "Alat1.png", .x = 512, .y = 410, .scale = 1},
      {.at = 0, .node = "Obat1.png", .x = 512, .y = 624, .scale = 1},
      {.at = 0, .node = "HelpPanahKeAlat.png", .x = 640, .y = 410, .visible = false},
      {.at = 0, .node = "HelpPanahKeP3K.png", .x = 379, .y = 600, .visible = false},
      {.at = 0, .node = "HelpTeks2.png", .x = 545, .y = 552},
      {.at = 0, .node = "ButtonKembali1.png", .x = 965, .y = 709, .place = Place::RightEdge},
      {.at = 0, .node = "ButtonMulai1.png", .x = 512, .y = 223, .visible = true},
      {.at = 0, .sound = "playBackgroundMusic sfx/gameplay.ogg loop=1", .heard = 1},
      {.at = 0, .sound = "playEffect sfx/voices_id/title_bermain_memisahkan.ogg loop=0", .heard = 1},
      {.at = 0.1, .node = "HelpPanahKeP3K.png", .visible = true},
      {.at = 0.1, .node = "HelpPanahKeAlat.png", .visible = false},
      {.at = 0.1, .node = "Obat1.png", .scale = 1.1f},
      {.at = 0.1, .node = "Alat1.png", .scale = 1},
      {.at = 0.25, .node = "HelpTeks2.png", .x = 550},
      {.at = 0.3, .node = "Obat1.png", .scale = 1.1f},
      {.at = 0.4, .node = "Obat1.png", .scale = 1},
      {.at = 0.5, .node = "Obat1.png", .scale = 1.1f},
      {.at = 0.5, .node = "HelpTeks2.png", .x = 555},
      {.at = 0.6, .node = "Obat1.png", .scale = 1.2f},
      {.at = 0.9, .node = "HelpPanahKeP3K.png", .visible = false},
      {.at = 0.9, .node = "HelpPanahKeAlat.png", .visible = false},
      {.at = 0.9, .node = "Obat1.png", .scale = 1},
      {.at = 1.0, .node = "HelpTeks2.png", .x = 545},
      {.at = 1.1, .node = "HelpPanahKeAlat.png", .visible = true},
      {.at = 1.1, .node = "Alat1.png", .scale = 1.1f, .keep = "sorting_help_1_1s"},
      {.at = 1.1, .node = "Obat1.png", .scale = 1},
      {.at = 1.5, .node = "HelpTeks2.png", .x = 535},
      {.at = 1.7, .node = "Alat1.png", .scale = 1.1f},
      {.at = 1.7, .node = "HelpPanahKeAlat.png", .visible = true},
      {.at = 1.9, .node = "HelpPanahKeP3K.png", .visible = true},
      {.at = 1.9, .node = "HelpPanahKeAlat.png", .visible = false},
      {.at = 1.9, .node = "Alat1.png", .scale = 1},
      {.at = 1.9, .node = "Obat1.png", .scale = 1.1f},
      {.at = 2.0, .node = "HelpTeks2.png", .x = 545},
      {.at = 2.25, .node = "HelpTeks2.png", .x = 550},
      {.at = 2.6 - kTick,
       .sound = "playEffect sfx/voices_id/title_bermain_memisahkan_ins.ogg loop=0",
       .heard = 0},
      {.at = 2.6, .sound = "playEffect sfx/voices_id/title_bermain_memisahkan_ins.ogg loop=0", .heard = 1},
  });

  // Start at 3 s: the help goes, and the twenty items fall one screen in 1 s (bounce-out), tag 0 to the
  // middle, each next one 768 higher.
  help.stepTo(3.0 - 2 * kTick);
  Timeline drop(harness);
  drop.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  drop.pressAt({512 + Timeline::rx(), 223});
  const float fell = ease::lerp(0, 768, ease::bounceOut(0.5));
  std::vector<Keyframe> rows = {
      {.at = 0, .node = kColourLayer, .gone = true},
      {.at = 0, .node = "HelpTeks2.png", .gone = true},
      {.at = 0, .node = "HelpPanahKeAlat.png", .gone = true},
      {.at = 0, .node = "HelpPanahKeP3K.png", .gone = true},
      {.at = 0, .node = "ButtonMulai1.png", .visible = false},
      {.at = 0, .sound = "playEffect sfx/drop.ogg loop=0", .heard = 1},
  };
  drop.play(rows);
  // Items by tag (their names live here, so the rows can point at them).
  const std::string tags[] = {"#0", "#1", "#19"};
  std::vector<Keyframe> fall;
  for (int i = 0; i < 3; ++i) {
    const int tag = i == 2 ? 19 : i;
    const float x = columnX(tag);
    const float y = 1152.0f + 768.0f * static_cast<float>(tag);
    fall.push_back({.at = 0, .node = tags[i].c_str(), .x = x, .y = y, .scale = 1});
    fall.push_back({.at = 0.5, .node = tags[i].c_str(), .x = x, .y = y - fell});
    fall.push_back({.at = 1.0, .node = tags[i].c_str(), .x = x, .y = y - 768});
  }
  std::stable_sort(fall.begin(), fall.end(),
                   [](const Keyframe& a, const Keyframe& b) { return a.at < b.at; });
  fall[3].keep = "sorting_drop_0_5s";
  drop.play(fall);
  harness.stepTicks(1);

  // A correct drop: the item, still at half size, moves from the drop point to its picture's spot in
  // 0.2 s; the tick mark grows from nothing to full size while rising 90 in 0.5 s, then goes; the next
  // item falls the last screen in 0.5 s (bounce-out) once the first is filed.
  const int first = pictureOf(item(0));
  ASSERT_GE(first, 0);
  const pw::Vec2 right = box(first < 10);
  Timeline filed = dropAt(0, right);
  filed.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  const Spot& spot = kSpots[first];
  const float x1 = columnX(1);
  filed.play({
      {.at = 0, .node = "#0", .x = right.x, .y = right.y, .place = Place::Screen, .scale = 0.5f},
      {.at = 0, .node = "Benar.png", .x = right.x, .y = right.y, .place = Place::Screen, .scale = 0},
      {.at = 0, .sound = "playEffect sfx/benar.ogg loop=0", .heard = 0},
      {.at = 0.1,
       .node = "#0",
       .x = (right.x + spot.x + Timeline::rx()) / 2,
       .y = (right.y + spot.y) / 2,
       .place = Place::Screen,
       .scale = 0.5f},
      {.at = 0.1, .sound = "playEffect sfx/benar.ogg loop=0", .heard = 1},
      {.at = 0.2, .node = "#0", .x = spot.x, .y = spot.y, .scale = 0.5f},
      {.at = 0.2, .node = "#1", .x = x1, .y = 1152},
      {.at = 0.25,
       .node = "Benar.png",
       .x = right.x,
       .y = right.y + 45,
       .place = Place::Screen,
       .scale = 0.5f,
       .keep = "sorting_filed_0_25s"},
      {.at = 0.45, .node = "#1", .x = x1, .y = 1152 - fell},
      {.at = 0.5 - kTick, .node = "Benar.png", .y = right.y + 90 - 3, .place = Place::Screen},
      {.at = 0.5, .node = "Benar.png", .gone = true},
      {.at = 0.7, .node = "#1", .x = x1, .y = 384},
      {.at = 0.7, .node = "#0", .x = spot.x, .y = spot.y, .scale = 0.5f},
  });
  // The burst where the picture was filed: the flower, 0.6 s at speed 150.5.
  {
    const pw::ParticleFlower* flower = nullptr;
    for (pw::Node* child : harness.getScreen()->getChildren()) {
      if (auto* f = dynamic_cast<const pw::ParticleFlower*>(child)) {
        flower = f;
      }
    }
    ASSERT_NE(flower, nullptr);
    EXPECT_NEAR(flower->getPositionX(), spot.x + Timeline::rx(), 0.01f);
    EXPECT_NEAR(flower->getPositionY(), spot.y, 0.01f);
    EXPECT_EQ(flower->getLocalZOrder(), 3);
    EXPECT_FLOAT_EQ(flower->getDuration(), 0.6f);
    EXPECT_FLOAT_EQ(flower->getSpeed(), 150.5f);
  }

  // A wrong drop: the item goes back to the column and to full size in 0.2 s; the cross rises like the
  // tick mark.
  waitForItem(1);
  const bool tool1 = isTool(1);
  const pw::Vec2 wrong = box(!tool1);
  Timeline missed = dropAt(1, wrong);
  const float cx = x1 + Timeline::rx();
  missed.play({
      {.at = 0, .node = "#1", .x = wrong.x, .y = wrong.y, .place = Place::Screen, .scale = 0.5f},
      {.at = 0, .node = "Salah.png", .x = wrong.x, .y = wrong.y, .place = Place::Screen, .scale = 0},
      {.at = 0.1,
       .node = "#1",
       .x = (wrong.x + cx) / 2,
       .y = (wrong.y + 384) / 2,
       .place = Place::Screen,
       .scale = 0.75f},
      {.at = 0.1, .sound = "playEffect sfx/voices_id/salah.ogg loop=0", .heard = 1},
      {.at = 0.2, .node = "#1", .x = x1, .y = 384, .scale = 1},
      {.at = 0.25,
       .node = "Salah.png",
       .x = wrong.x,
       .y = wrong.y + 45,
       .place = Place::Screen,
       .scale = 0.5f},
      {.at = 0.5, .node = "Salah.png", .gone = true},
  });

  // The rest of the round, each picture checked at its own spot; with the one wrong drop the result
  // screen comes 1 s after the last picture is filed.
  uint64_t lastDrop = 0;
  for (int tag = 1; tag < kItems; ++tag) {
    SCOPED_TRACE(tag);
    waitForItem(tag);
    const int picture = pictureOf(item(tag));
    ASSERT_GE(picture, 0);
    lastDrop = dropAt(tag, box(picture < 10)).origin();
    harness.stepSeconds(0.2);
    EXPECT_NEAR(GameHarness::getWorldPosition(item(tag)).x, kSpots[picture].x + Timeline::rx(), 0.01f)
        << kSpots[picture].picture;
    EXPECT_NEAR(GameHarness::getWorldPosition(item(tag)).y, kSpots[picture].y, 0.01f)
        << kSpots[picture].picture;
  }
  Timeline(harness, lastDrop)
      .play({
          {.at = 1.2 - kTick, .screen = "SceneBermain01"},
          {.at = 1.2, .screen = "SceneResult"},
          {.at = 1.2, .sound = "stopBackgroundMusic", .heard = 1},
      });
}

}  // namespace
