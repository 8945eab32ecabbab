#include "engine/render/sdl_renderer.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/render/atlas_fixture.hpp"
#include "engine/render/offscreen_target.hpp"
#include "engine/render/texture.hpp"

namespace {

using pw::Color4B;
using pw::SdlRenderer;
using pw::Vertex;

// A quad covering the design rectangle (x, y, w, h) with the whole texture, upright.
void quadFor(Vertex (&q)[4], float x, float y, float w, float h, Color4B color) {
  q[0] = {{x, y}, {0, 1}, color};
  q[1] = {{x + w, y}, {1, 1}, color};
  q[2] = {{x, y + h}, {0, 0}, color};
  q[3] = {{x + w, y + h}, {1, 0}, color};
}

bool samePixel(Color4B a, Color4B b, int tolerance = 0) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance && std::abs(a.a - b.a) <= tolerance;
}

// The texel a frame pixel must show when the texture is mapped onto the box by
// the given corner UVs (bilinear in the box, which is affine for these maps).
Color4B expectedTexel(SDL_Surface* picture, const pw::Vec2 (&uv)[4], float s, float t) {
  const float u = uv[0].x + s * (uv[1].x - uv[0].x) + t * (uv[2].x - uv[0].x);
  const float v = uv[0].y + s * (uv[1].y - uv[0].y) + t * (uv[2].y - uv[0].y);
  const int tx = std::clamp(static_cast<int>(u * static_cast<float>(picture->w)), 0, picture->w - 1);
  const int ty = std::clamp(static_cast<int>(v * static_cast<float>(picture->h)), 0, picture->h - 1);
  Uint32 p = 0;
  SDL_memcpy(&p, static_cast<const Uint8*>(picture->pixels) + ty * picture->pitch + tx * 4, 4);
  if ((p >> 24) == 0) {
    return Color4B{0, 0, 0, 255};
  }
  return Color4B{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p), 255};
}

class QuadTexels : public testing::TestWithParam<std::pair<int, int>> {};

TEST_P(QuadTexels, UprightMirroredAndTurnedQuadsShowTheRightTexels) {
  const auto [pictureW, pictureH] = GetParam();
  const float fw = static_cast<float>(pictureW), fh = static_cast<float>(pictureH);
  SDL_Surface* picture = pw::test::makePatternPicture(pictureW, pictureH, 0, 5);
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(picture);
  ASSERT_TRUE(texture);
  picture = texture->getSurface();
  struct Case {
    const char* name;
    pw::Vec2 uv[4];
    float w, h;
    SdlRenderer::QuadPath path;
  };
  // The software renderer's own triangle code misplaces a turned rectangle, so
  // turned quads are checked on the copy path, the one used there.
  const Case cases[] = {
      {"upright copy", {{0, 1}, {1, 1}, {0, 0}, {1, 0}}, fw, fh, SdlRenderer::QuadPath::Copy},
      {"mirrored copy", {{1, 1}, {0, 1}, {1, 0}, {0, 0}}, fw, fh, SdlRenderer::QuadPath::Copy},
      {"turned copy", {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, fh, fw, SdlRenderer::QuadPath::Copy},
      {"turned back copy", {{1, 1}, {1, 0}, {0, 1}, {0, 0}}, fh, fw, SdlRenderer::QuadPath::Copy},
      {"upright triangles", {{0, 1}, {1, 1}, {0, 0}, {1, 0}}, fw, fh, SdlRenderer::QuadPath::Geometry},
      {"mirrored triangles", {{1, 1}, {0, 1}, {1, 0}, {0, 0}}, fw, fh, SdlRenderer::QuadPath::Geometry},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pw::OffscreenTarget target(64, 64);
    ASSERT_TRUE(target.isValid());
    target.getRenderer().setQuadPath(c.path);
    Vertex q[4];
    quadFor(q, 10, 12, c.w, c.h, Color4B::WHITE);
    for (int i = 0; i < 4; ++i) {
      q[i].uv = c.uv[i];
    }
    target.getRenderer().beginFrame(Color4B{0, 0, 0, 255});
    target.getRenderer().drawQuad(texture.get(), q, pw::BlendMode::Alpha);
    target.flush();
    EXPECT_EQ(target.getRenderer().getStats().copies, c.path == SdlRenderer::QuadPath::Copy ? 1 : 0);
    int differing = 0;
    for (int py = 0; py < 64; ++py) {
      for (int px = 0; px < 64; ++px) {
        const float x = static_cast<float>(px) + 0.5f;
        const float y = 64.0f - (static_cast<float>(py) + 0.5f);
        const float s = (x - 10) / c.w;
        const float t = (y - 12) / c.h;
        const bool inside = s > 0 && s < 1 && t > 0 && t < 1;
        const Color4B expected = inside ? expectedTexel(picture, c.uv, s, t) : Color4B{0, 0, 0, 255};
        if (!samePixel(target.readPixel(px, py), expected, 2)) {
          ++differing;
        }
      }
    }
    EXPECT_EQ(differing, 0);
    if (differing) {
      (void)target.savePng(std::string("/tmp/quad-") + c.name + ".png");
    }
  }
}

INSTANTIATE_TEST_SUITE_P(EvenAndOddSizes, QuadTexels,
                         testing::Values(std::pair{40, 30}, std::pair{27, 17}, std::pair{16, 33}));

TEST(SdlRenderer, UprightCopiesAreExactAndBlendAsAsked) {
  SDL_Surface* picture = pw::test::makePatternPicture(16, 16, 0, 9);
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(picture);
  pw::OffscreenTarget target(32, 32);
  auto& renderer = target.getRenderer();
  renderer.beginFrame(Color4B{40, 50, 60, 255});
  Vertex q[4];
  quadFor(q, 0, 16, 16, 16, Color4B::WHITE);  // top-left corner of the frame
  renderer.drawQuad(texture.get(), q, pw::BlendMode::Alpha);
  quadFor(q, 16, 0, 16, 16, Color4B{100, 100, 100, 255});  // untextured, added twice
  renderer.drawQuad(nullptr, q, pw::BlendMode::Additive);
  renderer.drawQuad(nullptr, q, pw::BlendMode::Additive);
  target.flush();
  const SDL_Surface* s = texture->getSurface();
  for (int y = 0; y < 14; ++y) {  // the pattern leaves the last two rows and columns clear
    for (int x = 0; x < 14; ++x) {
      Uint32 p = 0;
      SDL_memcpy(&p, static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4, 4);
      const Color4B expected{static_cast<Uint8>(p >> 16), static_cast<Uint8>(p >> 8), static_cast<Uint8>(p),
                             255};
      ASSERT_TRUE(samePixel(target.readPixel(x, y), expected)) << x << "," << y;
    }
  }
  EXPECT_TRUE(samePixel(target.readPixel(20, 20), Color4B{240, 250, 255, 255}, 1));
  EXPECT_TRUE(samePixel(target.readPixel(20, 4), Color4B{40, 50, 60, 255}));
}

TEST(SdlRenderer, ClipsNestAndTheViewIsLetterboxed) {
  pw::OffscreenTarget target(200, 200);
  auto& renderer = target.getRenderer();
  renderer.setView(pw::Rect{0, 0, 100, 50}, 200, 200);  // scale 2, bands of 50 px above and below
  EXPECT_EQ(renderer.getViewScale(), 2.0f);
  EXPECT_EQ(renderer.convertToDesign(0, 150), (pw::Vec2{0, 0}));
  renderer.beginFrame(Color4B{0, 0, 255, 255});
  Vertex q[4];
  quadFor(q, -50, -50, 300, 300, Color4B{255, 0, 0, 255});
  renderer.pushClip(pw::Rect{10, 10, 30, 20});
  renderer.pushClip(pw::Rect{20, 0, 100, 100});  // intersects to x 20..40, y 10..30
  renderer.drawQuad(nullptr, q, pw::BlendMode::Alpha);
  renderer.popClip();
  renderer.popClip();
  target.flush();
  for (int y = 0; y < 200; ++y) {
    for (int x = 0; x < 200; ++x) {
      const bool band = y < 50 || y >= 150;
      const bool inside = x >= 40 && x < 80 && y >= 150 - 60 && y < 150 - 20;
      const Color4B expected = band     ? Color4B{0, 0, 0, 255}
                               : inside ? Color4B{255, 0, 0, 255}
                                        : Color4B{0, 0, 255, 255};
      ASSERT_TRUE(samePixel(target.readPixel(x, y), expected)) << x << "," << y;
    }
  }
}

}  // namespace

namespace {

// A sprite turned by any angle must come out as SDL's own rotated blit of
// the same rectangle: float noise in the size (199.99998) used to make SDL
// resample the picture one pixel narrower.
TEST(SdlRenderer, TurnedQuadsMatchSdlsOwnRotatedBlit) {
  SDL_Surface* picture = pw::test::makePatternPicture(200, 180, 0, 3);
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(picture);
  for (const float degrees : {15.0f, 30.0f, 45.0f, 133.0f}) {
    SCOPED_TRACE(degrees);
    pw::OffscreenTarget viaEngine(400, 300);
    pw::OffscreenTarget viaSdl(400, 300);
    // Corners of the 200 x 180 box centred at (120, 110), turned clockwise.
    const float radians = -degrees * static_cast<float>(M_PI) / 180.0f;
    const float c = std::cos(radians), s = std::sin(radians);
    const float corners[4][2] = {{-100, -90}, {100, -90}, {-100, 90}, {100, 90}};
    Vertex q[4];
    quadFor(q, 0, 0, 1, 1, Color4B::WHITE);
    for (int k = 0; k < 4; ++k) {
      q[k].position =
          pw::Vec2{120 + corners[k][0] * c - corners[k][1] * s, 110 + corners[k][0] * s + corners[k][1] * c};
    }
    viaEngine.getRenderer().beginFrame(Color4B{0, 0, 0, 255});
    viaEngine.getRenderer().drawQuad(texture.get(), q, pw::BlendMode::Alpha);
    viaEngine.flush();
    ASSERT_EQ(viaEngine.getRenderer().getStats().copies, 1);
    viaSdl.getRenderer().beginFrame(Color4B{0, 0, 0, 255});
    viaSdl.flush();
    SDL_Renderer* sdl = viaSdl.getRenderer().getSdlRenderer();
    const SDL_Rect src{0, 0, 200, 180};
    const SDL_FRect dst{20, 300 - 110 - 90, 200, 180};
    SDL_RenderCopyExF(sdl, texture->getDeviceTexture(sdl), &src, &dst, degrees, nullptr, SDL_FLIP_NONE);
    SDL_RenderFlush(sdl);
    int differing = 0;
    for (int y = 0; y < 300; ++y) {
      for (int x = 0; x < 400; ++x) {
        differing += !samePixel(viaEngine.readPixel(x, y), viaSdl.readPixel(x, y));
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

// Quads whose source lies outside the picture or whose destination dwarfs the
// output are not single blits: the int rectangles overflowed (50000 x 50000
// texels), and SDL's software renderer scaled through a picture of the whole
// destination (70000 x 70000 pixels, gigabytes). The triangles draw them.
TEST(SdlRenderer, HugeQuadsAndSourcesBeyondThePictureAreNotBlitted) {
  SDL_Surface* picture = pw::test::makeSolidPicture(16, 16, SDL_Color{200, 10, 10, 255});
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(picture);
  pw::OffscreenTarget target(32, 32);
  auto& renderer = target.getRenderer();
  renderer.setQuadPath(SdlRenderer::QuadPath::Copy);
  const float beyond = 50000.0f / 16.0f;
  const struct {
    const char* what;
    float size;  // design units = pixels here
    float uvEnd;
    bool covered;  // SDL's triangles define no texels outside the picture
  } cases[] = {
      {"a source of 50000 x 50000 texels", 32, beyond, false},
      {"a destination of 70000 x 70000 pixels", 70000, 1, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    renderer.beginFrame(Color4B{0, 0, 0, 255});
    Vertex q[4];
    quadFor(q, -c.size / 2, -c.size / 2, c.size, c.size, Color4B::WHITE);
    for (Vertex& v : q) {
      v.uv = {v.uv.x * c.uvEnd, v.uv.y * c.uvEnd};
    }
    renderer.drawQuad(texture.get(), q, pw::BlendMode::Alpha);
    EXPECT_EQ(renderer.getStats().copies, 0);
    target.flush();
    EXPECT_EQ(renderer.getStats().geometryCalls, 1);
    if (c.covered) {
      EXPECT_TRUE(samePixel(target.readPixel(16, 16), Color4B{200, 10, 10, 255}));
    }
  }
  // An ordinary quad still goes the blit way.
  renderer.beginFrame(Color4B{0, 0, 0, 255});
  Vertex q[4];
  quadFor(q, 0, 0, 16, 16, Color4B::WHITE);
  renderer.drawQuad(texture.get(), q, pw::BlendMode::Alpha);
  EXPECT_EQ(renderer.getStats().copies, 1);
  target.flush();
  EXPECT_TRUE(samePixel(target.readPixel(4, 20), Color4B{200, 10, 10, 255}));
}

// A picture wider than any blit bound, drawn unscaled and upright (the bus
// trip's 2132-wide map on a 1024-wide screen), is one clipped copy showing
// its own texels: SDL's software triangles took the far half from elsewhere.
TEST(SdlRenderer, AWidePictureDrawnUnscaledIsOneCopy) {
  SDL_Surface* picture = pw::test::makeSolidPicture(2200, 8, SDL_Color{10, 200, 10, 255});
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(picture);
  pw::OffscreenTarget target(32, 32);
  auto& renderer = target.getRenderer();
  renderer.beginFrame(Color4B{0, 0, 0, 255});
  Vertex q[4];
  quadFor(q, -1100, 12, 2200, 8, Color4B::WHITE);
  renderer.drawQuad(texture.get(), q, pw::BlendMode::Alpha);
  EXPECT_EQ(renderer.getStats().copies, 1);
  target.flush();
  EXPECT_EQ(renderer.getStats().geometryCalls, 0);
  for (int x : {0, 16, 31}) {
    EXPECT_TRUE(samePixel(target.readPixel(x, 16), Color4B{10, 200, 10, 255})) << x;
  }
}

}  // namespace
