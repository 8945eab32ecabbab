// Where GL is drawn by the CPU, an opaque quad is drawn without blending and
// one covering the view saves the clear: the frame must not change by it.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/sdl_renderer.hpp"
#include "engine/render/texture.hpp"
#include "gl_test_window.hpp"

namespace {

using pw::Color4B;
using pw::Vertex;

constexpr int kWidth = 320;
constexpr int kHeight = 256;

Uint32 argb(int r, int g, int b, int a) {
  return static_cast<Uint32>(a) << 24 | static_cast<Uint32>(r) << 16 | static_cast<Uint32>(g) << 8 |
         static_cast<Uint32>(b);
}

// A picture whose every pixel is colour(x, y).
template <typename Colour>
SDL_Surface* picture(int width, int height, Colour colour) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < width; ++x) {
      row[x] = colour(x, y);
    }
  }
  return surface;
}

// The pixel rectangle (x, y down, w, h) showing the texels u0..u1, v0..v1, at full colour.
void quadAt(Vertex (&q)[4], int x, int y, int w, int h, float u0, float v0, float u1, float v1) {
  const auto left = static_cast<float>(x);
  const auto right = static_cast<float>(x + w);
  const auto bottom = static_cast<float>(kHeight - (y + h));  // the view's y grows upwards
  const auto top = static_cast<float>(kHeight - y);
  q[0] = {{left, bottom}, {u0, v1}, Color4B::WHITE};
  q[1] = {{right, bottom}, {u1, v1}, Color4B::WHITE};
  q[2] = {{left, top}, {u0, v0}, Color4B::WHITE};
  q[3] = {{right, top}, {u1, v0}, Color4B::WHITE};
}

Uint32 backAt(int x, int y) { return argb(x % 256, y % 256, (x + y) % 251, 255); }

TEST(OpenGlDrawing, OpaquePicturesAreCopiedUnblendedAndTheFrameIsTheSame) {
  // SDL queues its commands then (the game's window does not): a filter set
  // at once must not reach drawings still in the queue.
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
  const pw::test::GlTestWindow gl("opaque", kWidth, kHeight);
  SDL_SetHint(SDL_HINT_RENDER_BATCHING, nullptr);
  if (!gl.hasServer()) {
    GTEST_SKIP() << "no Xvfb to open a window on";
  }
  ASSERT_EQ(gl.why(), "");
  SDL_Renderer* sdl = gl.renderer();
  {
    pw::SdlRenderer renderer(sdl);
    ASSERT_FALSE(renderer.useCopies());
    // The whole view: an opaque picture, every pixel its own colour.
    pw::RefPtr<pw::Texture> back = pw::Texture::createWithSurface(picture(kWidth, kHeight, backAt));
    // A sheet of two parts: 256 x 256 opaque pixels, then 44 columns with none.
    pw::RefPtr<pw::Texture> sheet = pw::Texture::createWithSurface(picture(300, 256, [](int x, int y) {
      return x < 256 ? argb(255 - y, x, 128, 255) : argb(255, 255, 255, 0);
    }));
    // Half-transparent all over.
    pw::RefPtr<pw::Texture> veil =
        pw::Texture::createWithSurface(picture(16, 16, [](int, int) { return argb(200, 0, 0, 128); }));
    // Black beside white: filtered when scaled up, two exact pixels at its own size.
    pw::RefPtr<pw::Texture> ramp = pw::Texture::createWithSurface(
        picture(2, 1, [](int x, int) { return x == 0 ? argb(0, 0, 0, 255) : argb(255, 255, 255, 255); }));
    ASSERT_TRUE(back && sheet && veil && ramp);
    ASSERT_TRUE(back->isOpaque());
    ASSERT_FALSE(sheet->isOpaque());

    renderer.beginFrame(Color4B{40, 50, 60, 255});
    Vertex q[4];
    quadAt(q, 0, 0, kWidth, kHeight, 0, 0, 1, 1);
    renderer.drawQuad(back.get(), q, pw::BlendMode::Alpha);
    quadAt(q, 20, 0, 256, 256, 0, 0, 256.0f / 300, 1);  // the opaque part
    renderer.drawQuad(sheet.get(), q, pw::BlendMode::Alpha);
    quadAt(q, 276, 0, 44, 256, 256.0f / 300, 0, 1, 1);  // the empty part, over the back
    renderer.drawQuad(sheet.get(), q, pw::BlendMode::Alpha);
    quadAt(q, 100, 100, 16, 16, 0, 0, 1, 1);
    renderer.drawQuad(veil.get(), q, pw::BlendMode::Alpha);
    // Scaled first, then at its own size: each drawn with its own sampling.
    quadAt(q, 0, 230, 64, 16, 0, 0, 1, 1);
    renderer.drawQuad(ramp.get(), q, pw::BlendMode::Alpha);
    quadAt(q, 300, 10, 2, 1, 0, 0, 1, 1);
    renderer.drawQuad(ramp.get(), q, pw::BlendMode::Alpha);
    renderer.endFrame();
    SDL_RenderFlush(sdl);
    EXPECT_TRUE(renderer.getStats().clearSkipped) << "the back covers the view: nothing to clear under it";

    SDL_BlendMode backBlend = SDL_BLENDMODE_BLEND;
    SDL_BlendMode veilBlend = SDL_BLENDMODE_NONE;
    SDL_GetTextureBlendMode(back->getDeviceTexture(sdl), &backBlend);
    SDL_GetTextureBlendMode(veil->getDeviceTexture(sdl), &veilBlend);
    EXPECT_EQ(backBlend, SDL_BLENDMODE_NONE);
    EXPECT_EQ(veilBlend, SDL_BLENDMODE_BLEND);

    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch), 0);
    auto shown = [&](int x, int y) {
      return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch)[x] |
             0xff000000u;
    };
    const auto blended = [](Uint32 under) {
      auto channel = [&](int shift, int over) {
        const int below = static_cast<int>(under >> shift & 0xff);
        return (over * 128 + below * 127 + 127) / 255;
      };
      return argb(channel(16, 200), channel(8, 0), channel(0, 0), 255);
    };
    const struct {
      int x, y;
      Uint32 expected;
    } pixels[] = {
        {0, 0, backAt(0, 0)},
        {10, 200, backAt(10, 200)},
        {19, 255, backAt(19, 255)},
        {20, 0, argb(255, 0, 128, 255)},
        {275, 200, argb(55, 255, 128, 255)},
        {150, 40, argb(215, 130, 128, 255)},
        {276, 0, backAt(276, 0)},
        {319, 255, backAt(319, 255)},
        {300, 128, backAt(300, 128)},
    };
    for (const auto& p : pixels) {
      EXPECT_EQ(shown(p.x, p.y), p.expected) << p.x << "," << p.y;
    }
    EXPECT_EQ(shown(300, 10), argb(0, 0, 0, 255));
    EXPECT_EQ(shown(301, 10), argb(255, 255, 255, 255));
    EXPECT_EQ(shown(2, 238), argb(0, 0, 0, 255)) << "the scaled ramp's black end";
    const int middle = static_cast<int>(shown(32, 238) & 0xff);
    EXPECT_GT(middle, 64) << "the scaled ramp is filtered";
    EXPECT_LT(middle, 192) << "the scaled ramp is filtered";
    // The veil blends over the sheet's opaque part.
    for (const auto& [x, y] : {std::pair{100, 100}, std::pair{115, 115}}) {
      const Uint32 under = argb(255 - y, x - 20, 128, 255);
      const Uint32 got = shown(x, y);
      for (int shift : {16, 8, 0}) {
        EXPECT_NEAR(static_cast<int>(got >> shift & 0xff), static_cast<int>(blended(under) >> shift & 0xff),
                    1)
            << x << "," << y;
      }
    }
    SDL_FreeSurface(frame);
  }
}

}  // namespace
