/*
 * Paints the sample's pictures in code and hands them to the atlas writer. paintPictures() gives
 * paint() one function per picture that tells the colour at a point; paint() samples it and fills
 * an SDL surface, with inRoundRect() and inStar() deciding what lies inside a shape.
 * writeSampleAtlas() runs this once, passes the surfaces on and frees them after the write.
 */
#include "sample_atlas.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <vector>

#include "engine/base/log.hpp"
#include "surface_atlas.hpp"

namespace sample {
namespace {

struct Rgba {
  float r, g, b, a;
};

// A coverage function: how much of the shape covers point (x, y), 0..1, and its colour there.
using Painter = std::function<Rgba(float x, float y)>;

// The caller owns the surface returned and must free it; null means SDL could not make it.
SDL_Surface* paint(int width, int height, const Painter& painter) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) {
    return nullptr;
  }
  for (int y = 0; y < height; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < width; ++x) {
      // 4 x 4 samples per pixel for smooth edges.
      float r = 0, g = 0, b = 0, a = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          const Rgba c = painter(static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f,
                                 static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f);
          // Weighting by alpha keeps clear samples from darkening an edge; the division by the
          // summed alpha below takes the weight out again. With 4 of 16 samples opaque pure red
          // and the rest clear, alpha is 0.25, stored as 64, and red stays 255.
          r += c.r * c.a;
          g += c.g * c.a;
          b += c.b * c.a;
          a += c.a;
        }
      }
      const auto byte = [](float v) {
        return static_cast<Uint32>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
      };
      const float alpha = a / 16.0f;
      const float inv = a > 0 ? 1.0f / a : 0.0f;
      row[x] = byte(alpha) << 24 | byte(r * inv) << 16 | byte(g * inv) << 8 | byte(b * inv);
    }
  }
  return s;
}

bool inRoundRect(float x, float y, float left, float top, float w, float h, float radius) {
  // The nearest point of the rectangle shrunk by the radius on each side. Width and height must be
  // at least twice the radius, or clamp gets its bounds reversed. For the car body's corner (10,
  // 55) with radius 18 this point is (28, 73); the squared distance is 648 against 324, so the
  // corner is left clear.
  const float cx = std::clamp(x, left + radius, left + w - radius);
  const float cy = std::clamp(y, top + radius, top + h - radius);
  return (x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius && x >= left && x <= left + w &&
         y >= top && y <= top + h;
}

bool inStar(float x, float y, float cx, float cy, float outer, float inner) {
  // Even-odd test against the ten-point outline.
  std::vector<std::pair<float, float>> points;
  for (int i = 0; i < 10; ++i) {
    // Steps of 36 degrees starting at minus 90, which is straight up because y grows downwards.
    // For Star.png the first tip is (36, 6).
    const float angle =
        static_cast<float>(M_PI) * (static_cast<float>(i) / 5.0f) - static_cast<float>(M_PI) / 2;
    const float radius = i % 2 == 0 ? outer : inner;
    points.emplace_back(cx + radius * std::cos(angle), cy + radius * std::sin(angle));
  }
  bool inside = false;
  // j trails i by one and begins at the last point, so the outline is closed.
  for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
    const auto [xi, yi] = points[i];
    const auto [xj, yj] = points[j];
    // The first test holds only when the edge spans y, so yj - yi is not zero in the division.
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) {
      inside = !inside;
    }
  }
  return inside;
}

constexpr Rgba kClear{0, 0, 0, 0};

struct Picture {
  std::string name;
  SDL_Surface* surface;
  bool rotated;
};

std::vector<Picture> paintPictures() {
  std::vector<Picture> pictures;
  pictures.push_back({"Star.png",
                      paint(72, 72,
                            [](float x, float y) {
                              if (!inStar(x, y, 36, 38, 32, 14)) {
                                return kClear;
                              }
                              const float shade = 0.85f + 0.15f * (1 - y / 72);
                              return Rgba{1.0f * shade, 0.82f * shade, 0.15f, 1};
                            }),
                      false});
  pictures.push_back(
      {"Ball.png",
       paint(70, 70,
             [](float x, float y) {
               const float dx = x - 35, dy = y - 35;
               if (dx * dx + dy * dy > 30 * 30) {
                 return kClear;
               }
               // The highlight sits up and left of the centre. The far rim is about 44 from it,
               // past the 40 of the fade, so clamp holds the light at 0 there.
               const float light = std::clamp(1.0f - std::hypot(x - 26, y - 24) / 40.0f, 0.0f, 1.0f);
               return Rgba{0.75f + 0.25f * light, 0.12f + 0.5f * light, 0.15f + 0.5f * light, 1};
             }),
       false});
  pictures.push_back(
      {"Car.png",
       paint(
           220, 130,
           [](float x, float y) {
             // The first match wins, so the order is front to back: wheels over cabin, cabin over
             // body. The window reaches down to 62, past the body's top at 55, and stays visible
             // because the cabin is tested first.
             for (const float wx : {55.0f, 165.0f}) {
               const float dx = x - wx, dy = y - 100;
               if (dx * dx + dy * dy < 22 * 22) {
                 return dx * dx + dy * dy < 9 * 9 ? Rgba{0.7f, 0.7f, 0.7f, 1} : Rgba{0.15f, 0.15f, 0.18f, 1};
               }
             }
             if (inRoundRect(x, y, 55, 18, 110, 50, 16)) {
               return inRoundRect(x, y, 68, 28, 84, 34, 8) ? Rgba{0.75f, 0.9f, 1, 1}
                                                           : Rgba{0.1f, 0.35f, 0.8f, 1};
             }
             if (inRoundRect(x, y, 10, 55, 200, 52, 18)) {
               return Rgba{0.1f, 0.35f, 0.8f, 1};
             }
             return kClear;
           }),
       true});
  for (const int look : {1, 2}) {
    pictures.push_back({look == 1 ? "ButtonPlay1.png" : "ButtonPlay2.png",
                        paint(180, 84,
                              [look](float x, float y) {
                                if (!inRoundRect(x, y, 2, 2, 176, 80, 26)) {
                                  return kClear;
                                }
                                const float d = look == 1 ? 1.0f : 0.65f;
                                // A white "play" triangle in the middle.
                                const float tx = x - 75, ty = y - 42;
                                // The half-height shrinks from 20 at the left side to 0 at the
                                // tip, 36 to the right: at tx = 18 it is 10.
                                if (tx > 0 && tx < 36 && std::fabs(ty) < 20 - tx * 20 / 36) {
                                  return Rgba{d, d, d, 1};
                                }
                                return Rgba{0.2f * d, 0.7f * d, 0.3f * d, 1};
                              }),
                        false});
  }
  pictures.push_back(
      {"BarPanel.png",
       paint(424, 44,
             [](float x, float y) {
               return inRoundRect(x, y, 1, 1, 422, 42, 20) ? Rgba{0.25f, 0.25f, 0.3f, 1} : kClear;
             }),
       false});
  pictures.push_back({"Bar.png",
                      paint(404, 28,
                            [](float x, float y) {
                              if (!inRoundRect(x, y, 0, 0, 404, 28, 13)) {
                                return kClear;
                              }
                              return Rgba{1, 0.55f + 0.35f * (1 - y / 28), 0.1f, 1};
                            }),
                      false});
  pictures.push_back({"Tile.png",
                      paint(200, 200,
                            [](float x, float y) {
                              const bool dark =
                                  (static_cast<int>(x / 25) + static_cast<int>(y / 25)) % 2 == 0;
                              // Distance to the nearest side; the 6-pixel border is tested before
                              // the 25-pixel squares, so it covers them.
                              const float edge = std::min({x, y, 200 - x, 200 - y});
                              if (edge < 6) {
                                return Rgba{0.2f, 0.2f, 0.2f, 1};
                              }
                              return dark ? Rgba{0.95f, 0.45f, 0.2f, 1} : Rgba{1, 0.9f, 0.6f, 1};
                            }),
                      true});
  return pictures;
}

}  // namespace

std::string writeSampleAtlas(const std::string& folder) {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  std::vector<Picture> pictures = paintPictures();
  std::vector<pw::atlas::SurfacePicture> surfaces;
  for (const Picture& p : pictures) {
    surfaces.push_back({p.name, p.surface, p.rotated});
  }
  const std::string plist =
      pw::atlas::writeSurfaceAtlas(folder, "sample", surfaces, {.format = 2, .maxWidth = 1024, .gap = 2});
  // Freed only now because the writer was given these same pointers. SDL_FreeSurface ignores null,
  // so a picture that could not be made needs no check here.
  for (const Picture& p : pictures) {
    SDL_FreeSurface(p.surface);
  }
  if (plist.empty()) {
    pw::logError("sample: cannot write the atlas in %s", folder.c_str());
  }
  return plist;
}

}  // namespace sample
