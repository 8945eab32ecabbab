// Redrawing only what changed must show exactly what drawing everything
// shows. Each test draws the same recorded frames twice: into one frame
// through DamageRedraw (which keeps the last frame's pixels and draws again
// only where the frames differ), and into another frame whole.

#include "engine/render/damage_redraw.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/atlas_fixture.hpp"
#include "engine/render/clipping_rectangle_node.hpp"
#include "engine/render/frame_fixture.hpp"
#include "engine/render/frame_record.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace {

using pw::Color4B;
using pw::Vec2;

constexpr int kWidth = 320;
constexpr int kHeight = 200;

class DamageRedrawTest : public testing::Test {
 protected:
  void SetUp() override {
    folder = pw::test::makeTempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
    root = pw::Node::create();
    ASSERT_TRUE(kept.isValid());
    ASSERT_TRUE(whole.isValid());
  }
  void TearDown() override {
    pw::SpriteFrameCache::getInstance().removeSpriteFrames();
    pw::TextureCache::getInstance().removeAllTextures();
  }

  // A sprite of a picture whose every pixel differs, so a pixel off shows.
  pw::RefPtr<pw::Sprite> patternSprite(const std::string& name, int w, int h, int margin, Uint8 seed) {
    SDL_Surface* picture = pw::test::makePatternPicture(w, h, margin, seed);
    const std::string path = pw::test::writePicture(folder, name, picture);
    SDL_FreeSurface(picture);
    return pw::Sprite::create(path);
  }

  // An opaque picture filling the frame, first in the tree.
  void addBackground() {
    auto background = patternSprite("background", kWidth, kHeight, 0, 1);
    background->setAnchorPoint(Vec2(0, 0));
    root->addChild(background.get());
  }

  // Records the tree, draws it both ways and says where the two frames differ.
  std::optional<SDL_Point> drawBoth(Color4B clear = Color4B{0, 0, 0, 255}) {
    record.clear();
    root->visit(record, pw::AffineTransform::IDENTITY);
    damage.draw(kept.getRenderer(), record, clear);
    kept.flush();
    whole.getRenderer().beginFrame(clear);
    record.replay(whole.getRenderer());
    whole.flush();
    return pw::test::firstDifference(kept.getSurface(), whole.getSurface());
  }

  void setView(const pw::Rect& view) {
    kept.getRenderer().setView(view, kWidth, kHeight);
    whole.getRenderer().setView(view, kWidth, kHeight);
  }

  std::string folder;
  pw::RefPtr<pw::Node> root;
  pw::OffscreenTarget kept{kWidth, kHeight};
  pw::OffscreenTarget whole{kWidth, kHeight};
  pw::FrameRecord record;
  pw::DamageRedraw damage;
};

// A scene with every kind of drawing that moves in its own way: a drift by
// fractions of a pixel, a turn, a pulse, a child crossing its clip's edge,
// a fading fill, a sprite that comes and goes (the frame's drawing list
// changes length), two sprites trading places in the drawing order and a
// still turn cut by the frame's edge.
TEST_F(DamageRedrawTest, EveryFrameShowsWhatDrawingItWholeShows) {
  // Kept turns depend on when each frame saw them; see the next test.
  kept.getRenderer().setTurnCaching(false);
  whole.getRenderer().setTurnCaching(false);
  addBackground();
  auto drifting = patternSprite("drifting", 40, 30, 2, 2);
  root->addChild(drifting.get());
  auto turning = patternSprite("turning", 36, 24, 2, 3);
  root->addChild(turning.get());
  auto pulsing = patternSprite("pulsing", 30, 30, 1, 4);
  root->addChild(pulsing.get());
  auto clip = pw::ClippingRectangleNode::create(pw::Rect(200, 20, 60, 50));
  root->addChild(clip.get());
  auto crossing = patternSprite("crossing", 30, 20, 1, 5);
  clip->addChild(crossing.get());
  auto fill = pw::LayerColor::create(Color4B{200, 40, 40, 255}, 50, 40);
  fill->setPosition(Vec2(20, 130));
  root->addChild(fill.get());
  auto blinking = patternSprite("blinking", 20, 20, 1, 6);
  blinking->setPosition(Vec2(76, 70));  // over the pulsing picture's edge
  root->addChild(blinking.get());
  // Still, but cut by the frame's left and bottom edges: SDL's own turn of it
  // differs from the kept whole turn the renderer copies from the next frame.
  auto edgeTurned = patternSprite("edge", 61, 40, 6, 9);
  edgeTurned->setPosition(Vec2(20.7f, 4.2f));
  edgeTurned->setRotation(137);
  root->addChild(edgeTurned.get());
  auto under = patternSprite("under", 40, 40, 1, 7);
  under->setPosition(Vec2(250, 150));
  root->addChild(under.get(), 1);
  auto over = patternSprite("over", 40, 40, 1, 8);
  over->setPosition(Vec2(265, 160));
  root->addChild(over.get(), 2);

  int partial = 0;
  for (int frame = 0; frame < 90; ++frame) {
    const float t = static_cast<float>(frame);
    drifting->setPosition(Vec2(80 + 0.3f * t, 66));  // runs into the turning picture
    turning->setPosition(Vec2(120, 60));
    turning->setRotation(frame < 30 ? 15.0f : 15.0f + 2.5f * (t - 30));  // still, then turning
    pulsing->setPosition(Vec2(60, 60));
    pulsing->setScale(1.0f + 0.2f * std::sin(t * 0.2f));
    crossing->setPosition(Vec2(190 + 1.5f * t, 45));
    fill->setOpacity(static_cast<uint8_t>(frame % 2 == 0 ? 255 : 128 + frame));
    blinking->setVisible(frame % 7 < 3);
    if (frame == 45) {
      root->reorderChild(under.get(), 3);
    }
    const std::optional<SDL_Point> at = drawBoth();
    if (at) {
      pw::test::keepFrame(kept, "damage_kept");
      pw::test::keepFrame(whole, "damage_whole");
      FAIL() << "frame " << frame << " differs at (" << at->x << ", " << at->y << ")";
    }
    if (!damage.getStats().whole) {
      ++partial;
      EXPECT_LT(damage.getStats().pixels, damage.getStats().outputPixels / 2) << "frame " << frame;
    }
  }
  // Only the first frame needs drawing whole.
  EXPECT_EQ(partial, 89);
}

// A turn is first drawn by SDL directly and, once seen again, copied from a
// kept whole turn; where the frame's edge cuts it the two differ. A still
// one must not stay as first drawn: it is drawn again until it is kept.
TEST_F(DamageRedrawTest, AStillTurnCutByTheFrameEdgeEndsUpAsItsKeptTurn) {
  addBackground();
  // Where SDL's direct turn was seen to differ from the kept one.
  auto edgeTurned = patternSprite("edge", 61, 40, 6, 9);
  edgeTurned->setPosition(Vec2(20.7f, 4.2f));
  edgeTurned->setRotation(137);
  root->addChild(edgeTurned.get());
  auto blinking = patternSprite("blinking", 10, 10, 0, 3);
  blinking->setPosition(Vec2(250, 150));
  root->addChild(blinking.get());
  for (int frame = 0; frame < 12; ++frame) {
    blinking->setVisible(frame % 2 == 0);
    const std::optional<SDL_Point> at = drawBoth();
    // The two frames' caches may keep it a frame or two apart.
    if (frame >= 6) {
      EXPECT_FALSE(at) << "frame " << frame << " differs at (" << at->x << ", " << at->y << ")";
    }
  }
}

TEST_F(DamageRedrawTest, WhatIsDrawnAgainFollowsWhatChanged) {
  addBackground();
  auto small = patternSprite("small", 20, 10, 0, 2);
  small->setAnchorPoint(Vec2(0, 0));
  small->setPosition(Vec2(100, 100));
  root->addChild(small.get());
  auto later = patternSprite("later", 16, 16, 0, 3);
  later->setAnchorPoint(Vec2(0, 0));
  later->setPosition(Vec2(20, 20));
  later->setVisible(false);
  root->addChild(later.get());
  auto last = patternSprite("last", 10, 10, 0, 4);
  last->setAnchorPoint(Vec2(0, 0));
  last->setPosition(Vec2(250, 30));
  root->addChild(last.get());
  ASSERT_FALSE(drawBoth());
  ASSERT_TRUE(damage.getStats().whole);

  struct Case {
    const char* change;
    std::function<void()> apply;
    bool whole;
    int64_t mostPixels;  // drawn again, at most (the change's rectangles with a pixel of room)
    Color4B clear = Color4B{0, 0, 0, 255};
  };
  const Case cases[] = {
      {"nothing", [] {}, false, 0},
      {"a sprite moves 5 pixels right", [&] { small->setPositionX(105); }, false, (25 + 2) * (10 + 2)},
      {"a sprite moves by a tenth of a pixel (it stays on the same pixels)",
       [&] { small->setPositionX(105.1f); }, false, 0},
      {"a hidden sprite shows", [&] { later->setVisible(true); }, false, (16 + 2) * (16 + 2)},
      {"its opacity changes", [&] { later->setOpacity(100); }, false, (16 + 2) * (16 + 2)},
      {"the clear colour changes", [] {}, true, kWidth * kHeight, Color4B{0, 0, 80, 255}},
      {"the view moves", [&] { setView(pw::Rect(4, 0, kWidth, kHeight)); }, true, kWidth * kHeight,
       Color4B{0, 0, 80, 255}},
      {"the view shrinks into bands", [&] { setView(pw::Rect(0, 0, kWidth * 2, kHeight)); }, true,
       kWidth * kHeight, Color4B{0, 0, 80, 255}},
      {"the view comes back", [&] { setView(pw::Rect(0, 0, kWidth, kHeight)); }, true, kWidth * kHeight,
       Color4B{0, 0, 80, 255}},
      {"the output is lost", [&] { damage.invalidate(); }, true, kWidth * kHeight, Color4B{0, 0, 80, 255}},
  };
  for (const Case& c : cases) {
    c.apply();
    EXPECT_FALSE(drawBoth(c.clear)) << c.change;
    EXPECT_EQ(damage.getStats().whole, c.whole) << c.change;
    EXPECT_LE(damage.getStats().pixels, c.mostPixels) << c.change;
  }
}

// The software renderer turns a picture cut by a clip differently from the
// same picture whole, so a change touching a turned picture draws all of it.
TEST_F(DamageRedrawTest, AChangeTouchingATurnedPictureDrawsAllOfIt) {
  ASSERT_TRUE(kept.getRenderer().useCopies());
  addBackground();
  auto turned = patternSprite("turned", 60, 40, 0, 2);
  turned->setPosition(Vec2(160, 100));
  turned->setRotation(20);
  root->addChild(turned.get());
  auto blinking = patternSprite("blinking", 8, 8, 0, 3);
  blinking->setPosition(Vec2(160, 100));
  root->addChild(blinking.get());
  ASSERT_FALSE(drawBoth());
  for (int frame = 0; frame < 4; ++frame) {
    blinking->setVisible(frame % 2 == 1);
    ASSERT_FALSE(drawBoth()) << frame;
    const std::vector<SDL_Rect>& regions = damage.getRegions();
    ASSERT_EQ(regions.size(), 1u) << frame;
    // The turned 60 x 40 picture spans about 70 x 58 pixels around (160, 100).
    EXPECT_LE(regions[0].x, 160 - 35) << frame;
    EXPECT_GE(regions[0].x + regions[0].w, 160 + 35) << frame;
    EXPECT_LE(regions[0].y, 100 - 29) << frame;
    EXPECT_GE(regions[0].y + regions[0].h, 100 + 29) << frame;
  }
}

}  // namespace
