/*
 * Checks how frames of texture packs become sprites, buttons and particle textures. Each test
 * writes two small packs to a private asset root; loading one puts its frames into the shared
 * SpriteFrameCache, where sprites, buttons and particles look them up by name. Buttons can also
 * read a picture file directly. The caches and TirvoRes::mode outlive a test, so set-up and
 * tear-down clear them.
 */
#include "services/tirvo_res.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <span>

#include "engine/core/menu_item.hpp"
#include "engine/core/renderer.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/render/texture_cache.hpp"
#include "services/services_fixture.hpp"

namespace {

// A small atlas "tpack/<pack>" of 40 x 20 frames with the given names.
void writePack(const std::string& assetRoot, const std::string& pack,
               const std::vector<std::string>& frames) {
  std::filesystem::create_directories(assetRoot + "tpack");
  std::ofstream plist(assetRoot + "tpack/" + pack + ".plist");
  plist << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>";
  // The frames are stacked downwards, 20 rows each. In Game-0, ButtonPlay1.png takes rows 0 to 20
  // and Background.png rows 20 to 40, and the last test relies on that order.
  int y = 0;
  for (const auto& name : frames) {
    plist << "<key>" << name << "</key><dict><key>frame</key><string>{{0," << y
          << "},{40,20}}</string><key>offset</key><string>{0,0}</string><key>rotated</key><false/>"
             "<key>sourceSize</key><string>{40,20}</string></dict>";
    y += 20;
  }
  plist << "</dict><key>metadata</key><dict><key>format</key><integer>2</integer><key>textureFileName</"
           "key><string>"
        << pack << ".png</string></dict></dict></plist>\n";
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 40, 20 * static_cast<int>(frames.size()), 32,
                                                        SDL_PIXELFORMAT_ARGB8888);
  // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only in
  // a function returning void.
  ASSERT_NE(surface, nullptr);
  // One opaque colour is enough, as no test looks at the pixels.
  SDL_FillRect(surface, nullptr, 0xFF3080C0u);
  ASSERT_TRUE(pw::saveSurfacePng(surface, assetRoot + "tpack/" + pack + ".png"));
  SDL_FreeSurface(surface);
}

class TirvoResTest : public kavrolin::test::ServicesFixture {
 protected:
  void SetUp() override {
    ServicesFixture::SetUp();
    // The frame cache is shared by the whole process. Frames left by an earlier test would let
    // sprites be made before any pack is loaded.
    pw::SpriteFrameCache::getInstance().removeSpriteFrames();
    const std::string root = pw::FileUtils::getAssetRoot();
    // NOTE: the drawing code finds its files through PW_ASSET_ROOT itself.
    const char* saved = std::getenv("PW_ASSET_ROOT");
    // The value is copied into a string at once, because the setenv below may invalidate the
    // pointer that getenv returned.
    _savedRoot = saved != nullptr ? saved : "";
    setenv("PW_ASSET_ROOT", root.c_str(), 1);
    writePack(root, "Game-0", {"ButtonPlay1.png", "Background.png"});
    writePack(root, "SceneMore", {"SceneMore/Tab.png"});
  }
  void TearDown() override {
    pw::SpriteFrameCache::getInstance().removeSpriteFrames();
    pw::TextureCache::getInstance().removeAllTextures();
    // This also brings back the mode, which one test sets to 0; otherwise later tests would load
    // no packs.
    TirvoRes::resetState();
    setenv("PW_ASSET_ROOT", _savedRoot.c_str(), 1);
    // The base class comes last because it removes the folder and the asset root that this class
    // builds on.
    ServicesFixture::TearDown();
  }
  std::string _savedRoot;
};

TEST_F(TirvoResTest, PressedPictureOffsetsFollowTheAnchorCode) {
  auto picture = pw::Node::create();
  picture->setContentSize({100.0f, 50.0f});
  // A copy at 0.9 scale leaves a tenth free, here 10 by 5. Code 0 takes half of each and so
  // centres the copy; codes 1 to 8 go round the edge, taking none, half or all of the free space
  // on each axis. Codes outside that range, such as 9 and -1, give the same offset as 8.
  const std::pair<int, pw::Vec2> cases[] = {
      {0, {5.0f, 2.5f}},  {1, {5.0f, 5.0f}}, {2, {10.0f, 5.0f}}, {3, {10.0f, 2.5f}},
      {4, {10.0f, 0.0f}}, {5, {5.0f, 0.0f}}, {6, {0.0f, 0.0f}},  {7, {0.0f, 2.5f}},
      {8, {0.0f, 5.0f}},  {9, {0.0f, 5.0f}}, {-1, {0.0f, 5.0f}},
  };
  for (const auto& [code, offset] : cases) {
    const pw::Vec2 got = TirvoRes::getButtonPosition(picture, code);
    EXPECT_NEAR(got.x, offset.x, 1e-4f) << "code " << code;
    EXPECT_NEAR(got.y, offset.y, 1e-4f) << "code " << code;
  }
}

TEST_F(TirvoResTest, SpritesExistOnlyForFramesOfLoadedPacks) {
  // The pack already lies on disk, but its frames must not be found until it is loaded.
  EXPECT_FALSE(TirvoRes::createSprite("Background.png"));
  EXPECT_FALSE(TirvoRes::loadTexturePack("Missing-9"));
  ASSERT_TRUE(TirvoRes::loadTexturePack("Game-0"));
  auto sprite = TirvoRes::createSprite("Background.png");
  ASSERT_TRUE(sprite);
  EXPECT_EQ(sprite->getContentSize(), pw::Size(40.0f, 20.0f));
  EXPECT_FALSE(TirvoRes::createSprite("Nothing.png"));

  // initSprite gives a picture to a sprite that already exists, and the sprite takes on the size
  // of the frame.
  auto empty = pw::Sprite::create();
  EXPECT_TRUE(TirvoRes::initSprite(empty, "ButtonPlay1.png"));
  EXPECT_EQ(empty->getContentSize(), pw::Size(40.0f, 20.0f));
  EXPECT_FALSE(TirvoRes::initSprite(empty, "Nothing.png"));
}

TEST_F(TirvoResTest, UnloadingOnePackKeepsTheOthersFrames) {
  ASSERT_TRUE(TirvoRes::loadTexturePack("Game-0"));
  ASSERT_TRUE(TirvoRes::loadTexturePack("SceneMore"));
  EXPECT_TRUE(TirvoRes::createSprite("SceneMore/Tab.png"));
  // Both packs are loaded first, so this shows that only the named pack's frames leave the shared
  // cache.
  TirvoRes::unloadTexturePack("SceneMore");
  EXPECT_FALSE(TirvoRes::createSprite("SceneMore/Tab.png"));
  EXPECT_TRUE(TirvoRes::createSprite("Background.png"));
  EXPECT_TRUE(TirvoRes::createSprite("ButtonPlay1.png"));
}

TEST_F(TirvoResTest, OtherModesLoadNothing) {
  TirvoRes::mode = 0;
  // In mode 0 the call reports success but loads nothing, so true alone does not prove that the
  // frames are there.
  EXPECT_TRUE(TirvoRes::loadTexturePack("Game-0"));
  EXPECT_FALSE(TirvoRes::createSprite("Background.png"));
}

TEST_F(TirvoResTest, ButtonsShowASmallerGreyCopyWhilePressed) {
  ASSERT_TRUE(TirvoRes::loadTexturePack("Game-0"));
  int presses = 0;
  pw::Ref* sender = nullptr;
  // The second to last number is the anchor code for the pressed copy. The last one picks the
  // source: 0 for a frame name, 1 for the path of a picture file.
  auto button = TirvoRes::createButton(
      "ButtonPlay1.png",
      [&](pw::Ref* s) {
        ++presses;
        sender = s;
      },
      0, 0);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->getContentSize(), pw::Size(40.0f, 20.0f));
  pw::Node* normal = button->getNormalImage();
  pw::Node* pressed = button->getSelectedImage();
  ASSERT_NE(normal, nullptr);
  ASSERT_NE(pressed, nullptr);
  EXPECT_EQ(normal->getColor(), pw::Color3B::WHITE);
  EXPECT_FLOAT_EQ(normal->getScale(), 1.0f);
  EXPECT_EQ(pressed->getColor(), pw::Color3B(166, 166, 166));
  EXPECT_FLOAT_EQ(pressed->getScaleX(), 0.9f);
  EXPECT_FLOAT_EQ(pressed->getScaleY(), 0.9f);
  // Centred: the 36 x 18 picture leaves 2 and 1 on each side.
  EXPECT_NEAR(pressed->getBoundingBox().getMinX(), 2.0f, 1e-4f);
  EXPECT_NEAR(pressed->getBoundingBox().getMinY(), 1.0f, 1e-4f);
  // The right edge is the left gap of 2 plus the scaled width of 36.
  EXPECT_NEAR(pressed->getBoundingBox().getMaxX(), 38.0f, 1e-4f);
  EXPECT_EQ(button->getDisabledImage(), nullptr);
  button->activate();
  EXPECT_EQ(presses, 1);
  // The handler must receive the button itself, so that one handler can tell several buttons
  // apart.
  EXPECT_EQ(sender, button.get());

  // Code 6 has an offset of zero, so the smaller copy sits at the origin and not in the centre.
  auto corner = TirvoRes::createButton("ButtonPlay1.png", 6, 0);
  ASSERT_TRUE(corner);
  EXPECT_NEAR(corner->getSelectedImage()->getBoundingBox().getMinX(), 0.0f, 1e-4f);
  EXPECT_NEAR(corner->getSelectedImage()->getBoundingBox().getMinY(), 0.0f, 1e-4f);
}

TEST_F(TirvoResTest, DisabledPicturesAndInitialisedButtons) {
  ASSERT_TRUE(TirvoRes::loadTexturePack("Game-0"));
  auto withDisabled = TirvoRes::createButton("ButtonPlay1.png", "Background.png", nullptr, 0, 0);
  ASSERT_TRUE(withDisabled);
  ASSERT_NE(withDisabled->getDisabledImage(), nullptr);
  // The button hands out its pictures as plain nodes, so the cast is needed to get at the sprite
  // frame.
  auto* disabled = dynamic_cast<pw::Sprite*>(withDisabled->getDisabledImage());
  ASSERT_NE(disabled, nullptr);
  EXPECT_EQ(disabled->getSpriteFrame(),
            pw::SpriteFrameCache::getInstance().getSpriteFrameByName("Background.png"));

  // The button starts without pictures, and initButton has to supply all three. Unlike
  // createButton with one name, it also sets a disabled picture, made from the same frame as the
  // normal one.
  auto button = pw::MenuItemSprite::create(nullptr, nullptr);
  int presses = 0;
  ASSERT_TRUE(TirvoRes::initButton(
      button, "ButtonPlay1.png", [&](pw::Ref*) { ++presses; }, 0, 0));
  auto* third = dynamic_cast<pw::Sprite*>(button->getDisabledImage());
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->getSpriteFrame(),
            pw::SpriteFrameCache::getInstance().getSpriteFrameByName("ButtonPlay1.png"));
  EXPECT_EQ(button->getSelectedImage()->getColor(), pw::Color3B(166, 166, 166));
  button->activate();
  EXPECT_EQ(presses, 1);
  // A missing frame is reported as false, even for a button that has already been set up.
  EXPECT_FALSE(TirvoRes::initButton(button, "Nothing.png", TirvoRes::Handler{}, 0, 0));
}

TEST_F(TirvoResTest, FileButtonsReadPicturesFromTheirPath) {
  // This picture belongs to no pack, so it can only be found through its path.
  const std::string path = pw::FileUtils::getWritablePath() + "unit5_ads.png";
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 30, 10, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(surface, nullptr);
  ASSERT_TRUE(pw::saveSurfacePng(surface, path));
  SDL_FreeSurface(surface);
  auto button = TirvoRes::createButton(path.c_str(), 8, 1);
  ASSERT_TRUE(button);
  EXPECT_EQ(button->getContentSize(), pw::Size(30.0f, 10.0f));
  // Code 8 shifts the copy up by the full free tenth: 10 high at 0.9 scale leaves 1.
  EXPECT_NEAR(button->getSelectedImage()->getPosition().y, 1.0f, 1e-4f);
  EXPECT_FALSE(TirvoRes::createButton((path + ".missing").c_str(), 0, 1));
}

TEST_F(TirvoResTest, ParticlesDrawFromTheFramesAtlas) {
  ASSERT_TRUE(TirvoRes::loadTexturePack("Game-0"));
  auto flower = pw::ParticleFlower::create();
  ASSERT_TRUE(flower);
  TirvoRes::setParticleTexture(flower, 0, "Nothing.png");
  // A missing frame leaves the particle system without a texture.
  EXPECT_EQ(flower->getTexture(), nullptr);
  TirvoRes::setParticleTexture(flower, 1, "Background.png");
  // The texture set is the whole atlas that the frame lies in, so the frame's part must come from
  // the texture coordinates, which the last test checks.
  EXPECT_EQ(flower->getTexture(),
            pw::SpriteFrameCache::getInstance().getSpriteFrameByName("Background.png")->getTexture());
}

// Keeps the quads drawn, with their texture coordinates.
class QuadRecorder final : public pw::Renderer {
 public:
  void drawQuad(const pw::Texture* texture, const pw::Vertex (&quad)[4], pw::BlendMode /*blend*/) override {
    textures.push_back(texture);
    for (const pw::Vertex& v : quad) {
      uvs.push_back(v.uv);
    }
  }
  // Triangles and clips are dropped. Particles drawn as triangles would leave uvs empty and trip
  // the check that something was drawn.
  void drawTriangles(const pw::Texture*, std::span<const pw::Vertex>, std::span<const uint16_t>,
                     pw::BlendMode) override {}
  void pushClip(const pw::Rect&) override {}
  void popClip() override {}
  std::vector<const pw::Texture*> textures;
  std::vector<pw::Vec2> uvs;
};

// "Background.png" is the lower half of a 40 x 40 atlas (rows 20 to 40): every
// particle must show that frame only, never the whole atlas.
TEST_F(TirvoResTest, ParticlesShowOnlyTheFramesPartOfTheAtlas) {
  ASSERT_TRUE(TirvoRes::loadTexturePack("Game-0"));
  auto flower = pw::ParticleFlower::create();
  ASSERT_TRUE(flower);
  TirvoRes::setParticleTexture(flower, 1, "Background.png");
  // Half a second of updates gives the system time to emit particles before it is drawn.
  for (int i = 0; i < 30; ++i) {
    flower->update(1.0f / 60.0f);
  }
  QuadRecorder recorder;
  flower->draw(recorder, pw::AffineTransform::IDENTITY);
  // Without this check, the loops below would pass with nothing to look at.
  ASSERT_FALSE(recorder.uvs.empty()) << "no particle was drawn";
  const pw::Texture* atlas =
      pw::SpriteFrameCache::getInstance().getSpriteFrameByName("Background.png")->getTexture();
  for (const pw::Texture* texture : recorder.textures) {
    EXPECT_EQ(texture, atlas);
  }
  // The limits start at the wrong ends on purpose, so the first coordinates read pull them to real
  // values.
  float lowV = 1.0f;
  float highV = 0.0f;
  for (const pw::Vec2& uv : recorder.uvs) {
    EXPECT_GE(uv.x, -1e-6f);
    EXPECT_LE(uv.x, 1.0f + 1e-6f);
    lowV = std::min(lowV, uv.y);
    highV = std::max(highV, uv.y);
  }
  // Rows 20 to 40 of 40 are 0.5 to 1.0 in texture coordinates. If the whole atlas were shown, the
  // lowest value would be 0.
  EXPECT_NEAR(lowV, 0.5f, 1e-6f);
  EXPECT_NEAR(highV, 1.0f, 1e-6f);
}

}  // namespace
