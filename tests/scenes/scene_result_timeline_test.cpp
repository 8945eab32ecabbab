// The result screen of a three-star round, tick by tick, against its design:
// silence, the stars left, right, middle a second apart with their sparkle
// bursts, the trophy and the two buttons.
#include <gtest/gtest.h>

#include <vector>

#include "app/screen_id.hpp"
#include "app/screen_registry.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/services/recording_audio_player.hpp"
#include "services/global_var.hpp"
#include "support/easing.hpp"
#include "support/game_harness.hpp"
#include "support/timeline.hpp"

namespace {

using kavrolin::test::GameHarness;
using kavrolin::test::Keyframe;
using kavrolin::test::Timeline;
namespace ease = kavrolin::test::ease;

constexpr double kTick = 1.0 / 60.0;

std::vector<pw::ParticleSystem*> bursts(const GameHarness& harness) {
  std::vector<pw::ParticleSystem*> found;
  for (pw::Node* child : harness.getScreen()->getChildren()) {
    if (auto* p = dynamic_cast<pw::ParticleSystem*>(child)) {
      found.push_back(p);
    }
  }
  return found;
}

TEST(SceneResultTimeline, ThreeStarsComeOneASecondWithSparklesThenTheTrophyAndTheButtons) {
  GameHarness harness;
  if (!harness.packsLoaded()) {
    GTEST_SKIP() << "the texture packs are not built";
  }
  // The round's music still plays when the result comes: this screen has none.
  harness.audio().playBackgroundMusic("sfx/gameplay.ogg", true);
  harness.audio().clearCalls();
  GlobalVar::resultsGame = 1;
  GlobalVar::resultsScore = 190;
  GlobalVar::resultsStar = 3;
  harness.runScene(kavrolin::makeScreen(kavrolin::ScreenId::Result));
  Timeline timeline(harness);
  timeline.keepFramesIn(KAVROLIN_TEST_DATA_HOME);
  const float grown = ease::lerp(0, 1, ease::backOut(0.5));
  timeline.play({
      {.at = 0, .sound = "stopBackgroundMusic", .heard = 1, .musicPlaying = false},
      {.at = 0, .sound = "playEffect sfx/cheer.ogg loop=0", .heard = 1},
      {.at = 0, .node = "Ikon1KotakObat.png", .x = 384, .y = 387, .visible = true},
      {.at = 0, .node = "Ikon2TebakGambar.png", .visible = false},
      {.at = 0, .node = "Ikon3Berkendara.png", .visible = false},
      {.at = 0, .node = "Ikon4Kavrolin.png", .visible = false},
      {.at = 0, .node = "Tropy.png", .x = 789, .y = 374, .scale = 0},
      {.at = 0, .node = "BintangEmas1.png", .x = 296, .y = 530, .scale = 0},
      {.at = 0, .node = "BintangEmas2.png", .x = 383, .y = 539, .scale = 0},
      {.at = 0, .node = "BintangEmas3.png", .x = 470, .y = 530, .scale = 0},
      {.at = 0, .node = "ButtonMenu1.png", .x = 405, .y = 220, .visible = false},
      {.at = 0, .node = "ButtonPlayAgain1.png", .x = 620, .y = 220, .visible = false},
      // The left star at 1 s, growing in 0.5 s with back-out.
      {.at = 1.0 - kTick, .sound = "playEffect sfx/starhit1.ogg loop=0", .heard = 0},
      {.at = 1.0, .sound = "playEffect sfx/starhit1.ogg loop=0", .heard = 1},
      {.at = 1.0, .node = "BintangEmas1.png", .scale = 0},
      {.at = 1.25, .node = "BintangEmas1.png", .scale = grown},
      {.at = 1.5, .node = "BintangEmas1.png", .scale = 1},
      {.at = 1.5, .node = "BintangEmas3.png", .scale = 0},
      // The right star at 2 s.
      {.at = 2.0 - kTick, .sound = "playEffect sfx/starhit2.ogg loop=0", .heard = 0},
      {.at = 2.0, .sound = "playEffect sfx/starhit2.ogg loop=0", .heard = 1},
      {.at = 2.25, .node = "BintangEmas3.png", .scale = grown},
      {.at = 2.25, .node = "BintangEmas2.png", .scale = 0},
      {.at = 2.5, .node = "BintangEmas3.png", .scale = 1},
      // The middle star at 3 s; half a second later the buttons and the trophy of a new best.
      {.at = 3.0 - kTick, .sound = "playEffect sfx/starhit3.ogg loop=0", .heard = 0},
      {.at = 3.0, .sound = "playEffect sfx/starhit3.ogg loop=0", .heard = 1},
      {.at = 3.25, .node = "BintangEmas2.png", .scale = grown, .keep = "result_3_25s"},
      {.at = 3.5 - kTick, .node = "ButtonMenu1.png", .visible = false},
      {.at = 3.5, .node = "BintangEmas2.png", .scale = 1},
      {.at = 3.5, .node = "ButtonMenu1.png", .scale = 0, .visible = true},
      {.at = 3.5, .node = "ButtonPlayAgain1.png", .scale = 0, .visible = true},
      {.at = 3.5, .node = "Tropy.png", .scale = 0},
      {.at = 3.5, .sound = "playEffect sfx/voices_id/tertinggi.ogg loop=0", .heard = 1},
      {.at = 3.75, .node = "ButtonMenu1.png", .scale = grown},
      {.at = 3.75, .node = "ButtonPlayAgain1.png", .scale = 0},
      {.at = 4.0, .node = "ButtonMenu1.png", .scale = 1},
      {.at = 4.0, .node = "ButtonPlayAgain1.png", .scale = grown},
      {.at = 4.0, .node = "Tropy.png", .scale = grown},
      {.at = 4.25, .node = "ButtonPlayAgain1.png", .scale = 1},
      {.at = 4.5, .node = "Tropy.png", .scale = 1, .keep = "result_4_5s"},
  });

  // One sparkle burst per star, where the star stands, as designed: 250 at most, 62.5 a second for 1 s,
  // each living 1 ± 1 s, so the first burst (from 1 s) is empty by 4 s.
  const std::vector<pw::ParticleSystem*> sparkles = bursts(harness);
  ASSERT_EQ(sparkles.size(), 3u);
  const pw::Vec2 places[] = {{296, 530}, {470, 530}, {383, 539}};
  for (size_t i = 0; i < sparkles.size(); ++i) {
    SCOPED_TRACE(i);
    const pw::ParticleSystem* s = sparkles[i];
    EXPECT_NEAR(s->getPositionX(), places[i].x + Timeline::rx(), 0.01f);
    EXPECT_NEAR(s->getPositionY(), places[i].y, 0.01f);
    EXPECT_EQ(s->getLocalZOrder(), 10);
    EXPECT_EQ(s->getTotalParticles(), 250);
    EXPECT_FLOAT_EQ(s->getEmissionRate(), 62.5f);
    EXPECT_FLOAT_EQ(s->getDuration(), 1.0f);
    EXPECT_FLOAT_EQ(s->getLife(), 1.0f);
    EXPECT_FLOAT_EQ(s->getLifeVar(), 1.0f);
    EXPECT_FLOAT_EQ(s->getSpeed(), 160.0f);
    EXPECT_FLOAT_EQ(s->getSpeedVar(), 20.0f);
    EXPECT_FLOAT_EQ(s->getAngle(), 90.0f);
    EXPECT_FLOAT_EQ(s->getAngleVar(), 360.0f);
    EXPECT_EQ(s->getGravity(), pw::Vec2(0.0f, 0.0f));
    EXPECT_FLOAT_EQ(s->getRadialAccel(), -60.0f);
    EXPECT_FLOAT_EQ(s->getTangentialAccel(), 15.0f);
    EXPECT_FLOAT_EQ(s->getStartSize(), 30.0f);
    EXPECT_FLOAT_EQ(s->getEndSize(), 30.0f);
    EXPECT_EQ(s->getStartColor(), pw::Color4F(0.5f, 0.5f, 0.5f, 1.0f));
    EXPECT_EQ(s->getStartColorVar(), pw::Color4F(0.5f, 0.5f, 0.5f, 0.5f));
    EXPECT_EQ(s->getEndColor(), pw::Color4F(0.0f, 0.0f, 0.0f, 1.0f));
  }
  EXPECT_EQ(sparkles[0]->getParticleCount(), 0);
  EXPECT_GT(sparkles[2]->getParticleCount(), 0);  // the middle burst (from 3 s) still sparkles
}

}  // namespace
