// A frame (or a region drawn again) whose first drawing is an opaque picture
// copied over part of the view clears only the rest of it, as the endless
// ride's road does in two tiles. Whatever the picture is cut by (the frame's
// edges, a node's clip, the region), every pixel must show what clearing
// whole and drawing would show: the picture where it is drawn, the clear
// colour everywhere else in what is drawn again, and outside that the frame
// before.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/render/offscreen_target.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/render/texture.hpp"

namespace {

using pw::Color4B;
using pw::Vertex;

constexpr int kFrameW = 640;
constexpr int kFrameH = 360;
constexpr int kPictureW = 400;
constexpr int kPictureH = 300;
constexpr Color4B kClear{10, 20, 30, 255};
constexpr uint32_t kClearPixel = 0xFF0A141Eu;
constexpr uint32_t kBeforePixel = 0xFFC8C8C8u;  // the frame before, all (200, 200, 200)

// Every texel tells where it is; fully opaque, so that it is copied without blending.
uint32_t texel(int x, int y) {
  return 0xFF000000u | static_cast<uint32_t>(x & 0xFF) << 16 | static_cast<uint32_t>(y & 0xFF) << 8 |
         static_cast<uint32_t>((x >> 8) | (y >> 8) << 4);
}

SDL_Surface* makePicture() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kPictureW, kPictureH, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; s != nullptr && y < kPictureH; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(s->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < kPictureW; ++x) {
      row[x] = texel(x, y);
    }
  }
  return s;
}

// The picture with its top-left corner at pixel (left, top); design space is the frame's pixels, y up.
void drawAt(pw::SdlRenderer& renderer, pw::Texture* texture, int left, int top) {
  const auto x0 = static_cast<float>(left);
  const auto x1 = static_cast<float>(left + kPictureW);
  const auto yTop = static_cast<float>(kFrameH - top);
  const auto yBottom = static_cast<float>(kFrameH - top - kPictureH);
  Vertex q[4];
  q[0] = {{x0, yBottom}, {0, 1}, Color4B::WHITE};
  q[1] = {{x1, yBottom}, {1, 1}, Color4B::WHITE};
  q[2] = {{x0, yTop}, {0, 0}, Color4B::WHITE};
  q[3] = {{x1, yTop}, {1, 0}, Color4B::WHITE};
  renderer.drawQuad(texture, q, pw::BlendMode::Alpha);
}

bool inside(const SDL_Rect& r, int x, int y) {
  return x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
}

struct ClearCase {
  const char* name;
  int left;
  int top;
  std::optional<SDL_Rect> region;  // only this part drawn again (pixels)
  std::optional<SDL_Rect> clip;    // a node's clip (pixels, y down)
};

class ClearAround : public testing::TestWithParam<ClearCase> {};

TEST_P(ClearAround, AFirstOpaquePictureOverPartOfTheViewLeavesTheClearColourAroundIt) {
  const ClearCase& c = GetParam();
  pw::RefPtr<pw::Texture> picture = pw::Texture::createWithSurface(makePicture());
  ASSERT_TRUE(picture);
  ASSERT_TRUE(picture->isOpaque());
  pw::OffscreenTarget target(kFrameW, kFrameH);
  ASSERT_TRUE(target.isValid());
  pw::SdlRenderer& r = target.getRenderer();
  r.beginFrame(Color4B{200, 200, 200, 255});
  r.endFrame();
  const SDL_Rect region = c.region.value_or(SDL_Rect{0, 0, kFrameW, kFrameH});
  r.beginFrame(kClear, region);
  if (c.clip) {
    r.pushClip(
        pw::Rect{pw::Vec2{static_cast<float>(c.clip->x), static_cast<float>(kFrameH - c.clip->y - c.clip->h)},
                 pw::Size{static_cast<float>(c.clip->w), static_cast<float>(c.clip->h)}});
  }
  drawAt(r, picture.get(), c.left, c.top);
  if (c.clip) {
    r.popClip();
  }
  r.endFrame();
  target.flush();

  const SDL_Rect placed{c.left, c.top, kPictureW, kPictureH};
  const SDL_Surface* frame = target.getSurface();
  int wrong = 0;
  for (int y = 0; y < kFrameH; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(frame->pixels) +
                                                        static_cast<std::ptrdiff_t>(y) * frame->pitch);
    for (int x = 0; x < kFrameW; ++x) {
      uint32_t expected = kBeforePixel;
      if (inside(region, x, y)) {
        const bool drawn = inside(placed, x, y) && (!c.clip || inside(*c.clip, x, y));
        expected = drawn ? texel(x - c.left, y - c.top) : kClearPixel;
      }
      if (row[x] != expected && wrong++ == 0) {
        ADD_FAILURE() << c.name << ": (" << x << ", " << y << ") shows " << std::hex << row[x] << ", not "
                      << expected;
      }
    }
  }
  EXPECT_EQ(wrong, 0) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClearAround,
    testing::Values(
        ClearCase{"inside the frame", 100, 50, std::nullopt, std::nullopt},
        ClearCase{"cut by the frame's top-left corner", -120, -80, std::nullopt, std::nullopt},
        ClearCase{"cut by the frame's bottom-right corner", 400, 200, std::nullopt, std::nullopt},
        ClearCase{"as wide as the frame, its top rows uncovered", 0, 95, std::nullopt, std::nullopt},
        ClearCase{"beside the frame", 700, 50, std::nullopt, std::nullopt},
        ClearCase{"inside a node's clip", 100, 50, std::nullopt, SDL_Rect{150, 100, 200, 120}},
        ClearCase{"a clip beside it", 100, 50, std::nullopt, SDL_Rect{520, 10, 100, 100}},
        ClearCase{"in a region drawn again", 100, 50, SDL_Rect{300, 120, 250, 200}, std::nullopt},
        ClearCase{"a region it does not reach", 100, 50, SDL_Rect{560, 10, 60, 30}, std::nullopt}),
    [](const testing::TestParamInfo<ClearCase>& param) {
      std::string name;
      bool upper = true;
      for (const char* p = param.param.name; *p != '\0'; ++p) {
        if (std::isalnum(static_cast<unsigned char>(*p)) == 0) {
          upper = true;
          continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*p))) : *p;
        upper = false;
      }
      return name;
    });

}  // namespace
