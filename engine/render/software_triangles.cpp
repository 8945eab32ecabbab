#include "engine/render/software_triangles.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace pw {
namespace {

// Half of what 32 bits hold: room for SDL's own rounding and sums.
constexpr int64_t kSafeProduct = int64_t{1} << 30;
// Splitting halves a triangle's area each time; a triangle still unsafe after
// this many halvings is of no size anything draws.
constexpr int kMaxDepth = 40;

// What SDL makes of a coordinate: truncated to a whole pixel or texel.
int64_t whole(float value) {
  if (!std::isfinite(value) || std::fabs(value) > 1e9f) {
    return int64_t{1} << 40;  // far beyond anything safe
  }
  return static_cast<int64_t>(value);
}

SDL_Vertex between(const SDL_Vertex& a, const SDL_Vertex& b) {
  const auto mid = [](float from, float to) { return (from + to) * 0.5f; };
  const auto midByte = [](Uint8 from, Uint8 to) { return static_cast<Uint8>((from + to + 1) / 2); };
  return SDL_Vertex{SDL_FPoint{mid(a.position.x, b.position.x), mid(a.position.y, b.position.y)},
                    SDL_Color{midByte(a.color.r, b.color.r), midByte(a.color.g, b.color.g),
                              midByte(a.color.b, b.color.b), midByte(a.color.a, b.color.a)},
                    SDL_FPoint{mid(a.tex_coord.x, b.tex_coord.x), mid(a.tex_coord.y, b.tex_coord.y)}};
}

float lengthSquared(const SDL_Vertex& a, const SDL_Vertex& b) {
  const float dx = a.position.x - b.position.x;
  const float dy = a.position.y - b.position.y;
  return dx * dx + dy * dy;
}

struct Piece {
  SDL_Vertex v[3];
  int depth;
};

}  // namespace

bool isSafeSoftwareTriangle(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int textureWidth,
                            int textureHeight) {
  // Pixels in fixed point with one fraction bit, as SDL keeps them.
  const int64_t ax = whole(a.position.x) * 2, ay = whole(a.position.y) * 2;
  const int64_t bx = whole(b.position.x) * 2, by = whole(b.position.y) * 2;
  const int64_t cx = whole(c.position.x) * 2, cy = whole(c.position.y) * 2;
  const int64_t cross = (bx - ax) * (cy - ay) - (by - ay) * (cx - ax);
  const int64_t area = cross < 0 ? -cross : cross;
  if (area >= kSafeProduct) {
    return false;
  }
  if (textureWidth <= 0 || textureHeight <= 0) {
    return true;
  }
  int64_t texel = 0;
  for (const SDL_Vertex* v : {&a, &b, &c}) {
    const int64_t u = whole(v->tex_coord.x * static_cast<float>(textureWidth));
    const int64_t w = whole(v->tex_coord.y * static_cast<float>(textureHeight));
    texel = std::max({texel, u < 0 ? -u : u, w < 0 ? -w : w});
  }
  return texel == 0 || area < kSafeProduct / texel;
}

bool splitForSoftware(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                      int textureWidth, int textureHeight, std::vector<SDL_Vertex>& out) {
  out.clear();
  bool anyUnsafe = false;
  for (size_t i = 0; i + 2 < indices.size() && !anyUnsafe; i += 3) {
    anyUnsafe = !isSafeSoftwareTriangle(
        vertices[static_cast<size_t>(indices[i])], vertices[static_cast<size_t>(indices[i + 1])],
        vertices[static_cast<size_t>(indices[i + 2])], textureWidth, textureHeight);
  }
  if (!anyUnsafe) {
    return false;
  }
  std::vector<Piece> todo;
  for (size_t i = 0; i + 2 < indices.size(); i += 3) {
    todo.push_back(
        Piece{{vertices[static_cast<size_t>(indices[i])], vertices[static_cast<size_t>(indices[i + 1])],
               vertices[static_cast<size_t>(indices[i + 2])]},
              0});
    while (!todo.empty()) {
      const Piece piece = todo.back();
      todo.pop_back();
      const SDL_Vertex(&v)[3] = piece.v;
      if (isSafeSoftwareTriangle(v[0], v[1], v[2], textureWidth, textureHeight)) {
        out.insert(out.end(), {v[0], v[1], v[2]});
        continue;
      }
      if (piece.depth >= kMaxDepth) {
        continue;
      }
      // Halve the longest side; both halves keep the triangle's turning sense.
      const float l01 = lengthSquared(v[0], v[1]);
      const float l12 = lengthSquared(v[1], v[2]);
      const float l20 = lengthSquared(v[2], v[0]);
      int from = 0;
      if (l12 >= l01 && l12 >= l20) {
        from = 1;
      } else if (l20 >= l01 && l20 >= l12) {
        from = 2;
      }
      const SDL_Vertex& p = v[from];
      const SDL_Vertex& q = v[(from + 1) % 3];
      const SDL_Vertex& r = v[(from + 2) % 3];
      const SDL_Vertex m = between(p, q);
      todo.push_back(Piece{{p, m, r}, piece.depth + 1});
      todo.push_back(Piece{{m, q, r}, piece.depth + 1});
    }
  }
  return true;
}

}  // namespace pw
