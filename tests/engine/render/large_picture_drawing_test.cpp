// Pictures far larger than the frame, drawn by the software renderer. A quad
// too large for a blit goes to SDL's triangle code, which multiplies a texel
// coordinate by the triangle's (doubled, fixed-point) area in 32 bits: an
// 8192 x 8192 picture drawn at its own size overflowed that product, the
// texel looked up lay outside the picture and the read crashed the game
// (SIGSEGV inside SDL's blit at the menu). What the frame shows must be the
// picture's own texels wherever it is drawn.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/render/offscreen_target.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/render/texture.hpp"

namespace {

using pw::Color4B;
using pw::Vertex;

// Each texel tells where it is: x in red and the low half of blue, y in green
// and the high half of blue (12 bits each, so only modulo 4096).
SDL_Surface* makeCoordinatePicture(int width, int height) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s == nullptr) {
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < width; ++x) {
      const auto r = static_cast<Uint32>(x & 0xFF);
      const auto g = static_cast<Uint32>(y & 0xFF);
      const auto b = static_cast<Uint32>(((x >> 8) & 0xF) | (((y >> 8) & 0xF) << 4));
      row[x] = 0xFF000000u | (r << 16) | (g << 8) | b;
    }
  }
  return s;
}

int texelX(Color4B c) { return c.r | ((c.b & 0xF) << 8); }
int texelY(Color4B c) { return c.g | ((c.b >> 4) << 8); }

// Distance of two texel coordinates taken modulo 4096.
int apart(int a, int b) {
  const int d = std::abs(a - b) % 4096;
  return std::min(d, 4096 - d);
}

struct LargeCase {
  const char* name;
  int pictureSide;
  float drawnSide;  // pixels: the quad is square
  float left;       // pixel x of the quad's left edge (y likewise from the top)
  float top;
  // Triangles even where a blit would do (a panel of an atlas drawn as a mesh):
  // SDL copies such an exact rectangle pair, and it must stay one pair.
  pw::SdlRenderer::QuadPath path = pw::SdlRenderer::QuadPath::Auto;
};

class LargePictureDrawing : public testing::TestWithParam<LargeCase> {};

TEST_P(LargePictureDrawing, ShowsThePicturesOwnTexelsEverywhereOnTheFrame) {
  const LargeCase& c = GetParam();
  constexpr int kFrameW = 1366;
  constexpr int kFrameH = 768;
  SDL_Surface* picture = makeCoordinatePicture(c.pictureSide, c.pictureSide);
  ASSERT_NE(picture, nullptr);
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(picture);
  ASSERT_TRUE(texture);
  pw::OffscreenTarget target(kFrameW, kFrameH);
  ASSERT_TRUE(target.isValid());
  auto& renderer = target.getRenderer();
  renderer.setQuadPath(c.path);
  renderer.beginFrame(Color4B{0, 0, 0, 255});
  // Design space is the frame's pixels with y up.
  const float x0 = c.left;
  const float x1 = c.left + c.drawnSide;
  const float yTop = static_cast<float>(kFrameH) - c.top;
  const float yBottom = yTop - c.drawnSide;
  Vertex q[4];
  q[0] = {{x0, yBottom}, {0, 1}, Color4B::WHITE};
  q[1] = {{x1, yBottom}, {1, 1}, Color4B::WHITE};
  q[2] = {{x0, yTop}, {0, 0}, Color4B::WHITE};
  q[3] = {{x1, yTop}, {1, 0}, Color4B::WHITE};
  renderer.drawQuad(texture.get(), q, pw::BlendMode::Alpha);
  target.flush();

  const float texelsPerPixel = static_cast<float>(c.pictureSide) / c.drawnSide;
  int wrong = 0;
  std::string firstWrong;
  for (int py = 0; py < kFrameH; py += 7) {
    for (int px = 0; px < kFrameW; px += 7) {
      const float u = (static_cast<float>(px) + 0.5f - c.left) * texelsPerPixel;
      const float v = (static_cast<float>(py) + 0.5f - c.top) * texelsPerPixel;
      if (u < 1 || v < 1 || u > static_cast<float>(c.pictureSide) - 1 ||
          v > static_cast<float>(c.pictureSide) - 1) {
        continue;  // the picture's edge: SDL's rounding there is its own
      }
      const Color4B seen = target.readPixel(px, py);
      // One texel either way: where a triangle's edge falls is SDL's rounding.
      const int tolerance = 1 + static_cast<int>(std::ceil(texelsPerPixel));
      if (apart(texelX(seen), static_cast<int>(u)) > tolerance ||
          apart(texelY(seen), static_cast<int>(v)) > tolerance) {
        if (wrong++ == 0) {
          firstWrong = "pixel " + std::to_string(px) + "," + std::to_string(py) + " shows texel " +
                       std::to_string(texelX(seen)) + "," + std::to_string(texelY(seen)) + " for " +
                       std::to_string(static_cast<int>(u)) + "," + std::to_string(static_cast<int>(v));
        }
      }
    }
  }
  EXPECT_EQ(wrong, 0) << firstWrong;
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, LargePictureDrawing,
    testing::Values(
        // The promotion icon of 8192 x 8192 centred in the strip (x 65), as it
        // grows in (scale 0.93 on the way), at its own size, and pressed (0.9).
        LargeCase{"IconOf8192GrowingIn", 8192, 8192 * 0.93f, 65.0f - 4096 * 0.93f, 121.3f - 4096 * 0.93f},
        LargeCase{"IconOf8192AtItsOwnSize", 8192, 8192, 65.0f - 4096, 121.3f - 4096},
        LargeCase{"IconOf8192Pressed", 8192, 8192 * 0.9f, 65.0f - 4096 * 0.9f, 121.3f - 4096 * 0.9f},
        // A smaller picture magnified: the product overflows just the same.
        LargeCase{"PictureOf1024FourTimesLarger", 1024, 4096, -1200, -1500},
        // An atlas of 2048 drawn as the exit panel's size through triangles.
        LargeCase{"AtlasOf2048AsAPanelMesh", 2048, 547, 321.5f, 110.5f, pw::SdlRenderer::QuadPath::Geometry}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
