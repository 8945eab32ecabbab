#include "engine/render/upright_copy.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/plain_copy.hpp"
#include "engine/render/texture.hpp"

namespace pw {
namespace {

constexpr float kTolerance = 0.01f;
// Beyond any output or picture, and safe to turn into an int.
constexpr float kFar = 1e7f;

bool near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

bool sameColor(const Color4B& a, const Color4B& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

std::optional<UprightCopy> findUprightCopy(const Texture* texture, const SDL_FPoint (&p)[4],
                                           const Vertex (&v)[4], int64_t mostScaledPixels) {
  if (!texture || !isAxisAligned(p) || !(p[1].x > p[0].x) || !(p[0].y > p[2].y)) {
    return std::nullopt;  // turned, mirrored or nothing
  }
  if (!sameColor(v[0].color, v[1].color) || !sameColor(v[0].color, v[2].color) ||
      !sameColor(v[0].color, v[3].color)) {
    return std::nullopt;
  }
  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  float tx[4];
  float ty[4];
  for (int i = 0; i < 4; ++i) {
    tx[i] = v[i].uv.x * texW;
    ty[i] = v[i].uv.y * texH;
    if (!(tx[i] >= -kTolerance && tx[i] <= texW + kTolerance && ty[i] >= -kTolerance &&
          ty[i] <= texH + kTolerance)) {
      return std::nullopt;  // a wrapping or hand-made source has no one copy
    }
  }
  // The picture's own axes along the output's, u rightwards and v downwards.
  if (!near(ty[0], ty[1]) || !near(ty[2], ty[3]) || !near(tx[0], tx[2]) || !near(tx[1], tx[3]) ||
      !(tx[1] > tx[0]) || !(ty[0] > ty[2])) {
    return std::nullopt;
  }
  const float corners[4] = {p[0].x, p[1].x, p[0].y, p[2].y};
  for (const float c : corners) {
    if (!(std::fabs(c) < kFar)) {
      return std::nullopt;
    }
  }
  UprightCopy copy;
  copy.src =
      SDL_Rect{static_cast<int>(std::lround(tx[0])), static_cast<int>(std::lround(ty[2])),
               static_cast<int>(std::lround(tx[1] - tx[0])), static_cast<int>(std::lround(ty[0] - ty[2]))};
  if (copy.src.w <= 0 || copy.src.h <= 0) {
    return std::nullopt;
  }
  const int left = static_cast<int>(std::lround(std::min(p[0].x, p[2].x)));
  const int right = static_cast<int>(std::lround(std::max(p[1].x, p[3].x)));
  const int top = static_cast<int>(std::lround(std::min(p[2].y, p[3].y)));
  const int bottom = static_cast<int>(std::lround(std::max(p[0].y, p[1].y)));
  copy.dst = SDL_Rect{left, top, std::max(right - left, 0), std::max(bottom - top, 0)};
  if (copy.isScaled() && static_cast<int64_t>(copy.dst.w) * copy.dst.h > mostScaledPixels) {
    return std::nullopt;
  }
  return copy;
}

std::optional<UprightCopy> findScaledUpright(const Texture* texture, const SDL_FPoint (&corners)[4],
                                             const Vertex (&quad)[4]) {
  std::optional<UprightCopy> copy = findUprightCopy(texture, corners, quad, INT64_MAX);
  if (copy && !copy->isScaled()) {
    copy.reset();
  }
  // Only near its own size (a pulse, a pop): far from it, half a pixel is
  // many texels, and a picture squeezed or blown up keeps its exact place.
  const auto nearItsOwnSize = [](int out, int in) { return 2 * out >= in && out <= 2 * in; };
  if (copy && !(nearItsOwnSize(copy->dst.w, copy->src.w) && nearItsOwnSize(copy->dst.h, copy->src.h))) {
    copy.reset();
  }
  return copy;
}

}  // namespace pw
