#include "engine/render/rotation_cache.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/atlas_fixture.hpp"
#include "engine/render/frame_fixture.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/render/texture.hpp"

namespace {

using pw::Color4B;
using pw::Vertex;

constexpr int kWidth = 320;
constexpr int kHeight = 240;

struct Turned {
  float x, y, w, h, degrees;
  Color4B color;
  pw::BlendMode blend;
  bool mirrored;
  pw::Rect clip;  // drawn inside this clip (design units) unless it is empty
};

bool isClipped(const Turned& t) { return t.clip.size.width > 0 && t.clip.size.height > 0; }

// A w x h picture turned by degrees about (x, y) (design units, y up), showing the whole texture.
void turnedQuad(Vertex (&q)[4], const Turned& t) {
  const float r = t.degrees * static_cast<float>(M_PI) / 180.0f;
  const float c = std::cos(r), s = std::sin(r);
  const float corners[4][2] = {
      {-t.w / 2, -t.h / 2}, {t.w / 2, -t.h / 2}, {-t.w / 2, t.h / 2}, {t.w / 2, t.h / 2}};
  const pw::Vec2 uv[4] = {{0, t.mirrored ? 0.0f : 1.0f},
                          {1, t.mirrored ? 0.0f : 1.0f},
                          {0, t.mirrored ? 1.0f : 0.0f},
                          {1, t.mirrored ? 1.0f : 0.0f}};
  for (int i = 0; i < 4; ++i) {
    // Clockwise on screen for a positive angle, as nodes turn.
    q[i] = {{t.x + corners[i][0] * c + corners[i][1] * s, t.y - corners[i][0] * s + corners[i][1] * c},
            uv[i],
            t.color};
  }
}

// Which of the turns a frame draws, and how.
enum class Drawn { AsAsked, AllUncut, OnlyUnclipped };

// Draws the frame and returns its kWidth x kHeight pixels. A target larger than the frame shows the same
// frame with room around it (the view moved so the frame's pixels are the same ones, `pad` pixels in), so a
// turn reaching over the frame's edge is drawn whole there.
std::vector<Uint32> frameOf(pw::OffscreenTarget& target, pw::Texture& background, pw::Texture& picture,
                            const std::vector<Turned>& turns, Drawn drawn = Drawn::AsAsked) {
  pw::SdlRenderer& renderer = target.getRenderer();
  const int pad = (target.getWidth() - kWidth) / 2;
  const auto room = static_cast<float>(pad);
  renderer.setView(pw::Rect{-room, -room, kWidth + 2 * room, kHeight + 2 * room}, target.getWidth(),
                   target.getHeight());
  renderer.beginFrame(Color4B{0, 0, 0, 255});
  Vertex q[4];
  turnedQuad(q, Turned{kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight, 0, Color4B{255, 255, 255, 255},
                       pw::BlendMode::Alpha, false});
  renderer.drawQuad(&background, q, pw::BlendMode::Alpha);
  for (const Turned& t : turns) {
    if (drawn == Drawn::OnlyUnclipped && isClipped(t)) {
      continue;
    }
    const bool clip = drawn == Drawn::AsAsked && isClipped(t);
    if (clip) {
      renderer.pushClip(t.clip);
    }
    turnedQuad(q, t);
    renderer.drawQuad(&picture, q, t.blend);
    if (clip) {
      renderer.popClip();
    }
  }
  renderer.endFrame();
  target.flush();
  const SDL_Surface* s = target.getSurface();
  std::vector<Uint32> pixels(static_cast<size_t>(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y) {
    std::memcpy(pixels.data() + static_cast<size_t>(y) * kWidth,
                static_cast<const Uint8*>(s->pixels) + (y + pad) * s->pitch + pad * 4, kWidth * 4);
  }
  return pixels;
}

// Reports the first few pixels that differ; returns how many do.
int countDiffering(const std::vector<Uint32>& drawn, const std::vector<Uint32>& expected) {
  int differing = 0;
  for (size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i] != expected[i] && differing++ < 5) {
      ADD_FAILURE() << "pixel " << i % kWidth << "," << i / kWidth << std::hex << ": 0x" << drawn[i]
                    << " instead of 0x" << expected[i];
    }
  }
  return differing;
}

// Angles that stay over frames come from the cache from the second frame on
// and must give the very pixels SDL's own turning gives.
TEST(RotationCache, CachedTurnsGiveTheSamePixelsAsTurningEveryFrame) {
  pw::OffscreenTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.isValid());
  pw::RefPtr<pw::Texture> background =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(kWidth, kHeight, 0, 3));
  pw::RefPtr<pw::Texture> picture =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(61, 40, 6, 9));
  ASSERT_TRUE(background && picture);
  const std::vector<Turned> turns = {
      {60.3f, 70.7f, 61, 40, 15, Color4B{255, 255, 255, 255}, pw::BlendMode::Alpha, false},
      {150.5f, 60.25f, 61, 40, 30, Color4B{255, 255, 255, 140}, pw::BlendMode::Alpha, false},
      {240.0f, 80.0f, 61, 40, 45.5f, Color4B{200, 120, 255, 255}, pw::BlendMode::Alpha, false},
      {70.9f, 170.1f, 61, 40, 137, Color4B{255, 255, 255, 255}, pw::BlendMode::Additive, false},
      {160.2f, 180.6f, 61, 40, -73, Color4B{255, 255, 255, 200}, pw::BlendMode::Alpha, true},
      {250.0f, 170.0f, 61, 40, 200.25f, Color4B{255, 255, 255, 255}, pw::BlendMode::Alpha, false},
  };
  target.getRenderer().setTurnCaching(false);
  const std::vector<Uint32> turnedEachTime = frameOf(target, *background, *picture, turns);
  target.getRenderer().setTurnCaching(true);
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const std::vector<Uint32> drawn = frameOf(target, *background, *picture, turns);
    if (frame == 2) {
      EXPECT_EQ(target.getRenderer().getStats().cachedTurns, static_cast<int>(turns.size()));
      pw::test::keepFrame(target, "rotation-cache");
    }
    EXPECT_EQ(countDiffering(drawn, turnedEachTime), 0);
  }
}

// A turn cut by a clip (a scroll view's edge) or by the frame's edge is kept
// too: from its second frame on it shows exactly what the whole turn shows
// inside the cut, however it is turned, scaled, faded, tinted or mirrored.
TEST(RotationCache, CutTurnsFromTheCacheShowTheWholeTurnCut) {
  constexpr int kPad = 64;
  pw::OffscreenTarget target(kWidth, kHeight);
  pw::OffscreenTarget roomy(kWidth + 2 * kPad, kHeight + 2 * kPad);
  ASSERT_TRUE(target.isValid() && roomy.isValid());
  pw::RefPtr<pw::Texture> background =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(kWidth, kHeight, 0, 3));
  pw::RefPtr<pw::Texture> picture =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(61, 40, 6, 9));
  ASSERT_TRUE(background && picture);
  const Color4B white{255, 255, 255, 255};
  const std::vector<Turned> turns = {
      // cut on its left by a clip
      {60.3f, 70.7f, 61, 40, 15, white, pw::BlendMode::Alpha, false, pw::Rect{40, 40, 60, 80}},
      // a band through its middle, faded
      {160.5f, 60.25f, 61, 40, 30, Color4B{255, 255, 255, 140}, pw::BlendMode::Alpha, false,
       pw::Rect{120, 45, 90, 30}},
      // mirrored, its right side cut
      {250.2f, 80.6f, 61, 40, -73, Color4B{255, 255, 255, 200}, pw::BlendMode::Alpha, true,
       pw::Rect{200, 40, 45, 80}},
      // a scaled quarter turn, cut above and below
      {100.0f, 180.0f, 91.5f, 60, 90, white, pw::BlendMode::Alpha, false, pw::Rect{60, 160, 80, 40}},
      // tinted, cut on every side
      {200.4f, 190.3f, 61, 40, 45.5f, Color4B{200, 120, 255, 255}, pw::BlendMode::Alpha, false,
       pw::Rect{172, 168, 56, 44}},
      // cut by the frame's left and bottom edges
      {10.0f, 10.0f, 61, 40, 60, white, pw::BlendMode::Alpha, false},
      // added light, cut by the frame's right edge
      {kWidth - 6.3f, 120.1f, 61, 40, 137, white, pw::BlendMode::Additive, false},
  };
  // The whole turns, then cut: inside each clip the frame with every turn drawn uncut, elsewhere the
  // frame without the clipped ones; the frame's own edges cut the roomy frame's turns.
  roomy.getRenderer().setTurnCaching(false);
  std::vector<Uint32> expected = frameOf(roomy, *background, *picture, turns, Drawn::OnlyUnclipped);
  const std::vector<Uint32> uncut = frameOf(roomy, *background, *picture, turns, Drawn::AllUncut);
  for (const Turned& t : turns) {
    if (!isClipped(t)) {
      continue;
    }
    const int left = static_cast<int>(t.clip.getMinX());
    const int right = static_cast<int>(t.clip.getMaxX());
    const int top = kHeight - static_cast<int>(t.clip.getMaxY());
    const int bottom = kHeight - static_cast<int>(t.clip.getMinY());
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) {
        const size_t i = static_cast<size_t>(y) * kWidth + static_cast<size_t>(x);
        expected[i] = uncut[i];
      }
    }
  }
  ASSERT_FALSE(expected == uncut) << "the clips must cut something";
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const std::vector<Uint32> drawn = frameOf(target, *background, *picture, turns);
    // A turn first seen is drawn by SDL, which samples a cut turn a little differently.
    EXPECT_EQ(target.getRenderer().getStats().cachedTurns, frame == 0 ? 0 : static_cast<int>(turns.size()))
        << "seen in two frames: kept";
    if (frame > 0) {
      EXPECT_EQ(countDiffering(drawn, expected), 0);
    }
    if (frame == 2) {
      pw::test::keepFrame(target, "rotation-cache-cut");
    }
  }
}

TEST(RotationCache, KeepsOnlyTurnsSeenTwiceAndStaysWithinItsBudget) {
  pw::OffscreenTarget target(64, 64);
  SDL_Renderer* renderer = target.getRenderer().getSdlRenderer();
  pw::RefPtr<pw::Texture> picture =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(40, 40, 0, 1));
  SDL_Texture* device = picture->getDeviceTexture(renderer);
  ASSERT_NE(device, nullptr);
  // Up to about 63 x 63 pixels a turned picture, 16 KB: room for six or more.
  pw::RotationCache cache(renderer, 100'000);
  const SDL_Rect src{0, 0, 40, 40};
  const SDL_FRect dst{10.5f, 10.25f, 40, 40};
  cache.beginFrame();
  EXPECT_FALSE(cache.draw(device, picture->getPixelsId(), src, dst, 10, SDL_FLIP_NONE)) << "first sight";
  EXPECT_FALSE(cache.draw(device, picture->getPixelsId(), src, dst, 10, SDL_FLIP_NONE)) << "same frame";
  cache.beginFrame();
  EXPECT_TRUE(cache.draw(device, picture->getPixelsId(), src, dst, 10, SDL_FLIP_NONE)) << "seen before: kept";
  EXPECT_EQ(cache.getCount(), 1u);
  EXPECT_FALSE(cache.draw(device, picture->getPixelsId() + 1, src, dst, 10, SDL_FLIP_NONE)) << "new pixels";
  // Many lasting angles: the oldest go, the bytes stay within the budget.
  for (int angle = 20; angle < 100; angle += 10) {
    cache.beginFrame();
    (void)cache.draw(device, picture->getPixelsId(), src, dst, angle, SDL_FLIP_NONE);
    cache.beginFrame();
    EXPECT_TRUE(cache.draw(device, picture->getPixelsId(), src, dst, angle, SDL_FLIP_NONE));
    cache.beginFrame();
    EXPECT_TRUE(cache.draw(device, picture->getPixelsId(), src, dst, 10, SDL_FLIP_NONE))
        << "the one used every frame stays";
    EXPECT_LE(cache.getBytes(), 100'000u);
  }
  EXPECT_LT(cache.getCount(), 9u) << "nine angles were kept in turn; the oldest went";
}

// A wiggle on a loop passes the same few angles again and again, never two
// frames running: none of them is worth turning and keeping.
TEST(RotationCache, AnAngleThatComesBackButNeverLastsIsNotKept) {
  pw::OffscreenTarget target(64, 64);
  SDL_Renderer* renderer = target.getRenderer().getSdlRenderer();
  pw::RefPtr<pw::Texture> picture =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(40, 40, 0, 1));
  SDL_Texture* device = picture->getDeviceTexture(renderer);
  ASSERT_NE(device, nullptr);
  pw::RotationCache cache(renderer);
  const SDL_Rect src{0, 0, 40, 40};
  const SDL_FRect dst{10.0f, 10.0f, 40, 40};
  const double swing[] = {-15, -17.5, -20, -17.5};
  for (int frame = 0; frame < 40; ++frame) {
    cache.beginFrame();
    EXPECT_FALSE(cache.draw(device, picture->getPixelsId(), src, dst, swing[frame % 4], SDL_FLIP_NONE))
        << "frame " << frame;
  }
  EXPECT_EQ(cache.getCount(), 0u);
  // Once the swing stops, the angle it rests at is kept from its second frame.
  cache.beginFrame();
  EXPECT_FALSE(cache.draw(device, picture->getPixelsId(), src, dst, -15, SDL_FLIP_NONE));
  cache.beginFrame();
  EXPECT_TRUE(cache.draw(device, picture->getPixelsId(), src, dst, -15, SDL_FLIP_NONE));
  EXPECT_EQ(cache.getCount(), 1u);
}

// Upright pictures shown at another size: a picture scaled once to that size
// and copied straight. The frame drawn whole looks just as SDL's own scaled
// copy of each, and drawn again cut into many small rectangles (as the
// redraw of what changed does) it is the same to the pixel.
TEST(RotationCache, ScaledCopiesLookAsSdlScalesThemAndCutExactly) {
  pw::OffscreenTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.isValid());
  pw::SdlRenderer& renderer = target.getRenderer();
  SDL_Renderer* sdl = renderer.getSdlRenderer();
  pw::RefPtr<pw::Texture> background =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(kWidth, kHeight, 0, 3));
  pw::RefPtr<pw::Texture> picture =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(61, 40, 2, 9));
  ASSERT_TRUE(background && picture);
  struct Scaled {
    pw::Rect at;  // design units, y up
    Color4B color;
    pw::BlendMode blend;
  };
  const Color4B white{255, 255, 255, 255};
  const std::vector<Scaled> pictures = {
      {pw::Rect{30.4f, 20.2f, 83.7f, 55.1f}, white, pw::BlendMode::Alpha},                // grown
      {pw::Rect{150.6f, 30.3f, 36.6f, 24.4f}, white, pw::BlendMode::Alpha},               // shrunk
      {pw::Rect{200, 100, 110, 30}, Color4B{200, 120, 255, 255}, pw::BlendMode::Alpha},   // stretched, tinted
      {pw::Rect{40, 130, 79.3f, 52}, Color4B{255, 255, 255, 140}, pw::BlendMode::Alpha},  // faded
      {pw::Rect{150, 140, 70, 70}, white, pw::BlendMode::Additive},                       // added light
      {pw::Rect{-20.5f, 200, 80, 50}, white, pw::BlendMode::Alpha},  // over the frame's left and top edges
  };
  const auto quadOf = [](Vertex(&q)[4], const pw::Rect& r, const Color4B& color) {
    q[0] = {{r.getMinX(), r.getMinY()}, {0, 1}, color};
    q[1] = {{r.getMaxX(), r.getMinY()}, {1, 1}, color};
    q[2] = {{r.getMinX(), r.getMaxY()}, {0, 0}, color};
    q[3] = {{r.getMaxX(), r.getMaxY()}, {1, 0}, color};
  };
  const auto drawAll = [&] {
    Vertex q[4];
    quadOf(q, pw::Rect{0, 0, kWidth, kHeight}, white);
    renderer.drawQuad(background.get(), q, pw::BlendMode::Alpha);
    for (const Scaled& p : pictures) {
      quadOf(q, p.at, p.color);
      renderer.drawQuad(picture.get(), q, p.blend);
    }
  };
  const auto pixelsOf = [&] {
    target.flush();
    const SDL_Surface* surface = target.getSurface();
    std::vector<Uint32> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      std::memcpy(pixels.data() + static_cast<size_t>(y) * kWidth,
                  static_cast<const Uint8*>(surface->pixels) + y * surface->pitch, kWidth * 4);
    }
    return pixels;
  };

  // SDL's own scaled copies, uncut, on the same background.
  renderer.beginFrame(Color4B{0, 0, 0, 255});
  Vertex q[4];
  quadOf(q, pw::Rect{0, 0, kWidth, kHeight}, white);
  renderer.drawQuad(background.get(), q, pw::BlendMode::Alpha);
  renderer.endFrame();
  SDL_Texture* device = picture->getDeviceTexture(sdl);
  ASSERT_NE(device, nullptr);
  for (const Scaled& p : pictures) {
    const SDL_Rect dst{
        static_cast<int>(std::lround(p.at.getMinX())),
        static_cast<int>(std::lround(kHeight - p.at.getMaxY())),
        static_cast<int>(std::lround(p.at.getMaxX()) - std::lround(p.at.getMinX())),
        static_cast<int>(std::lround(kHeight - p.at.getMinY()) - std::lround(kHeight - p.at.getMaxY()))};
    SDL_SetTextureColorMod(device, p.color.r, p.color.g, p.color.b);
    SDL_SetTextureAlphaMod(device, p.color.a);
    SDL_SetTextureBlendMode(device,
                            p.blend == pw::BlendMode::Additive ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
    SDL_RenderCopy(sdl, device, nullptr, &dst);
  }
  const std::vector<Uint32> sdlsOwn = pixelsOf();

  renderer.beginFrame(Color4B{0, 0, 0, 255});
  drawAll();
  renderer.endFrame();
  const std::vector<Uint32> whole = pixelsOf();
  EXPECT_EQ(renderer.getStats().scaledCopies, static_cast<int>(pictures.size()));
  pw::test::keepFrame(target, "scaled-copies");
  EXPECT_EQ(countDiffering(whole, sdlsOwn), 0) << "looks as SDL's own scaled copy";

  // Cut into 23 x 17 pixel rectangles, each drawn with the whole frame's drawing.
  bool first = true;
  for (int y = 0; y < kHeight; y += 17) {
    for (int x = 0; x < kWidth; x += 23) {
      const SDL_Rect region{x, y, std::min(23, kWidth - x), std::min(17, kHeight - y)};
      if (first) {
        renderer.beginFrame(Color4B{0, 0, 0, 255}, region);
        first = false;
      } else {
        renderer.beginRegion(region);
      }
      drawAll();
    }
  }
  renderer.endFrame();
  EXPECT_EQ(countDiffering(pixelsOf(), whole), 0) << "cut into rectangles";
}

// SDL turns a picture whole into a picture of its own and copies that
// straight, and fills slanted triangles pixel by pixel: a turned picture
// drawn again cut into many small rectangles (as the redraw of what changed
// does) shows just what it shows drawn whole, however it is turned, scaled,
// mirrored, faded, tinted or blended, inside the frame or over its edges.
TEST(RotationCache, SdlsOwnTurnsCutIntoRectanglesShowTheWholeTurn) {
  pw::OffscreenTarget target(kWidth, kHeight);
  ASSERT_TRUE(target.isValid());
  pw::SdlRenderer& renderer = target.getRenderer();
  renderer.setTurnCaching(false);
  pw::RefPtr<pw::Texture> background =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(kWidth, kHeight, 0, 3));
  pw::RefPtr<pw::Texture> picture =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(61, 40, 2, 9));
  ASSERT_TRUE(background && picture);
  const Color4B white{255, 255, 255, 255};
  const Turned cases[] = {
      {60.3f, 70.7f, 61, 40, 15, white, pw::BlendMode::Alpha, false},
      {160.5f, 60.25f, 85.4f, 56, 30, white, pw::BlendMode::Alpha, false},      // grown: triangles
      {250.2f, 170.6f, 36.6f, 24, -41.5f, white, pw::BlendMode::Alpha, false},  // shrunk
      {100.7f, 150.1f, 61, 40, -73, Color4B{255, 255, 255, 140}, pw::BlendMode::Alpha, true},
      {200.4f, 120.3f, 61, 40, 137, Color4B{200, 120, 255, 255}, pw::BlendMode::Alpha, false},
      {140.0f, 100.0f, 73.2f, 48, 200.25f, white, pw::BlendMode::Additive, false},
      {80.0f, 170.0f, 61, 40, 90, white, pw::BlendMode::Alpha, false},      // a quarter turn
      {200.0f, 60.0f, 91.5f, 60, 270, white, pw::BlendMode::Alpha, false},  // a scaled quarter turn
      {10.0f, 10.0f, 61, 40, 60, white, pw::BlendMode::Alpha, false},       // over the left and bottom edges
      {kWidth - 6.3f, kHeight - 5.1f, 80, 52, 123, white, pw::BlendMode::Alpha,
       true},  // over the right and top
  };
  const auto pixelsOf = [&] {
    target.flush();
    const SDL_Surface* surface = target.getSurface();
    std::vector<Uint32> pixels(static_cast<size_t>(kWidth) * kHeight);
    for (int y = 0; y < kHeight; ++y) {
      std::memcpy(pixels.data() + static_cast<size_t>(y) * kWidth,
                  static_cast<const Uint8*>(surface->pixels) + y * surface->pitch, kWidth * 4);
    }
    return pixels;
  };
  for (const Turned& t : cases) {
    SCOPED_TRACE(testing::Message() << t.degrees << " degrees at " << t.x << ", " << t.y);
    const auto drawAll = [&] {
      Vertex q[4];
      turnedQuad(
          q, Turned{kWidth / 2.0f, kHeight / 2.0f, kWidth, kHeight, 0, white, pw::BlendMode::Alpha, false});
      renderer.drawQuad(background.get(), q, pw::BlendMode::Alpha);
      turnedQuad(q, t);
      renderer.drawQuad(picture.get(), q, t.blend);
    };
    renderer.beginFrame(Color4B{0, 0, 0, 255});
    drawAll();
    renderer.endFrame();
    const std::vector<Uint32> whole = pixelsOf();
    bool first = true;
    for (int y = 0; y < kHeight; y += 17) {
      for (int x = 0; x < kWidth; x += 23) {
        const SDL_Rect region{x, y, std::min(23, kWidth - x), std::min(17, kHeight - y)};
        if (first) {
          renderer.beginFrame(Color4B{0, 0, 0, 255}, region);
          first = false;
        } else {
          renderer.beginRegion(region);
        }
        drawAll();
      }
    }
    renderer.endFrame();
    EXPECT_EQ(countDiffering(pixelsOf(), whole), 0);
  }
}

// A scaled picture is kept while frames draw it (a dragged or resting one
// costs one scaling); a pulse scales its picture again into the same slot at
// each size, which grows to the largest and then allocates nothing; a slot
// is let go some two seconds after its last use; one too large for the
// budget is refused.
TEST(RotationCache, ScaledPicturesAreKeptWhileInUseInOneSlotEach) {
  pw::OffscreenTarget target(64, 64);
  SDL_Renderer* renderer = target.getRenderer().getSdlRenderer();
  pw::RefPtr<pw::Texture> picture =
      pw::Texture::createWithSurface(pw::test::makePatternPicture(40, 40, 0, 1));
  SDL_Texture* device = picture->getDeviceTexture(renderer);
  ASSERT_NE(device, nullptr);
  pw::RotationCache cache(renderer, 160'000);  // scaled pictures of up to 10000 pixels
  const SDL_Rect src{0, 0, 40, 40};
  for (int frame = 0; frame < 5; ++frame) {
    cache.beginFrame();
    EXPECT_TRUE(cache.drawScaled(device, picture->getPixelsId(), src, SDL_Rect{3, 4, 50, 30})) << frame;
    EXPECT_EQ(cache.getStats().scaledMade, frame == 0 ? 1 : 0) << frame;
    EXPECT_EQ(cache.getCount(), 1u);
    EXPECT_EQ(cache.getBytes(), 50u * 30 * 4);
  }
  // Pulsing between 44 x 26 and 56 x 32: one slot, as large as the largest.
  for (int frame = 0; frame < 24; ++frame) {
    cache.beginFrame();
    const int grow = frame % 12 < 6 ? frame % 6 : 6 - frame % 6;
    EXPECT_TRUE(
        cache.drawScaled(device, picture->getPixelsId(), src, SDL_Rect{3, 4, 44 + 2 * grow, 26 + grow}));
    EXPECT_EQ(cache.getCount(), 1u) << frame;
  }
  EXPECT_EQ(cache.getBytes(), 56u * 32 * 4);
  for (int frame = 0; frame < 100; ++frame) {
    cache.beginFrame();
  }
  EXPECT_EQ(cache.getCount(), 1u) << "kept a while after its last use";
  for (int frame = 0; frame < 30; ++frame) {
    cache.beginFrame();
  }
  EXPECT_EQ(cache.getCount(), 0u);
  EXPECT_EQ(cache.getBytes(), 0u);
  EXPECT_FALSE(cache.drawScaled(device, picture->getPixelsId(), src, SDL_Rect{0, 0, 101, 100}))
      << "too large";
  EXPECT_EQ(cache.getCount(), 0u);
}

}  // namespace
