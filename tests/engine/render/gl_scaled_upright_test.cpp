// On OpenGL an upright picture near its own size (a pulsing button, a pop)
// is put on whole pixels, as on the software renderer: a pulse step that
// rounds to the pixels of the frame before shows the same frame and is not
// drawn again, while a picture blown up far beyond its size keeps its exact
// place.

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/render/damage_redraw.hpp"
#include "engine/render/frame_record.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/render/texture.hpp"
#include "gl_test_window.hpp"

namespace {

using pw::Color4B;
using pw::Vertex;

constexpr int kWidth = 200;
constexpr int kHeight = 120;

SDL_Surface* pattern(int width, int height) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + y * surface->pitch);
    for (int x = 0; x < width; ++x) {
      row[x] = 0xFF000000u | static_cast<Uint32>((x * 6) << 16 | (y * 8) << 8 | 200);
    }
  }
  return surface;
}

// The whole picture over the rectangle (x, y down, w, h) in output pixels.
void quadAt(Vertex (&q)[4], float x, float y, float w, float h) {
  const float bottom = static_cast<float>(kHeight) - (y + h);  // the view's y grows upwards
  const float top = static_cast<float>(kHeight) - y;
  q[0] = {{x, bottom}, {0, 1}, Color4B::WHITE};
  q[1] = {{x + w, bottom}, {1, 1}, Color4B::WHITE};
  q[2] = {{x, top}, {0, 0}, Color4B::WHITE};
  q[3] = {{x + w, top}, {1, 0}, Color4B::WHITE};
}

TEST(OpenGlScaledUpright, APulseStepThatRoundsToTheSamePixelsIsNotDrawnAgain) {
  const pw::test::GlTestWindow gl("pulse", kWidth, kHeight,
                                  SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
  if (!gl.hasServer()) {
    GTEST_SKIP() << "no Xvfb to open a window on";
  }
  ASSERT_EQ(gl.why(), "");
  SDL_Renderer* sdl = gl.renderer();
  {
    pw::SdlRenderer renderer(sdl);
    ASSERT_FALSE(renderer.useCopies());
    // Drawn into a canvas that keeps its pixels, as the game keeps the window's.
    SDL_Texture* canvas =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, kWidth, kHeight);
    ASSERT_NE(canvas, nullptr) << SDL_GetError();
    ASSERT_EQ(SDL_SetRenderTarget(sdl, canvas), 0);
    pw::RefPtr<pw::Texture> button = pw::Texture::createWithSurface(pattern(40, 30));
    ASSERT_TRUE(button);
    pw::FrameRecord record;
    pw::DamageRedraw damage;
    const Color4B clear{10, 20, 30, 255};
    // Each frame: the button (40 x 30) pulsing about 44 x 33 px, and whether
    // any of it must be drawn again. Edges round to the nearest pixel.
    const struct {
      const char* what;
      float x, y, w, h;
      bool drawnAgain;
    } frames[] = {
        {"the first frame", 37.9f, 33.6f, 44.2f, 33.2f, true},
        {"a step that rounds to the same edges", 37.8f, 33.55f, 44.4f, 33.3f, false},
        {"another such step", 37.7f, 33.5f, 44.6f, 33.4f, false},
        {"a step across a pixel", 36.0f, 32.0f, 48.0f, 36.0f, true},
        {"the same again", 36.0f, 32.0f, 48.0f, 36.0f, false},
        {"three times its size", 0.3f, 5.0f, 120.0f, 90.0f, true},
        {"three times its size, a third of a pixel on", 0.6f, 5.0f, 120.0f, 90.0f, true},
    };
    for (const auto& f : frames) {
      record.clear();
      Vertex q[4];
      quadAt(q, f.x, f.y, f.w, f.h);
      record.drawQuad(button.get(), q, pw::BlendMode::Alpha);
      damage.draw(renderer, record, clear);
      SDL_RenderFlush(sdl);
      EXPECT_EQ(damage.getStats().regions > 0, f.drawnAgain) << f.what;
    }
    // The button across a pixel (38.0, 33.5, 44 x 33) sits on whole pixels:
    // its edges rounded to columns 38..81 and rows 34..66 (33.5 rounds away).
    record.clear();
    Vertex q[4];
    quadAt(q, 38.0f, 33.5f, 44.0f, 33.0f);
    record.drawQuad(button.get(), q, pw::BlendMode::Alpha);
    damage.invalidate();
    damage.draw(renderer, record, clear);
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_ARGB8888, frame->pixels, frame->pitch), 0);
    const auto shown = [&](int x, int y) {
      return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch)[x] &
             0xFFFFFFu;
    };
    const Uint32 background = 0x0A141Eu;
    EXPECT_EQ(shown(37, 50), background);
    EXPECT_NE(shown(38, 50), background);
    EXPECT_NE(shown(81, 50), background);
    EXPECT_EQ(shown(82, 50), background);
    EXPECT_EQ(shown(60, 33), background);
    EXPECT_NE(shown(60, 34), background) << "the top edge at 33.5 goes to row 34, the whole row";
    EXPECT_NE(shown(60, 66), background);
    EXPECT_EQ(shown(60, 67), background);
    SDL_FreeSurface(frame);
    SDL_SetRenderTarget(sdl, nullptr);
    SDL_DestroyTexture(canvas);
  }
}

}  // namespace
