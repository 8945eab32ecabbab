/*
 * Draws small node trees into offscreen targets and compares the pixels read back with values
 * worked out by hand. The first fixture writes its pictures to a folder for the running test and
 * loads them by path, while the radial timer test builds its texture straight from a surface. Both
 * fixtures empty the shared caches they fill once a test ends. Node positions count y upwards from
 * the bottom but readPixel counts rows down from the top, so an expected row is the target height
 * minus the design y.
 */
#include <gtest/gtest.h>

#include "engine/base/log.hpp"
#include "engine/render/atlas_fixture.hpp"
#include "engine/render/clipping_rectangle_node.hpp"
#include "engine/render/frame_fixture.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"

namespace {

using pw::Color4B;
using pw::test::describe;
using pw::test::drawTree;
using pw::test::near;

// Gives every test its own picture folder and leaves the process-wide caches empty behind it.
class NodeDrawingTest : public testing::Test {
 protected:
  void SetUp() override {
    // The folder carries the running test's name, so tests that reuse a picture name do not
    // overwrite each other's files.
    folder = pw::test::makeTempFolder(testing::UnitTest::GetInstance()->current_test_info()->name());
  }
  void TearDown() override {
    // Both caches are singletons that outlive the fixture; without this, a later test could be
    // handed frames or textures loaded by an earlier one.
    pw::SpriteFrameCache::getInstance().removeSpriteFrames();
    pw::TextureCache::getInstance().removeAllTextures();
  }
  // A sprite of a solid colour image file.
  pw::RefPtr<pw::Sprite> solidSprite(const std::string& name, int w, int h, SDL_Color color) {
    SDL_Surface* picture = pw::test::makeSolidPicture(w, h, color);
    const std::string path = pw::test::writePicture(folder, name, picture);
    // The surface can go before the sprite is made, because the sprite loads the picture from the
    // written file.
    SDL_FreeSurface(picture);
    return pw::Sprite::create(path);
  }

  std::string folder;
};

TEST_F(NodeDrawingTest, AClippedSpriteLeavesNoPixelOutsideItsRectangle) {
  pw::OffscreenTarget target(100, 80);
  pw::RefPtr<pw::Node> root = pw::Node::create();
  // The clip node sits at (20, 10) scaled 2: its region (5, 5, 15, 10) covers x 30..60, y 20..40.
  pw::RefPtr<pw::ClippingRectangleNode> clip = pw::ClippingRectangleNode::create(pw::Rect{5, 5, 15, 10});
  clip->setPosition(20, 10);
  clip->setScale(2);
  root->addChild(clip);
  pw::RefPtr<pw::Sprite> sprite = solidSprite("white.png", 60, 60, {255, 255, 255, 255});
  // A null sprite would crash the calls below, so the test stops here if the picture did not load.
  ASSERT_TRUE(sprite);
  // The region's farthest corner, (20, 5), lies about 11 units from the sprite's centre at (10,
  // 10), well within its half side of 30, so the region stays covered at any rotation.
  sprite->setPosition(10, 10);  // far larger than the region, rotated for good measure
  sprite->setRotation(30);
  clip->addChild(sprite);
  drawTree(target, *root);
  int inside = 0;
  for (int y = 0; y < 80; ++y) {
    for (int x = 0; x < 100; ++x) {
      // Design y 20..40 becomes frame rows 40..60 in a target 80 high.
      const bool inRegion = x >= 30 && x < 60 && y >= 80 - 40 && y < 80 - 20;
      const Color4B pixel = target.readPixel(x, y);
      if (inRegion) {
        inside += pixel.r == 255;
      } else {
        // A fatal check ends the test at the first stray pixel instead of reporting thousands of
        // them.
        ASSERT_EQ(pixel.r, 0) << "pixel outside the clip at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(inside, 30 * 20) << "the sprite covers the whole region";
}

TEST_F(NodeDrawingTest, BarsCoverTheFractionTheirMidpointAndRateSay) {
  // The midpoint names the end a bar grows from, and the rate names the axis that shrinks: an axis
  // with rate 0 keeps its full extent.
  struct Case {
    const char* name;
    pw::Vec2 midpoint, rate;
    float percentage;
    pw::Rect covered;  // in sprite pixels, y up
  };
  // The sprite is 40 by 10, so a quarter from the right is 10 px starting at x 30, and 70 % from
  // the top is 7 rows starting at y 3. A percentage of 250 has to act like 100.
  const Case cases[] = {
      {"left to right, half", {0, 0}, {1, 0}, 50, {0, 0, 20, 10}},
      {"right to left, quarter", {1, 0}, {1, 0}, 25, {30, 0, 10, 10}},
      {"bottom up, 30 %", {0, 0}, {0, 1}, 30, {0, 0, 40, 3}},
      {"top down, 70 %", {0, 1}, {0, 1}, 70, {0, 3, 40, 7}},
      {"empty", {0, 0}, {1, 0}, 0, {0, 0, 0, 0}},
      {"clamped full", {0, 0}, {1, 0}, 250, {0, 0, 40, 10}},
  };
  pw::RefPtr<pw::Sprite> sprite = solidSprite("bar.png", 40, 10, {0, 255, 0, 255});
  ASSERT_TRUE(sprite);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pw::OffscreenTarget target(60, 30);
    pw::RefPtr<pw::ProgressTimer> bar = pw::ProgressTimer::create(sprite.get());
    bar->setType(pw::ProgressTimer::Type::Bar);
    bar->setMidpoint(c.midpoint);
    bar->setBarChangeRate(c.rate);
    bar->setPercentage(c.percentage);
    // With a zero anchor the position is the bar's lower left corner, which keeps the conversion
    // below a plain subtraction of 10.
    bar->setAnchorPoint(pw::Vec2::ZERO);
    bar->setPosition(10, 10);
    drawTree(target, *bar);
    for (int y = 0; y < 30; ++y) {
      for (int x = 0; x < 60; ++x) {
        // Takes the centre of the pixel in sprite coordinates. Column 10 gives 0.5 and row 19 also
        // gives 0.5, the lowest row of the bar, while row 20 gives -0.5 and is outside. Centres
        // never fall on the whole-number edges of the table, so strict comparisons are enough, and
        // the empty case matches no pixel.
        const float sx = static_cast<float>(x - 10) + 0.5f;
        const float sy = static_cast<float>(30 - 10 - y) - 0.5f;
        const bool shown = sx > c.covered.getMinX() && sx < c.covered.getMaxX() && sy > c.covered.getMinY() &&
                           sy < c.covered.getMaxY();
        ASSERT_EQ(target.readPixel(x, y).g, shown ? 255 : 0) << x << "," << y;
      }
    }
  }
}

TEST_F(NodeDrawingTest, OpacityAndTintBlendOverTheBackground) {
  pw::OffscreenTarget target(20, 20);
  pw::RefPtr<pw::Node> root = pw::Node::create();
  pw::RefPtr<pw::Sprite> sprite = solidSprite("red.png", 20, 20, {255, 0, 0, 255});
  sprite->setAnchorPoint(pw::Vec2::ZERO);
  sprite->setOpacity(128);
  root->addChild(sprite);
  drawTree(target, *root, Color4B{0, 0, 255, 255});
  // Opacity 128 keeps 128/255 of the red and lets 127/255 of the blue background through, giving
  // (128, 0, 127); the tolerance of 1 allows for rounding.
  const Color4B blended = target.readPixel(10, 10);
  EXPECT_TRUE(near(blended, Color4B{128, 0, 127, 255}, 1)) << describe(blended);

  // A grey tint multiplies the picture; a cascading parent's opacity multiplies the child's.
  sprite->setOpacity(255);
  sprite->setColor(pw::Color3B{166, 166, 166});
  // Without cascading, the parent's opacity would not reach the sprite and red would stay at 166.
  root->setCascadeOpacityEnabled(true);
  // 51 is a fifth of 255, so over black the red becomes 255 * 166/255 * 51/255 = 33.2.
  root->setOpacity(51);
  drawTree(target, *root, Color4B{0, 0, 0, 255});
  const Color4B tinted = target.readPixel(10, 10);
  EXPECT_TRUE(near(tinted, Color4B{33, 0, 0, 255}, 1)) << describe(tinted);
}

TEST_F(NodeDrawingTest, RotatedTrimmedFramesDrawLikeTheirUntrimmedPictures) {
  SDL_Surface* picture = pw::test::makePatternPicture(30, 22, 3, 40);
  // The untrimmed file is the reference. The surface itself is still needed by writeAtlas in both
  // rounds, so it is freed only after the loop.
  const std::string file = pw::test::writePicture(folder, "whole.png", picture);
  for (const int format : {2, 3}) {
    SCOPED_TRACE(format);
    const std::string plist =
        pw::test::writeAtlas(folder, "pack" + std::to_string(format),
                             {{"upright.png", picture, false}, {"turned.png", picture, true}}, format);
    ASSERT_TRUE(pw::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist));
    for (const char* name : {"upright.png", "turned.png"}) {
      SCOPED_TRACE(name);
      // Flipping also has to mirror the margins that trimming removed, or an unevenly trimmed
      // frame would land shifted.
      for (const bool flipped : {false, true}) {
        pw::OffscreenTarget fromAtlas(50, 40);
        pw::OffscreenTarget fromFile(50, 40);
        pw::RefPtr<pw::Sprite> framed = pw::Sprite::createWithSpriteFrameName(name);
        pw::RefPtr<pw::Sprite> whole = pw::Sprite::create(file);
        ASSERT_TRUE(framed && whole);
        // A trimmed frame still reports the size of the whole picture; otherwise its anchor, and
        // so its place, would differ from the reference.
        EXPECT_EQ(framed->getContentSize(), whole->getContentSize());
        for (pw::Sprite* s : {framed.get(), whole.get()}) {
          s->setPosition(25, 20);
          s->setFlippedX(flipped);
        }
        drawTree(fromAtlas, *framed);
        drawTree(fromFile, *whole);
        for (int y = 0; y < 40; ++y) {
          for (int x = 0; x < 50; ++x) {
            // Zero tolerance: the atlas copy must match the plain file exactly, even when it is
            // stored turned.
            ASSERT_TRUE(near(fromAtlas.readPixel(x, y), fromFile.readPixel(x, y), 0))
                << x << "," << y << " flipped " << flipped << ": " << describe(fromAtlas.readPixel(x, y))
                << " vs " << describe(fromFile.readPixel(x, y));
          }
        }
      }
    }
    // Both formats use the same frame names, so the first round's frames must go before the second
    // atlas is loaded; otherwise the second round could test the old ones.
    pw::SpriteFrameCache::getInstance().removeSpriteFramesFromFile(plist);
  }
  SDL_FreeSurface(picture);
}

TEST_F(NodeDrawingTest, TransformsNestAndZOrderDecidesWhatIsOnTop) {
  pw::OffscreenTarget target(100, 100);
  pw::RefPtr<pw::Node> root = pw::Node::create();
  pw::RefPtr<pw::Node> parent = pw::Node::create();
  parent->setPosition(50, 50);
  parent->setScale(2);
  parent->setRotation(90);  // clockwise: local +x points down the frame
  root->addChild(parent);
  pw::RefPtr<pw::Sprite> red = solidSprite("r.png", 10, 4, {255, 0, 0, 255});
  red->setAnchorPoint(pw::Vec2::ZERO);
  pw::RefPtr<pw::Sprite> green = solidSprite("g.png", 4, 4, {0, 255, 0, 255});
  green->setAnchorPoint(pw::Vec2::ZERO);
  // The order of adding is the reverse of the z order, so a renderer that ignored z would leave
  // red on top and fail.
  parent->addChild(green, 1);  // added first but drawn later
  parent->addChild(red, 0);
  drawTree(target, *root);
  // red covers local x 0..10, y 0..4 -> world x 50..58, y 30..50 (design), i.e. frame rows 50..70.
  for (int y = 0; y < 100; ++y) {
    for (int x = 0; x < 100; ++x) {
      const Color4B p = target.readPixel(x, y);
      const bool inRed = x >= 50 && x < 58 && y >= 50 && y < 70;
      // Green covers local 0..4 on both axes, which scale 2 turns into 8 by 8 pixels from (50, 50)
      // in the frame, right over the start of red.
      const bool inGreen = x >= 50 && x < 58 && y >= 50 && y < 58;
      const Color4B expected = inGreen ? Color4B{0, 255, 0, 255}
                               : inRed ? Color4B{255, 0, 0, 255}
                                       : Color4B{0, 0, 0, 255};
      ASSERT_TRUE(near(p, expected, 0)) << x << "," << y << " " << describe(p);
    }
  }
}

TEST_F(NodeDrawingTest, LayersFillWithAColourOrAGradient) {
  pw::OffscreenTarget target(40, 40);
  pw::RefPtr<pw::Node> root = pw::Node::create();
  pw::RefPtr<pw::LayerColor> half = pw::LayerColor::create(Color4B{255, 255, 0, 128}, 20, 40);
  root->addChild(half);
  pw::RefPtr<pw::LayerGradient> gradient =
      pw::LayerGradient::create(Color4B{255, 0, 0, 255}, Color4B{0, 0, 255, 255});  // red top, blue bottom
  gradient->setContentSize(pw::Size{20, 40});
  gradient->setPosition(20, 0);
  root->addChild(gradient);
  Color4B corners[4];
  gradient->getCornerColors(corners);
  // Index 0 is a bottom corner and index 2 the top left one. The extra parentheses stop the macro
  // from splitting its arguments at the commas inside the braces.
  EXPECT_EQ(corners[0], (Color4B{0, 0, 255, 255}));
  EXPECT_EQ(corners[2], (Color4B{255, 0, 0, 255}));
  drawTree(target, *root, Color4B{0, 0, 0, 255});
  // Yellow at alpha 128 over black leaves 128 in red and green.
  EXPECT_TRUE(near(target.readPixel(5, 20), Color4B{128, 128, 0, 255}, 1))
      << describe(target.readPixel(5, 20));
  // Pixels near the edges are already slightly mixed: the centre of row 1 is 1.5/40 of the way
  // down, leaving red at about 245, hence a limit of 230 instead of 255.
  const Color4B top = target.readPixel(30, 1);
  const Color4B middle = target.readPixel(30, 20);
  const Color4B bottom = target.readPixel(30, 38);
  EXPECT_GT(top.r, 230) << describe(top);
  EXPECT_GT(bottom.b, 230) << describe(bottom);
  EXPECT_TRUE(near(middle, Color4B{128, 0, 128, 255}, 12)) << describe(middle);

  // A diagonal direction puts the start colour in the top-left corner.
  gradient->setVector(pw::Vec2{1, -1});
  gradient->getCornerColors(corners);
  EXPECT_EQ(corners[2], (Color4B{255, 0, 0, 255}));
  EXPECT_EQ(corners[1], (Color4B{0, 0, 255, 255}));
}

// Each round fails twice on the frame name and once on the file, nine failures in all, yet only
// the first of each kind may be logged.
TEST_F(NodeDrawingTest, AMissingFrameOrFileGivesNoSpriteAndLogsOnce) {
  std::vector<std::string> lines;
  pw::setLogSink([&](pw::LogLevel, const std::string& line) { lines.push_back(line); }, true);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(pw::Sprite::createWithSpriteFrameName("Nothing.png"));
    // The file name differs from the frame name in its first letter's case, and the case-sensitive
    // searches below use that to tell the two lines apart.
    EXPECT_FALSE(pw::Sprite::create(folder + "/nothing.png"));
    pw::RefPtr<pw::Sprite> empty = pw::Sprite::create();
    EXPECT_FALSE(empty->initWithSpriteFrameName("Nothing.png"));
  }
  // The sink captures the local vector by reference, so it must be taken out before the test
  // returns. The checks above are EXPECTs, which do not return early and skip this.
  pw::setLogSink({});
  // Fatal, because the next two checks index into the vector.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NE(lines[0].find("Nothing.png"), std::string::npos);
  EXPECT_NE(lines[1].find("nothing.png"), std::string::npos);
}

}  // namespace

namespace {

// Needs no picture folder, as its texture is built in memory.
class MoreNodeDrawing : public testing::Test {
 protected:
  void TearDown() override { pw::TextureCache::getInstance().removeAllTextures(); }
};

TEST_F(MoreNodeDrawing, ARadialTimerSweepsClockwiseFromTwelve) {
  SDL_Surface* white = pw::test::makeSolidPicture(40, 40, {255, 255, 255, 255});
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(white);
  pw::RefPtr<pw::Sprite> sprite = pw::Sprite::createWithTexture(texture.get());
  pw::RefPtr<pw::ProgressTimer> timer = pw::ProgressTimer::create(sprite.get());
  timer->setPercentage(25);  // radial is the default type
  timer->setAnchorPoint(pw::Vec2::ZERO);
  pw::OffscreenTarget target(40, 40);
  drawTree(target, *timer);
  // A quarter sweep fills the top-right quadrant only.
  EXPECT_EQ(target.readPixel(30, 10).r, 255);
  // The samples are the centres of the four quadrants of the 40 by 40 picture. 25 % is a 90 degree
  // sweep, so only the first quadrant clockwise from twelve is lit; 75 % is 270 degrees and leaves
  // just the top left dark.
  EXPECT_EQ(target.readPixel(10, 10).r, 0);
  EXPECT_EQ(target.readPixel(30, 30).r, 0);
  EXPECT_EQ(target.readPixel(10, 30).r, 0);
  timer->setPercentage(75);
  drawTree(target, *timer);
  EXPECT_EQ(target.readPixel(30, 30).r, 255);
  EXPECT_EQ(target.readPixel(10, 30).r, 255);
  EXPECT_EQ(target.readPixel(10, 10).r, 0) << "the last quarter stays empty";
}

}  // namespace
