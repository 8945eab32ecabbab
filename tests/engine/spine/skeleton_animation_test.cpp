/*
 * Draws SkeletonAnimation nodes built from small generated files, and from the farewell assets
 * when they are present, and checks what reaches the renderer. Generated fixtures pair a picture
 * page, an atlas and a skeleton, whose names and sizes must agree for a node to be created. Some
 * tests read pixels back from an offscreen target, while others record the quads to see order,
 * colour and blending exactly. Time is advanced either by calling update directly or by ticking
 * the harness with the node in a running scene. The broken-file test damages one input at a time
 * and expects no node and a single log line.
 */
#include "engine/spine/skeleton_animation.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/scene.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/spine/spine_test_support.hpp"
#include "support/engine_harness.hpp"

namespace pw {
namespace {

constexpr Color4B kRed{255, 0, 0, 255};
constexpr Color4B kGreen{0, 255, 0, 255};
constexpr Color4B kBlue{0, 0, 255, 255};
constexpr Color4B kWhite{255, 255, 255, 255};

// The 8x4 test picture: red top-left, green top-right, blue bottom-left, white bottom-right.
Color4B pictureColor(int x, int y) {
  // Rows count downwards from the top, as in an SDL surface.
  if (y < 2) {
    return x < 4 ? kRed : kGreen;
  }
  return x < 4 ? kBlue : kWhite;
}

void putPixel(SDL_Surface* surface, int x, int y, Color4B c) {
  // The pitch is in bytes, so the row is found on a byte pointer before the cast to 32-bit pixels.
  // The surface must have four bytes per pixel.
  auto* row = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch;
  reinterpret_cast<uint32_t*>(row)[x] = SDL_MapRGBA(surface->format, c.r, c.g, c.b, c.a);
}

// A 32x16 page holding the picture twice: upright at (0,0), and at (16,0)
// turned a quarter counter-clockwise, as packers store "rotate: true".
std::string writeTestPage(const std::string& name) {
  SDL_Surface* page = SDL_CreateRGBSurfaceWithFormat(0, 32, 16, 32, SDL_PIXELFORMAT_ARGB8888);
  // Everything outside the two copies is transparent.
  SDL_FillRect(page, nullptr, SDL_MapRGBA(page->format, 0, 0, 0, 0));
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The second write below fills the turned copy, which covers columns 16 to 19 and rows 0 to
      // 7. Picture pixel (7, 0) lands on (16, 0) and pixel (0, 0) on (16, 7).
      putPixel(page, x, y, pictureColor(x, y));
      // Counter-clockwise: the picture's top-right corner goes to the top-left.
      putPixel(page, 16 + y, 7 - x, pictureColor(x, y));
    }
  }
  // The empty fixture file only serves to obtain a path in the fixture folder; saving the PNG then
  // replaces its contents.
  const std::string path = spine::test::writeFixtureFile(name, "");
  EXPECT_TRUE(saveSurfacePng(page, path));
  SDL_FreeSurface(page);
  return path;
}

// The page name must match the PNG written by SetUp, and the size must match its 32x16 pixels.
// Region "turned" is listed as 8x4 although it takes up 4x8 on the page. The broken-file test cuts
// this text at the word "turned" and replaces "32,16", so both must stay findable.
constexpr const char* kTestAtlas = R"(page.png
size: 32,16
format: RGBA8888
filter: Nearest,Nearest
repeat: none
up
  rotate: false
  xy: 0, 0
  size: 8, 4
  orig: 8, 4
  offset: 0, 0
  index: -1
turned
  rotate: true
  xy: 16, 0
  size: 8, 4
  orig: 8, 4
  offset: 0, 0
  index: -1
)";

// Two slots showing the two copies side by side; a third without attachment;
// the animation swaps the first two in the draw order and tints one.
constexpr const char* kTestSkeleton = R"({
  "skeleton": {"spine": "3.8.99"},
  "bones": [{"name": "root"}, {"name": "right", "parent": "root", "x": 10}],
  "slots": [
    {"name": "left", "bone": "root", "attachment": "up", "color": "ff800080"},
    {"name": "right", "bone": "right", "attachment": "turned", "blend": "additive"},
    {"name": "empty", "bone": "root"}
  ],
  "skins": [{"name": "default", "attachments": {
    "left": {"up": {"x": -10, "width": 8, "height": 4, "color": "80ffffff"}},
    "right": {"turned": {"width": 8, "height": 4}}
  }}],
  "animations": {
    "swap": {
      "drawOrder": [{"time": 0.5, "offsets": [{"slot": "right", "offset": -1}]}],
      "slots": {"right": {"color": [{"time": 0.5, "color": "ffffff00"}]}}
    },
    "still": {"bones": {"root": {"rotate": [{"angle": 0}]}}}
  }
})";

// One drawQuad call, with its vertices copied so that they can be examined after the call has
// returned.
struct RecordedQuad {
  const Texture* texture;
  Vertex vertices[4];
  BlendMode blend;
};

// Stands in for a real renderer and keeps the quads in the order they were drawn. Triangles and
// clips are ignored.
class RecordingRenderer final : public Renderer {
 public:
  void drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend) override {
    // The vertices are listed one by one because an array member can't be initialised from another
    // array. The texture is kept as a bare pointer, enough to compare identity.
    quads.push_back({texture, {quad[0], quad[1], quad[2], quad[3]}, blend});
  }
  void drawTriangles(const Texture*, std::span<const Vertex>, std::span<const uint16_t>, BlendMode) override {
  }
  void pushClip(const Rect&) override {}
  void popClip() override {}
  std::vector<RecordedQuad> quads;
};

// Writes a matching set of page, atlas and skeleton before each test. The harness is a member, so
// it exists before SetUp runs and is still there during TearDown.
class SkeletonAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pagePath = writeTestPage("page.png");
    atlasPath = spine::test::writeFixtureFile("test.atlas", kTestAtlas);
    jsonPath = spine::test::writeFixtureFile("test.json", kTestSkeleton);
  }
  // The texture cache is shared by the whole process, so it is emptied here to make the next test
  // load its page from the file again.
  void TearDown() override { TextureCache::getInstance().removeAllTextures(); }

  test::EngineHarness harness;
  std::string pagePath;
  std::string atlasPath;
  std::string jsonPath;
};

TEST_F(SkeletonAnimationTest, TurnedAtlasRegionsDrawLikeUprightOnes) {
  // Untinted, to compare colours.
  std::string untinted = kTestSkeleton;
  // Removes the slot tint and the attachment tint from the text. Both strings must match
  // kTestSkeleton exactly, spaces included, or find returns npos and erase throws.
  for (const std::string tint : {R"(, "color": "ff800080")", R"(, "color": "80ffffff")"}) {
    untinted.erase(untinted.find(tint), tint.size());
  }
  RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithJsonFile(
      spine::test::writeFixtureFile("untinted.json", untinted), atlasPath, 4.0f);
  ASSERT_TRUE(node);
  // At scale 4 the 8x4 picture becomes 32x16. The left attachment sits at -10 x 4 from the node
  // and the right bone at +10 x 4, which gives the centres 60 and 140.
  node->setPosition(100, 50);
  OffscreenTarget target(200, 100);
  ASSERT_TRUE(target.isValid());
  target.getRenderer().beginFrame(Color4B{0, 0, 0, 255});
  node->visit(target.getRenderer(), AffineTransform::IDENTITY);
  // Drawing has to be flushed before the pixels are read or saved.
  target.flush();
  (void)target.savePng(spine::test::writeFixtureFile("turned_regions.png", ""));

  // Each copy is 32x16 pixels, centred at x 60 and 140, y 50 (rows count down from the top).
  for (const int centreX : {60, 140}) {
    const std::string which = centreX == 60 ? "upright" : "turned";
    // Steps of 8 and 4 from the centre reach the middle of each coloured quarter, away from the
    // edges between them. The last sample, 12 above the centre, is 4 pixels beyond the half height
    // of 8.
    EXPECT_EQ(target.readPixel(centreX - 8, 50 - 4), kRed) << which << " top-left";
    EXPECT_EQ(target.readPixel(centreX + 8, 50 - 4), kGreen) << which << " top-right";
    EXPECT_EQ(target.readPixel(centreX - 8, 50 + 4), kBlue) << which << " bottom-left";
    EXPECT_EQ(target.readPixel(centreX + 8, 50 + 4), kWhite) << which << " bottom-right";
    EXPECT_EQ(target.readPixel(centreX, 50 - 12), (Color4B{0, 0, 0, 255})) << which << " nothing above";
  }
}

TEST_F(SkeletonAnimationTest, QuadsFollowTheDrawOrderWithTheirColoursAndBlend) {
  RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath, 1.0f);
  ASSERT_TRUE(node);
  // Looking the page up by its path gives the texture that the quads are expected to carry, and
  // shows that creating the node has put it in the cache.
  const Texture* page = TextureCache::getInstance().getTextureForKey(pagePath);
  ASSERT_NE(page, nullptr);
  // Node, skeleton, slot and attachment each get a tint of their own, so a factor that is left out
  // or applied twice changes the expected colour.
  node->setColor(Color3B(255, 255, 0));
  node->setOpacity(128);
  node->getSkeleton().setColor({1, 0.5f, 1, 1});
  const AffineTransform world = AffineTransform::translation(100, 50);

  RecordingRenderer renderer;
  node->draw(renderer, world);
  ASSERT_EQ(renderer.quads.size(), 2u) << "the empty slot draws nothing";
  const RecordedQuad& left = renderer.quads[0];
  EXPECT_EQ(left.texture, page);
  EXPECT_EQ(left.blend, BlendMode::Alpha);
  // Node (255,255,0) x skeleton (1,.5,1) x slot (1,.5,0,.5) x attachment (.5,1,1,1), opacity 128.
  EXPECT_EQ(left.vertices[0].color, (Color4B{128, 64, 0, 64}));
  // World x 100, attachment offset -10 and half the width of 8 give 86; y is 50 less half the
  // height of 4. Vertex 0 is the bottom-left corner and vertex 3 the top-right.
  EXPECT_EQ(left.vertices[0].position, (Vec2{100 - 10 - 4, 50 - 2}));
  EXPECT_EQ(left.vertices[3].position, (Vec2{100 - 10 + 4, 50 + 2}));
  // The bottom-left corner takes the lower edge of the region, row 4 of 16, because v runs down
  // the page while y runs up.
  EXPECT_EQ(left.vertices[0].uv, (Vec2{0, 4.0f / 16}));
  const RecordedQuad& right = renderer.quads[1];
  EXPECT_EQ(right.blend, BlendMode::Additive);
  // This slot and its attachment have no tint. Green is 255 x 0.5, rounded to 128; blue is removed
  // by the node's colour, and alpha is the node's opacity.
  EXPECT_EQ(right.vertices[0].color, (Color4B{255, 128, 0, 128}));
  EXPECT_EQ(right.vertices[0].position, (Vec2{100 + 10 - 4, 50 - 2}));

  ASSERT_TRUE(node->setAnimation(0, "swap", false));
  // Half a second lands exactly on the draw order key and the colour key, so both must already
  // apply at their own time.
  node->update(0.5f);
  renderer.quads.clear();
  node->draw(renderer, world);
  ASSERT_EQ(renderer.quads.size(), 1u) << "right has turned transparent";
  EXPECT_EQ(renderer.quads[0].blend, BlendMode::Alpha);
  // Slots keep their order from the file even when the draw order changes, so index 1 is still
  // "right". Making it opaque by hand brings its quad back, and the new order can be seen. This
  // works because draw does not apply the animation again.
  node->getSkeleton().getSlots()[1].color.a = 1;
  renderer.quads.clear();
  node->draw(renderer, world);
  ASSERT_EQ(renderer.quads.size(), 2u);
  EXPECT_EQ(renderer.quads[0].blend, BlendMode::Additive) << "right is drawn first from 0.5 s on";
}

TEST_F(SkeletonAnimationTest, AdvancesEveryTickOnlyWhileInTheRunningScene) {
  RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath, 1.0f);
  ASSERT_TRUE(node);
  ASSERT_TRUE(node->setAnimation(0, "swap", true));
  // The node has an animation but no running scene, so these ticks must leave its track time at
  // zero.
  harness.tick(5);
  EXPECT_DOUBLE_EQ(node->getState().getTrackTime(), 0.0) << "not in a scene yet";

  RefPtr<Scene> scene = Scene::create();
  scene->addChild(node);
  harness.runScene(scene);
  harness.tick(1);  // The scene starts.
  // The start is measured after the scene's first tick, so the checks do not depend on whether
  // that tick already advances the node.
  const double start = node->getState().getTrackTime();
  harness.tick(30);
  // Thirty ticks of 1/60 s make 0.5 s. At time scale 2 the next fifteen, 0.25 s of real time, add
  // another 0.5.
  EXPECT_NEAR(node->getState().getTrackTime() - start, 0.5, 1e-6);
  node->setTimeScale(2.0f);
  harness.tick(15);
  EXPECT_NEAR(node->getState().getTrackTime() - start, 1.0, 1e-6);

  // The local RefPtr keeps the node alive once its parent has let go, so its track time can still
  // be read.
  node->removeFromParentAndCleanup(false);
  const double removed = node->getState().getTrackTime();
  harness.tick(10);
  EXPECT_DOUBLE_EQ(node->getState().getTrackTime(), removed);
}

TEST_F(SkeletonAnimationTest, UnknownAnimationOrTrackIsRefusedWithOneLogLine) {
  RefPtr<SkeletonAnimation> node = SkeletonAnimation::createWithJsonFile(jsonPath, atlasPath, 1.0f);
  ASSERT_TRUE(node);
  // The first pair has a valid track and an unknown name, the second a known name and an invalid
  // track, so both reasons for refusal are covered separately.
  for (const auto& [track, name] : {std::pair{0, "Hello"}, std::pair{1, "swap"}}) {
    spine::test::LogCapture log;
    EXPECT_FALSE(node->setAnimation(track, name, true));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].text.find(name), std::string::npos) << log.lines[0].text;
  }
  // A refused call must not leave a track entry behind.
  EXPECT_EQ(node->getState().getCurrent(0), nullptr);
}

TEST_F(SkeletonAnimationTest, AnyBrokenFileGivesNoNodeAndOneLogLineNamingIt) {
  // Cutting at "turned" leaves a well-formed atlas that lacks the region the right slot needs, so
  // the fault appears only when the skeleton is matched with it.
  const std::string noRegion = spine::test::writeFixtureFile(
      "no_region.atlas", std::string(kTestAtlas).substr(0, std::string(kTestAtlas).find("turned")));
  const std::string otherPicture =
      spine::test::writeFixtureFile("other_picture.atlas", "absent.png\nsize: 32,16\n");
  std::string wrongSize = kTestAtlas;
  // The regions still fit a 64x16 page, so the atlas parses by itself. The refusal must come from
  // comparing the stated size with the 32x16 picture.
  wrongSize.replace(wrongSize.find("32,16"), 5, "64,16");
  const std::string resized = spine::test::writeFixtureFile("resized.atlas", wrongSize);
  const std::string broken = spine::test::writeFixtureFile("broken.json", R"({"bones": [)");
  const struct {
    std::string json, atlas, named;
  } cases[] = {
      {jsonPath + ".absent", atlasPath, jsonPath + ".absent"},
      {broken, atlasPath, broken},
      {jsonPath, atlasPath + ".absent", atlasPath + ".absent"},
      {jsonPath, broken, broken},  // Not an atlas at all.
      {jsonPath, noRegion, noRegion},
      {jsonPath, otherPicture, "absent.png"},
      {jsonPath, resized, resized},
  };
  for (const auto& c : cases) {
    // The second attempt repeats the same files: after a failure, nothing kept from it may let the
    // node through or silence the log line.
    for (int attempt = 0; attempt < 2; ++attempt) {
      spine::test::LogCapture log;
      EXPECT_FALSE(SkeletonAnimation::createWithJsonFile(c.json, c.atlas, 1.0f))
          << c.json << " + " << c.atlas;
      // Exactly one line is expected, so a failure must not be reported again by the callers
      // further up.
      ASSERT_EQ(log.lines.size(), 1u) << c.json << " + " << c.atlas << ", attempt " << attempt;
      EXPECT_EQ(log.lines[0].level, LogLevel::Error);
      EXPECT_NE(log.lines[0].text.find(c.named), std::string::npos) << log.lines[0].text;
    }
  }
}

// The farewell as the game shows it: built from the asset root at scale 0.9.
class ByeAnimationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The picture is checked as well, since these tests draw. If one of the three files is absent,
    // the test is skipped.
    if (!FileUtils::isFileExist("spine/bye.json") || !FileUtils::isFileExist("spine/bye.atlas") ||
        !FileUtils::isFileExist("spine/bye.png")) {
      GTEST_SKIP() << "the asset root " << FileUtils::getAssetRoot()
                   << " has no spine/bye.*; build the kavrolin_assets target first";
    }
  }
  void TearDown() override { TextureCache::getInstance().removeAllTextures(); }

  test::EngineHarness harness;
};

// Compares whole 32-bit pixels, alpha included, and counts those that differ inside the area. Both
// surfaces must share one 32-bit format, and the area must lie within both.
int countDifferentPixels(SDL_Surface* a, SDL_Surface* b, const SDL_Rect& area) {
  int count = 0;
  for (int y = area.y; y < area.y + area.h; ++y) {
    const auto* rowA =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(a->pixels) + y * a->pitch);
    const auto* rowB =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(b->pixels) + y * b->pitch);
    for (int x = area.x; x < area.x + area.w; ++x) {
      count += rowA[x] != rowB[x];
    }
  }
  return count;
}

TEST_F(ByeAnimationTest, WavesInASequenceOfFrames) {
  RefPtr<SkeletonAnimation> bye =
      SkeletonAnimation::createWithJsonFile("spine/bye.json", "spine/bye.atlas", 0.9f);
  ASSERT_TRUE(bye);
  ASSERT_TRUE(bye->setAnimation(0, "Bye", true));
  bye->setPosition(260, 24);
  RefPtr<Scene> scene = Scene::create();
  scene->addChild(bye);
  harness.runScene(scene);
  harness.tick(1);
  // Later times are taken relative to this one, so frame 0 shows whatever time the track has after
  // the scene's first tick.
  const double start = bye->getState().getTrackTime();

  // Six frames 0.2 s apart, each saved, and all side by side in one strip.
  const std::filesystem::path folder =
      std::filesystem::path(std::getenv("XDG_DATA_HOME")).parent_path() / "bye_frames";
  std::filesystem::create_directories(folder);
  constexpr int kFrames = 6;
  constexpr int kWidth = 560;
  constexpr int kHeight = 420;
  SDL_Surface* strip =
      SDL_CreateRGBSurfaceWithFormat(0, kWidth * kFrames, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
  std::vector<SDL_Surface*> frames;
  std::vector<Vec2> hands;
  for (int frame = 0; frame < kFrames; ++frame) {
    // Frame 0 is drawn without ticking. Twelve ticks then make 0.2 s, so frame 5 is at 1.0 s,
    // still short of the 1.2 s loop.
    if (frame > 0) {
      harness.tick(12);
    }
    EXPECT_NEAR(bye->getState().getTrackTime() - start, 0.2 * frame, 1e-5);
    OffscreenTarget target(kWidth, kHeight);
    ASSERT_TRUE(target.isValid());
    target.getRenderer().beginFrame(Color4B{255, 255, 255, 255});
    scene->visit(target.getRenderer(), AffineTransform::IDENTITY);
    target.flush();
    ASSERT_TRUE(target.savePng((folder / ("bye_" + std::to_string(frame) + ".png")).string()));
    // SDL_BlitSurface writes the clipped rectangle back into its destination argument, so the
    // rectangle is made anew for each frame.
    SDL_Rect place{frame * kWidth, 0, kWidth, kHeight};
    // The target is destroyed at the end of this pass, so its surface is copied for the
    // comparisons after the loop.
    frames.push_back(SDL_ConvertSurface(target.getSurface(), target.getSurface()->format, 0));
    // Without blending the blit copies the pixels as they are, instead of mixing them with the
    // strip's contents.
    SDL_SetSurfaceBlendMode(frames.back(), SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frames.back(), nullptr, strip, &place);
    const spine::Bone& hand = *bye->getSkeleton().findBone("hand");
    // The bone's coordinates are relative to the node. Converting them adds the node's place in
    // the scene, so the distances below are in scene units.
    hands.push_back(bye->convertToWorldSpace({hand.worldX, hand.worldY}));

    // The body's middle is always covered by the character, the corners never.
    const Color4B body = target.readPixel(260, kHeight - 186);
    // The sample was taken at row 420 - 186 = 234 from the top, which is 186 up from the bottom
    // and 162 above the node's position.
    EXPECT_FALSE(body == kWhite) << "frame " << frame;
    EXPECT_EQ(target.readPixel(2, 2), kWhite) << "frame " << frame;
    EXPECT_EQ(target.readPixel(kWidth - 3, kHeight - 3), kWhite) << "frame " << frame;
  }
  ASSERT_TRUE(saveSurfacePng(strip, (folder / "bye_strip.png").string()));
  SDL_FreeSurface(strip);

  // The waving arm is on the right, above the shoulder; the feet below the
  // body's lowest point never move.
  const SDL_Rect arm{300, 0, 260, 200};
  // These are rows 376 to 395, the 20 rows just above the node's y of 24. A single changed pixel
  // here fails the test.
  const SDL_Rect feet{140, kHeight - 44, 240, 20};
  for (int frame = 1; frame < kFrames; ++frame) {
    // The threshold of 500 pixels out of 260 x 200 asks for a real movement of the arm, not just a
    // few changed edge pixels.
    EXPECT_GT(countDifferentPixels(frames[0], frames[static_cast<size_t>(frame)], arm), 500)
        << "frame " << frame;
    EXPECT_EQ(countDifferentPixels(frames[0], frames[static_cast<size_t>(frame)], feet), 0)
        << "frame " << frame;
    EXPECT_GT(hands[static_cast<size_t>(frame)].distance(hands[0]), 5.0f) << "frame " << frame;
  }
  // The copies belong to this test and are freed only after the last comparison.
  for (SDL_Surface* frame : frames) {
    SDL_FreeSurface(frame);
  }

  harness.tick(12);  // 1.2 s: the loop's start again.
  const spine::Bone& hand = *bye->getSkeleton().findBone("hand");
  // Five steps of twelve ticks and these twelve make 72, so the hand must be back where frame 0
  // had it, within 0.05.
  EXPECT_LT(bye->convertToWorldSpace({hand.worldX, hand.worldY}).distance(hands[0]), 0.05f);
}

}  // namespace
}  // namespace pw
