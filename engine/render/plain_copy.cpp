/*
 * Tells whether a quad shows an upright texture rectangle at one texel per output pixel in a
 * single colour, with the shape test also usable alone.
 */
#include "engine/render/plain_copy.hpp"

#include <cmath>

#include "engine/render/texture.hpp"

namespace pw {
namespace {

constexpr float kTolerance = 0.01f;

bool near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

bool sameColor(const Color4B& a, const Color4B& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

bool isAxisAligned(const SDL_FPoint (&p)[4]) {
  return near(p[0].y, p[1].y) && near(p[2].y, p[3].y) && near(p[0].x, p[2].x) && near(p[1].x, p[3].x);
}

bool isPlainCopy(const Texture* texture, const SDL_FPoint (&p)[4], const Vertex (&v)[4]) {
  if (!texture || !isAxisAligned(p)) {
    return false;
  }
  const float width = p[1].x - p[0].x;
  // Rows grow downwards and p[0] is a bottom corner, so an upright quad gives a positive height.
  const float height = p[0].y - p[2].y;
  if (width <= 0 || height <= 0) {
    return false;  // mirrored, or nothing
  }
  if (!sameColor(v[0].color, v[1].color) || !sameColor(v[0].color, v[2].color) ||
      !sameColor(v[0].color, v[3].color)) {
    return false;
  }
  for (const Vertex& vertex : v) {
    if (vertex.uv.x < 0 || vertex.uv.x > 1 || vertex.uv.y < 0 || vertex.uv.y > 1) {
      return false;
    }
  }
  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  // Spans are compared in texels: 0.25 of a texture 256 wide is 64, which must match a width of 64
  // pixels. A mirrored picture has a negative span and fails here.
  return near(v[0].uv.y, v[1].uv.y) && near(v[2].uv.y, v[3].uv.y) && near(v[0].uv.x, v[2].uv.x) &&
         near(v[1].uv.x, v[3].uv.x) && near((v[1].uv.x - v[0].uv.x) * texW, width) &&
         near((v[0].uv.y - v[2].uv.y) * texH, height);
}

}  // namespace pw
