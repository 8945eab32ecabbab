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

// A frame equal to the last one draws nothing at all, whatever it holds:
// a still screen must cost only its update. A kept turn may be drawn again
// once or twice while the renderer settles on keeping it, never after.
TEST_F(DamageRedrawTest, AStillFrameDrawsNothing) {
  struct Case {
    const char* scene;
    std::function<void()> build;
    // Changes made before each frame that must not change its pixels.
    std::function<void(int)> eachFrame = [](int) {};
  };
  pw::RefPtr<pw::Sprite> pulsing;
  const Case cases[] = {
      {"a plain picture",
       [&] {
         auto s = patternSprite("plain", 30, 20, 0, 2);
         s->setPosition(Vec2(100, 100));
         root->addChild(s.get());
       }},
      {"a picture between pixels",
       [&] {
         auto s = patternSprite("between", 30, 20, 1, 3);
         s->setPosition(Vec2(100.37f, 80.61f));
         root->addChild(s.get());
       }},
      {"a scaled picture",
       [&] {
         auto s = patternSprite("scaled", 30, 20, 1, 4);
         s->setPosition(Vec2(150, 90));
         s->setScale(1.37f);
         root->addChild(s.get());
       }},
      {"a scaled picture pulsing by less than it takes to reach other pixels",
       [&] {
         pulsing = patternSprite("pulsing", 30, 20, 1, 4);
         pulsing->setPosition(Vec2(150, 90));
         root->addChild(pulsing.get());
       },
       // 41.1 x 27.4 to 41.16 x 27.44 pixels about (150, 90): the same rounded edges throughout.
       [&](int frame) { pulsing->setScale(1.37f + 0.0005f * static_cast<float>(frame % 5)); }},
      {"a turned picture",
       [&] {
         auto s = patternSprite("turned", 40, 24, 2, 5);
         s->setPosition(Vec2(160.3f, 100.8f));
         s->setRotation(23);
         root->addChild(s.get());
       }},
      {"a turned picture cut by the frame's edge",
       [&] {
         auto s = patternSprite("edge", 61, 40, 6, 9);
         s->setPosition(Vec2(20.7f, 4.2f));
         s->setRotation(137);
         root->addChild(s.get());
       }},
      {"a half-clear fill and a clipped child",
       [&] {
         auto fill = pw::LayerColor::create(Color4B{200, 40, 40, 255}, 50, 40);
         fill->setPosition(Vec2(20, 130));
         fill->setOpacity(128);
         root->addChild(fill.get());
         auto clip = pw::ClippingRectangleNode::create(pw::Rect(200, 20, 60, 50));
         root->addChild(clip.get());
         auto s = patternSprite("clipped", 30, 20, 1, 6);
         s->setPosition(Vec2(195, 40));
         clip->addChild(s.get());
       }},
  };
  for (const Case& c : cases) {
    root->removeAllChildren();
    damage.invalidate();
    addBackground();
    c.build();
    // Drawn through the kept frame alone: a picture drawn by two renderers in
    // turn is sent to each anew every frame, which no game does.
    for (int frame = 0; frame < 12; ++frame) {
      c.eachFrame(frame);
      record.clear();
      root->visit(record, pw::AffineTransform::IDENTITY);
      damage.draw(kept.getRenderer(), record, Color4B{0, 0, 0, 255});
      kept.flush();
      if (frame < 3) {
        continue;  // the first frame is drawn whole; a turn may be kept a frame later
      }
      const pw::SdlRenderer::Stats& drawn = kept.getRenderer().getStats();
      EXPECT_EQ(damage.getStats().regions, 0) << c.scene << ", frame " << frame;
      EXPECT_EQ(damage.getStats().pixels, 0) << c.scene << ", frame " << frame;
      EXPECT_EQ(drawn.copies + drawn.fills + drawn.geometryCalls, 0) << c.scene << ", frame " << frame;
    }
    // Drawn whole as often, so that its turns are kept too.
    for (int frame = 0; frame < 3; ++frame) {
      whole.getRenderer().beginFrame(Color4B{0, 0, 0, 255});
      record.replay(whole.getRenderer());
      whole.flush();
    }
    EXPECT_FALSE(pw::test::firstDifference(kept.getSurface(), whole.getSurface())) << c.scene;
  }
}

// One picture changing draws again where it was and where it is, with a
// pixel of room for rounding and filtering (two for a turn SDL places
// itself), and nothing else: the rest of a busy frame stays as it was. Two
// changes far apart stay two rectangles, and many small changes over the
// whole frame cost about their own pixels, not the box around them all.
TEST_F(DamageRedrawTest, AOneSpriteChangeDrawsOnlyThatSpritesRectangle) {
  addBackground();
  // Still neighbours, some of them overlapping the changing one's way.
  auto left = patternSprite("left", 40, 40, 0, 2);
  left->setPosition(Vec2(40, 100));
  root->addChild(left.get());
  auto right = patternSprite("right", 40, 40, 0, 3);
  right->setPosition(Vec2(280, 100));
  root->addChild(right.get());
  auto changing = patternSprite("changing", 24, 16, 1, 4);
  root->addChild(changing.get());
  auto far = patternSprite("far", 10, 10, 0, 5);
  far->setPosition(Vec2(290, 20));
  root->addChild(far.get());

  const auto reset = [&] {
    changing->setPosition(Vec2(150, 100));
    changing->setScale(1);
    changing->setRotation(0);
    changing->setOpacity(255);
    changing->setVisible(true);
    changing->setColor(pw::Color3B{255, 255, 255});
    far->setVisible(true);
  };
  // Every output pixel the picture touches, and its margin around them.
  const auto pixelBox = [&](const pw::Node& node, int room) {
    const pw::Rect design = node.getBoundingBox();
    const SDL_FPoint low = kept.getRenderer().toPixel(design.origin);
    const SDL_FPoint high = kept.getRenderer().toPixel(
        Vec2(design.origin.x + design.size.width, design.origin.y + design.size.height));
    const int x0 = static_cast<int>(std::floor(std::min(low.x, high.x))) - room;
    const int y0 = static_cast<int>(std::floor(std::min(low.y, high.y))) - room;
    const int x1 = static_cast<int>(std::ceil(std::max(low.x, high.x))) + room;
    const int y1 = static_cast<int>(std::ceil(std::max(low.y, high.y))) + room;
    return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
  };
  const auto inside = [](const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
  };
  struct Case {
    const char* change;
    std::function<void()> apply;
    int room;  // the filter margin around the picture
  };
  const Case cases[] = {
      {"moves 7 pixels right", [&] { changing->setPositionX(157); }, 1},
      {"moves half a pixel", [&] { changing->setPosition(Vec2(150.5f, 100.5f)); }, 1},
      {"jumps across the frame", [&] { changing->setPosition(Vec2(250, 170)); }, 1},
      {"hides", [&] { changing->setVisible(false); }, 1},
      {"fades", [&] { changing->setOpacity(90); }, 1},
      {"is tinted",
       [&] {
         changing->setColor(pw::Color3B{255, 120, 0});
       },
       1},
      {"grows", [&] { changing->setScale(1.5f); }, 1},
      {"shrinks and stretches", [&] { changing->setScale(0.8f, 1.3f); }, 1},
      {"turns", [&] { changing->setRotation(12); }, 2},
  };
  for (const Case& c : cases) {
    reset();
    ASSERT_FALSE(drawBoth()) << c.change;
    ASSERT_FALSE(drawBoth()) << c.change;
    const SDL_Rect before = pixelBox(*changing, c.room);
    c.apply();
    const SDL_Rect after = pixelBox(*changing, c.room);
    ASSERT_FALSE(drawBoth()) << c.change;
    const std::vector<SDL_Rect>& regions = damage.getRegions();
    ASSERT_FALSE(damage.getStats().whole) << c.change;
    ASSERT_FALSE(regions.empty()) << c.change;
    SDL_Rect both;
    SDL_UnionRect(&before, &after, &both);
    const bool apart = !SDL_HasIntersection(&before, &after);
    for (const SDL_Rect& region : regions) {
      EXPECT_TRUE(apart ? inside(region, before) || inside(region, after) : inside(region, both))
          << c.change << ": (" << region.x << ", " << region.y << ") " << region.w << " x " << region.h;
    }
    const int64_t most =
        apart ? int64_t{before.w} * before.h + int64_t{after.w} * after.h : int64_t{both.w} * both.h;
    EXPECT_LE(damage.getStats().pixels, most) << c.change;
  }

  // Two changes at opposite corners: two rectangles, not the frame between them.
  reset();
  ASSERT_FALSE(drawBoth());
  const SDL_Rect farBox = pixelBox(*far, 1);
  const SDL_Rect changingBox = pixelBox(*changing, 1);
  far->setVisible(false);
  changing->setOpacity(100);
  ASSERT_FALSE(drawBoth());
  EXPECT_EQ(damage.getRegions().size(), 2u);
  EXPECT_LE(damage.getStats().pixels, int64_t{farBox.w} * farBox.h + int64_t{changingBox.w} * changingBox.h);
}

TEST_F(DamageRedrawTest, ManySmallChangesAcrossTheFrameCostTheirOwnPixels) {
  addBackground();
  std::vector<pw::RefPtr<pw::Sprite>> lamps;
  for (int row = 0; row < 4; ++row) {
    for (int column = 0; column < 6; ++column) {
      auto lamp = patternSprite("lamp" + std::to_string(lamps.size()), 8, 8, 0,
                                static_cast<Uint8>(10 + lamps.size()));
      lamp->setAnchorPoint(Vec2(0, 0));
      lamp->setPosition(Vec2(12 + 52.0f * static_cast<float>(column), 14 + 48.0f * static_cast<float>(row)));
      root->addChild(lamp.get());
      lamps.push_back(lamp);
    }
  }
  ASSERT_FALSE(drawBoth());
  for (int frame = 0; frame < 4; ++frame) {
    for (auto& lamp : lamps) {
      lamp->setVisible(frame % 2 == 1);
    }
    ASSERT_FALSE(drawBoth()) << frame;
    ASSERT_FALSE(damage.getStats().whole) << frame;
    // Each lamp with its pixel of room: 10 x 10.
    EXPECT_LE(damage.getStats().pixels, static_cast<int64_t>(lamps.size()) * 10 * 10) << frame;
  }
}

// An upright picture at another size than its own is copied from a picture
// scaled once to that size, so cutting it shows just what the whole copy
// shows: a change over it draws only its own rectangle, whether the scaled
// picture lies under it or over it, grown, shrunk, stretched or faded.
TEST_F(DamageRedrawTest, AChangeOverAScaledPictureDrawsOnlyItsOwnRectangle) {
  ASSERT_TRUE(kept.getRenderer().useCopies());
  struct Case {
    const char* scaled;
    float scaleX, scaleY;
    uint8_t opacity;
    bool over;  // drawn after the blinking sprite
  };
  const Case cases[] = {
      {"grown", 1.45f, 1.45f, 255, false},
      {"shrunk", 0.7f, 0.7f, 255, false},
      {"stretched", 1.8f, 0.9f, 255, false},
      {"faded, over the change", 1.3f, 1.3f, 150, true},
  };
  for (const Case& c : cases) {
    root->removeAllChildren();
    damage.invalidate();
    addBackground();
    auto scaled = patternSprite("scaled", 60, 40, 1, 2);
    scaled->setPosition(Vec2(160.3f, 100.6f));
    scaled->setScale(c.scaleX, c.scaleY);
    scaled->setOpacity(c.opacity);
    root->addChild(scaled.get(), c.over ? 2 : 0);
    auto blinking = patternSprite("blinking", 8, 8, 0, 3);
    blinking->setAnchorPoint(Vec2(0, 0));
    blinking->setPosition(Vec2(158, 98));
    root->addChild(blinking.get(), 1);
    ASSERT_FALSE(drawBoth()) << c.scaled;
    for (int frame = 0; frame < 4; ++frame) {
      blinking->setVisible(frame % 2 == 1);
      const std::optional<SDL_Point> at = drawBoth();
      ASSERT_FALSE(at) << c.scaled << ", frame " << frame << ": differs at (" << at->x << ", " << at->y
                       << ")";
      const std::vector<SDL_Rect>& regions = damage.getRegions();
      ASSERT_EQ(regions.size(), 1u) << c.scaled << ", frame " << frame;
      // The 8 x 8 sprite's pixels, (158, 200 - 106) to (166, 200 - 98), with a pixel of room.
      EXPECT_GE(regions[0].x, 157) << c.scaled;
      EXPECT_GE(regions[0].y, 93) << c.scaled;
      EXPECT_LE(regions[0].x + regions[0].w, 167) << c.scaled;
      EXPECT_LE(regions[0].y + regions[0].h, 103) << c.scaled;
      EXPECT_GT(kept.getRenderer().getStats().scaledCopies, 0) << c.scaled << ": drawn from a scaled copy";
    }
  }
}

// SDL turns a picture whole before copying it, and fills a slanted quad's
// triangles pixel by pixel, so a change over a turned picture draws only its
// own rectangle, whether the turned one is scaled too, mirrored, faded or
// reaching over the frame's edge.
TEST_F(DamageRedrawTest, AChangeOverATurnedPictureDrawsOnlyItsOwnRectangle) {
  ASSERT_TRUE(kept.getRenderer().useCopies());
  // SDL's own turns: a kept one is a straight copy, which cuts exactly anyway
  // (and two renderers drawing one picture in turn never keep one).
  kept.getRenderer().setTurnCaching(false);
  whole.getRenderer().setTurnCaching(false);
  struct Case {
    const char* turned;
    Vec2 at;
    float degrees, scaleX, scaleY;
    uint8_t opacity;
  };
  const Case cases[] = {
      {"turned", Vec2(160, 100), 20, 1, 1, 255},
      {"turned and grown (triangles)", Vec2(160.4f, 99.7f), -35, 1.4f, 1.4f, 255},
      {"turned and mirrored", Vec2(161, 100.5f), 63, 1, -1, 255},
      {"turned and faded", Vec2(159.6f, 100), 137, 1, 1, 140},
      {"turned over the frame's left and bottom edges", Vec2(12.3f, 8.6f), 48, 1.2f, 1.2f, 255},
  };
  for (const Case& c : cases) {
    root->removeAllChildren();
    damage.invalidate();
    addBackground();
    auto turned = patternSprite("turned", 60, 40, 0, 2);
    turned->setPosition(c.at);
    turned->setRotation(c.degrees);
    turned->setScale(c.scaleX, c.scaleY);
    turned->setOpacity(c.opacity);
    root->addChild(turned.get());
    auto blinking = patternSprite("blinking", 8, 8, 0, 3);
    blinking->setAnchorPoint(Vec2(0, 0));
    blinking->setPosition(Vec2(std::floor(c.at.x) - 2, std::floor(c.at.y) - 2));
    root->addChild(blinking.get());
    ASSERT_FALSE(drawBoth()) << c.turned;
    for (int frame = 0; frame < 4; ++frame) {
      blinking->setVisible(frame % 2 == 1);
      const std::optional<SDL_Point> at = drawBoth();
      ASSERT_FALSE(at) << c.turned << ", frame " << frame << ": differs at (" << at->x << ", " << at->y
                       << ")";
      const std::vector<SDL_Rect>& regions = damage.getRegions();
      ASSERT_EQ(regions.size(), 1u) << c.turned << ", frame " << frame;
      // The 8 x 8 sprite's pixels with a pixel of room.
      const int left = static_cast<int>(std::floor(c.at.x)) - 2;
      const int top = kHeight - (static_cast<int>(std::floor(c.at.y)) + 6);
      EXPECT_GE(regions[0].x, left - 1) << c.turned;
      EXPECT_GE(regions[0].y, top - 1) << c.turned;
      EXPECT_LE(regions[0].x + regions[0].w, left + 9) << c.turned;
      EXPECT_LE(regions[0].y + regions[0].h, top + 9) << c.turned;
    }
  }
}

// An upright rectangle given to SDL as two triangles becomes its own scaled
// copy, which samples differently once cut: a change touching such a mesh
// draws all of it again, and the frame stays what drawing it whole shows.
TEST_F(DamageRedrawTest, AChangeTouchingAnUprightTriangleMeshDrawsAllOfIt) {
  ASSERT_TRUE(kept.getRenderer().useCopies());
  addBackground();
  auto blinking = patternSprite("blinking", 8, 8, 0, 3);
  blinking->setAnchorPoint(Vec2(0, 0));
  blinking->setPosition(Vec2(150, 96));
  root->addChild(blinking.get());
  pw::RefPtr<pw::Texture> mesh = pw::Texture::createWithSurface(pw::test::makePatternPicture(40, 30, 0, 5));
  ASSERT_TRUE(mesh);
  // 40 x 30 texels over (120, 80) to (190.6, 123.3): scaled, upright, drawn after the blinking sprite.
  const Color4B white{255, 255, 255, 255};
  const pw::Vertex vertices[4] = {{{120, 80}, {0, 1}, white},
                                  {{190.6f, 80}, {1, 1}, white},
                                  {{120, 123.3f}, {0, 0}, white},
                                  {{190.6f, 123.3f}, {1, 0}, white}};
  const uint16_t indices[6] = {0, 1, 2, 2, 1, 3};
  const auto drawBothWithMesh = [&] {
    record.clear();
    root->visit(record, pw::AffineTransform::IDENTITY);
    record.drawTriangles(mesh.get(), vertices, indices, pw::BlendMode::Alpha);
    damage.draw(kept.getRenderer(), record, Color4B{0, 0, 0, 255});
    kept.flush();
    whole.getRenderer().beginFrame(Color4B{0, 0, 0, 255});
    record.replay(whole.getRenderer());
    whole.flush();
    return pw::test::firstDifference(kept.getSurface(), whole.getSurface());
  };
  ASSERT_FALSE(drawBothWithMesh());
  for (int frame = 0; frame < 4; ++frame) {
    blinking->setVisible(frame % 2 == 1);
    ASSERT_FALSE(drawBothWithMesh()) << frame;
    const std::vector<SDL_Rect>& regions = damage.getRegions();
    ASSERT_EQ(regions.size(), 1u) << frame;
    // The mesh's pixels: x 120 to 191, y 200 - 123.3 to 200 - 80.
    EXPECT_LE(regions[0].x, 120) << frame;
    EXPECT_GE(regions[0].x + regions[0].w, 191) << frame;
    EXPECT_LE(regions[0].y, 77) << frame;
    EXPECT_GE(regions[0].y + regions[0].h, 120) << frame;
  }
}

}  // namespace
