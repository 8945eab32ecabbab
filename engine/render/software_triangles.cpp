#include "engine/render/software_triangles.hpp"

#include <algorithm>
#include <array>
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

namespace {

bool samePoint(const SDL_FPoint& a, const SDL_FPoint& b) { return a.x == b.x && a.y == b.y; }
bool sameColor(const SDL_Color& a, const SDL_Color& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

// Two triangles that are exactly an upright rectangle cut along a diagonal,
// in one colour, the texture upright on it and within the picture: SDL copies
// such a pair as a rectangle, whatever its size.
bool isRectanglePair(const SDL_Vertex (&t)[6]) {
  // Drawn every frame: no allocation here.
  std::array<const SDL_Vertex*, 6> distinct{};
  size_t found = 0;
  for (const SDL_Vertex& v : t) {
    bool seen = false;
    for (size_t i = 0; i < found; ++i) {
      seen = seen || samePoint(distinct[i]->position, v.position);
    }
    if (!seen) {
      distinct[found++] = &v;
    }
  }
  if (found != 4) {
    return false;
  }
  const std::array<const SDL_Vertex*, 4> corners{distinct[0], distinct[1], distinct[2], distinct[3]};
  const float x0 = corners[0]->position.x;
  const float y0 = corners[0]->position.y;
  float x1 = x0;
  float y1 = y0;
  for (const SDL_Vertex* c : corners) {
    x1 = c->position.x != x0 ? c->position.x : x1;
    y1 = c->position.y != y0 ? c->position.y : y1;
  }
  if (x1 == x0 || y1 == y0) {
    return false;
  }
  int count[2][2] = {};
  for (const SDL_Vertex* c : corners) {
    const bool onX = c->position.x == x0 || c->position.x == x1;
    const bool onY = c->position.y == y0 || c->position.y == y1;
    if (!onX || !onY || !sameColor(c->color, corners[0]->color) || c->tex_coord.x < 0 || c->tex_coord.x > 1 ||
        c->tex_coord.y < 0 || c->tex_coord.y > 1) {
      return false;
    }
    ++count[c->position.x == x0 ? 0 : 1][c->position.y == y0 ? 0 : 1];
  }
  // One corner at each place, the texture's x following the rectangle's x and its y following y.
  for (const SDL_Vertex* c : corners) {
    for (const SDL_Vertex* d : corners) {
      if ((c->position.x == d->position.x) != (c->tex_coord.x == d->tex_coord.x) ||
          (c->position.y == d->position.y) != (c->tex_coord.y == d->tex_coord.y)) {
        return false;
      }
    }
  }
  return count[0][0] == 1 && count[0][1] == 1 && count[1][0] == 1 && count[1][1] == 1;
}

void splitInto(const SDL_Vertex& a, const SDL_Vertex& b, const SDL_Vertex& c, int textureWidth,
               int textureHeight, std::vector<std::vector<SDL_Vertex>>& calls) {
  std::vector<Piece> todo{Piece{{a, b, c}, 0}};
  while (!todo.empty()) {
    const Piece piece = todo.back();
    todo.pop_back();
    const SDL_Vertex(&v)[3] = piece.v;
    if (isSafeSoftwareTriangle(v[0], v[1], v[2], textureWidth, textureHeight)) {
      calls.push_back({v[0], v[1], v[2]});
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

}  // namespace

bool splitForSoftware(const std::vector<SDL_Vertex>& vertices, const std::vector<int>& indices,
                      int textureWidth, int textureHeight, std::vector<std::vector<SDL_Vertex>>& calls) {
  calls.clear();
  const size_t triangles = indices.size() / 3;
  const auto corner = [&](size_t triangle, size_t k) -> const SDL_Vertex& {
    return vertices[static_cast<size_t>(indices[triangle * 3 + k])];
  };
  // How SDL will see each triangle: half of a rectangle pair, or on its own.
  const auto pairsWithNext = [&](size_t t) {
    if (t + 1 >= triangles) {
      return false;
    }
    const SDL_Vertex pair[6] = {corner(t, 0),     corner(t, 1),     corner(t, 2),
                                corner(t + 1, 0), corner(t + 1, 1), corner(t + 1, 2)};
    return isRectanglePair(pair);
  };
  bool anyUnsafe = false;
  for (size_t t = 0; t < triangles;) {
    if (pairsWithNext(t)) {
      t += 2;
      continue;
    }
    anyUnsafe = anyUnsafe || !isSafeSoftwareTriangle(corner(t, 0), corner(t, 1), corner(t, 2), textureWidth,
                                                     textureHeight);
    ++t;
  }
  if (!anyUnsafe) {
    return false;
  }
  std::vector<SDL_Vertex> run;
  const auto endRun = [&] {
    if (!run.empty()) {
      calls.push_back(std::move(run));
      run.clear();
    }
  };
  for (size_t t = 0; t < triangles;) {
    if (pairsWithNext(t)) {
      endRun();
      calls.push_back(
          {corner(t, 0), corner(t, 1), corner(t, 2), corner(t + 1, 0), corner(t + 1, 1), corner(t + 1, 2)});
      t += 2;
      continue;
    }
    if (isSafeSoftwareTriangle(corner(t, 0), corner(t, 1), corner(t, 2), textureWidth, textureHeight)) {
      run.insert(run.end(), {corner(t, 0), corner(t, 1), corner(t, 2)});
    } else {
      endRun();
      splitInto(corner(t, 0), corner(t, 1), corner(t, 2), textureWidth, textureHeight, calls);
    }
    ++t;
  }
  endRun();
  return true;
}

}  // namespace pw
