// render_frame_bench: a frame like the game's busiest (a full-screen
// background, 40 sprites of 200 x 200 and 100 of 64 x 64 from one atlas, some
// turned and faded, some stored turned in the atlas, one label), drawn
//   (a) through the engine's node tree and SdlRenderer, and
//   (b) by the fastest hand-written SDL code for the same picture
// (software: one blit per sprite, the turned ones turned once beforehand and
// no clear under the full-screen background; OpenGL: one SDL_RenderGeometry batch),
// once per renderer. Run under a display (xvfb-run -a) to get both renderers;
// without one, only the software renderer is measured, into memory.
//   render_frame_bench [--frames N] [--rounds R]

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/core/node.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_frame.hpp"
#include "engine/render/texture.hpp"

namespace {

constexpr int kWidth = 1366;
constexpr int kHeight = 768;
constexpr int kAtlasSize = 2048;
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

struct AtlasFrame {
  // A 200 x 180 picture stored turned has a stored area of 180 x 200. Blits read this area, while
  // the corners of the OpenGL quad come from the upright size.
  SDL_Rect stored;  // in the atlas (turned frames occupy h x w)
  int w, h;         // upright size
  bool turned;
};

// One sprite of the frame: which picture, where (centre, design y up), how.
struct Placement {
  // Index into Scene::frames: 0 is the background, 1 to 4 the large pictures, 5 to 10 the small
  // ones.
  int frame;
  float x, y, rotation;
  uint8_t opacity;
};

void fillPicture(SDL_Surface* atlas, const SDL_Rect& area, Uint32 seed, bool round) {
  for (int y = 0; y < area.h; ++y) {
    // The pitch counts bytes, so the row offset is added to a byte pointer before the cast; area.x
    // is then added in whole pixels.
    auto* row =
        reinterpret_cast<Uint32*>(static_cast<Uint8*>(atlas->pixels) + (area.y + y) * atlas->pitch) + area.x;
    for (int x = 0; x < area.w; ++x) {
      // Pixel centres are scaled to -0.5..0.5 on both axes, so the round shape is an ellipse
      // touching the area's edges. In a 200 x 180 area a corner pixel gives about 0.25 + 0.25 =
      // 0.5 and falls outside.
      const float dx = (static_cast<float>(x) + 0.5f) / static_cast<float>(area.w) - 0.5f;
      const float dy = (static_cast<float>(y) + 0.5f) / static_cast<float>(area.h) - 0.5f;
      const bool inside = !round || dx * dx + dy * dy < 0.25f;
      const Uint32 r = (seed * 53 + static_cast<Uint32>(x) * 3) & 0xFF;
      const Uint32 g = (seed * 97 + static_cast<Uint32>(y) * 2) & 0xFF;
      const Uint32 b = (seed * 31 + static_cast<Uint32>(x ^ y)) & 0xFF;
      row[x] = inside ? 0xFF000000u | r << 16 | g << 8 | b : 0;
    }
  }
}

// Paints the atlas: the background, four 200 x 200 pictures (two stored
// turned) and six 64 x 64 pictures (two stored turned).
SDL_Surface* makeAtlas(std::vector<AtlasFrame>& frames) {
  SDL_Surface* atlas =
      SDL_CreateRGBSurfaceWithFormat(0, kAtlasSize, kAtlasSize, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(atlas, nullptr, 0);
  // The background must come first: makePlacements names it as frame 0, and HandDrawing draws
  // frame 0 without blending.
  frames.push_back({SDL_Rect{0, 0, kWidth, kHeight}, kWidth, kHeight, false});
  fillPicture(atlas, frames.back().stored, 7, false);
  for (int i = 0; i < 4; ++i) {
    const bool turned = i % 2 == 1;
    // Steps of 202 leave at least two transparent pixels between neighbours. For i = 1 the picture
    // is stored at x 202 as 180 x 200, while its upright size stays 200 x 180.
    const SDL_Rect at{i * 202, 770, turned ? 180 : 200, turned ? 200 : 180};
    frames.push_back({at, 200, 180, turned});
    fillPicture(atlas, at, static_cast<Uint32>(11 + i), i == 0);
  }
  for (int i = 0; i < 6; ++i) {
    const bool turned = i % 3 == 2;
    const SDL_Rect at{i * 66, 980, turned ? 60 : 64, turned ? 64 : 60};
    frames.push_back({at, 64, 60, turned});
    fillPicture(atlas, at, static_cast<Uint32>(40 + i), i % 2 == 0);
  }
  return atlas;
}

// The order of this list is the order in which both ways get the sprites, so the background goes
// in first and the small sprites come after the large ones.
std::vector<Placement> makePlacements() {
  std::vector<Placement> placements;
  placements.push_back({0, kWidth / 2.0f, kHeight / 2.0f, 0, 255});
  for (int i = 0; i < 40; ++i) {
    // Eight of the 40 are turned, by 15, 30 or 45 degrees: i = 5 gives 15 * (5 % 3 + 1) = 45. The
    // faded ones, i % 4 == 1, all show frame 2.
    const float rotation = i % 5 == 0 ? 15.0f * static_cast<float>(i % 3 + 1) : 0.0f;
    const uint8_t opacity = i % 4 == 1 ? 140 : 255;
    placements.push_back({1 + i % 4, static_cast<float>(120 + (i % 10) * 125),
                          static_cast<float>(110 + (i / 10) * 170), rotation, opacity});
  }
  for (int i = 0; i < 100; ++i) {
    const float rotation = i % 7 == 0 ? 30.0f : 0.0f;
    const uint8_t opacity = i % 5 == 2 ? 100 : 255;
    placements.push_back({5 + i % 6, static_cast<float>(40 + (i % 20) * 66),
                          static_cast<float>(60 + (i / 20) * 140), rotation, opacity});
  }
  return placements;
}

struct Scene {
  pw::RefPtr<pw::Texture> atlas;
  std::vector<AtlasFrame> frames;
  std::vector<Placement> placements;
  pw::RefPtr<pw::Node> root;
  // Not an owning pointer: the label lives as a child of root, and this stays null when no label
  // could be made.
  pw::Label* label = nullptr;
};

Scene buildScene() {
  Scene scene;
  // makeAtlas also fills scene.frames, which the loop below indexes, so it has to run first.
  scene.atlas = pw::Texture::createWithSurface(makeAtlas(scene.frames));
  scene.placements = makePlacements();
  scene.root = pw::Node::create();
  for (const Placement& p : scene.placements) {
    const AtlasFrame& f = scene.frames[static_cast<size_t>(p.frame)];
    // The rect carries the atlas corner but the upright size, and the flag says that the stored
    // area has its sides exchanged: frame 2 is passed as 200 x 180 at (202, 770).
    pw::RefPtr<pw::SpriteFrame> frame = pw::SpriteFrame::create(
        scene.atlas,
        pw::Rect{static_cast<float>(f.stored.x), static_cast<float>(f.stored.y), static_cast<float>(f.w),
                 static_cast<float>(f.h)},
        f.turned, pw::Vec2::ZERO, pw::Size{static_cast<float>(f.w), static_cast<float>(f.h)});
    pw::RefPtr<pw::Sprite> sprite = pw::Sprite::createWithSpriteFrame(frame.get());
    sprite->setPosition(p.x, p.y);
    sprite->setRotation(p.rotation);
    sprite->setOpacity(p.opacity);
    scene.root->addChild(sprite);
  }
  pw::RefPtr<pw::Label> label = pw::Label::createWithTTF("Skor 0130   Terbaik 0250", kFont, 40);
  if (label) {
    label->enableOutline(pw::Color4B{40, 20, 0, 255}, 3);
    label->setPosition(kWidth / 2.0f, kHeight - 40.0f);
    scene.label = label.get();
    scene.root->addChild(label);
  }
  return scene;
}

// The hand-written drawing: everything worked out once, then plain SDL calls.
class HandDrawing {
 public:
  // Keeps device textures that belong to the scene's pw::Texture objects, so it must be gone
  // before those and the renderer are released.
  HandDrawing(SDL_Renderer* renderer, Scene& scene, bool software)
      : _renderer(renderer), _software(software) {
    _atlas = scene.atlas->getDeviceTexture(renderer);
    const float texSize = static_cast<float>(kAtlasSize);
    for (const Placement& p : scene.placements) {
      const AtlasFrame& f = scene.frames[static_cast<size_t>(p.frame)];
      Blit blit;
      blit.src = f.stored;
      // Frames stored turned clockwise are drawn turned back by 90°.
      const float angle = p.rotation - (f.turned ? 90.0f : 0.0f);
      const float w = static_cast<float>(f.turned ? f.h : f.w);
      const float h = static_cast<float>(f.turned ? f.w : f.h);
      // SDL turns the blit about its centre, so it is placed as the picture lies in the atlas; p.y
      // counts from the bottom, SDL's y from the top. Frame 2 at (245, 110) is stored as 180 x
      // 200, so its blit starts at x 245 - 90 = 155 and y 768 - 110 - 100 = 558.
      blit.dst = SDL_FRect{p.x - w / 2, kHeight - p.y - h / 2, w, h};
      blit.angle = angle;
      blit.alpha = p.opacity;
      blit.opaque = p.frame == 0;
      _blits.push_back(blit);
      // The same quad as triangles, for hardware renderers.
      const float radians = -p.rotation * static_cast<float>(M_PI) / 180.0f;
      const float c = std::cos(radians), s = std::sin(radians);
      const float hw = static_cast<float>(f.w) / 2, hh = static_cast<float>(f.h) / 2;
      const float corners[4][2] = {{-hw, -hh}, {hw, -hh}, {-hw, hh}, {hw, hh}};  // BL BR TL TR, y up
      const float L = static_cast<float>(f.stored.x) / texSize, T = static_cast<float>(f.stored.y) / texSize;
      const float R = static_cast<float>(f.stored.x + f.stored.w) / texSize;
      const float B = static_cast<float>(f.stored.y + f.stored.h) / texSize;
      const SDL_FPoint uprightUv[4] = {{L, B}, {R, B}, {L, T}, {R, T}};
      // A picture stored turned clockwise has its upright bottom left corner at the stored top
      // left, its bottom right at the stored bottom left, and so on round.
      const SDL_FPoint turnedUv[4] = {{L, T}, {L, B}, {R, T}, {R, B}};
      const int base = static_cast<int>(_vertices.size());
      for (int k = 0; k < 4; ++k) {
        const float x = p.x + corners[k][0] * c - corners[k][1] * s;
        const float y = p.y + corners[k][0] * s + corners[k][1] * c;
        _vertices.push_back(SDL_Vertex{SDL_FPoint{x, kHeight - y}, SDL_Color{255, 255, 255, p.opacity},
                                       f.turned ? turnedUv[k] : uprightUv[k]});
      }
      // Two triangles, BL BR TL and TL BR TR, share a diagonal; the second placement has base 4
      // and adds 4 5 6 6 5 7.
      for (int index : {0, 1, 2, 2, 1, 3}) {
        _indices.push_back(base + index);
      }
    }
    if (software) {
      turnOnce();
    }
    if (scene.label) {
      pw::Texture* text = scene.label->getTexture();
      _label = text->getDeviceTexture(renderer);
      const pw::Size size = scene.label->getContentSize();
      const pw::Vec2 at = scene.label->getPosition();
      // Blits land on whole pixels (as the engine rounds them); triangles take the exact place.
      const float left = at.x - size.width / 2, top = kHeight - at.y - size.height / 2;
      _labelDst =
          SDL_FRect{software ? std::round(left) : left, software ? std::round(top) : top,
                    static_cast<float>(text->getPixelsWide()), static_cast<float>(text->getPixelsHigh())};
    }
  }

  // Only the turned pictures belong to this object; the atlas and label textures come from the
  // scene's pw::Texture objects, and main has them released later.
  ~HandDrawing() {
    for (const Blit& b : _blits) {
      if (b.turned) {
        SDL_DestroyTexture(b.turned);
      }
    }
  }

  void draw() {
    if (_software) {
      // The opaque background covers every pixel: no clear.
      for (const Blit& b : _blits) {
        if (b.turned) {
          SDL_SetTextureAlphaMod(b.turned, b.alpha);
          SDL_RenderCopy(_renderer, b.turned, nullptr, &b.turnedAt);
          continue;
        }
        // The one atlas texture carries blend mode and alpha as state, so both are set before each
        // copy from it; otherwise a sprite would inherit those of the one before.
        SDL_SetTextureBlendMode(_atlas, b.opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureAlphaMod(_atlas, b.alpha);
        if (b.angle == 0.0f) {
          SDL_RenderCopyF(_renderer, _atlas, &b.src, &b.dst);
        } else {
          // Reached only for a sprite whose turned picture could not be created; it is then turned
          // again in each frame.
          SDL_RenderCopyExF(_renderer, _atlas, &b.src, &b.dst, b.angle, nullptr, SDL_FLIP_NONE);
        }
      }
      SDL_SetTextureAlphaMod(_atlas, 255);
    } else {
      SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 255);
      SDL_RenderClear(_renderer);
      SDL_SetTextureBlendMode(_atlas, SDL_BLENDMODE_BLEND);
      // One call for all 141 placements, 564 vertices and 846 indices, drawn in index order.
      // Opacity is in the vertex colours, so faded and full sprites can share the batch.
      SDL_RenderGeometry(_renderer, _atlas, _vertices.data(), static_cast<int>(_vertices.size()),
                         _indices.data(), static_cast<int>(_indices.size()));
    }
    if (_label) {
      SDL_RenderCopyF(_renderer, _label, nullptr, &_labelDst);
    }
  }

 private:
  struct Blit {
    SDL_Rect src;
    SDL_FRect dst;
    // The sprite's rotation and the atlas turn together, clockwise in degrees: 15 degrees on a
    // frame stored turned gives 15 - 90 = -75. Even an unrotated sprite has an angle here if its
    // frame is stored turned.
    float angle;
    uint8_t alpha;
    bool opaque;
    SDL_Texture* turned = nullptr;  // turned once by SDL, then copied straight
    SDL_Rect turnedAt{};
  };

  // Each turned sprite is turned by SDL once into a picture of its own, at
  // the same sub-pixel place a whole number of pixels in, and copied after.
  void turnOnce() {
    for (Blit& b : _blits) {
      if (b.angle == 0.0f) {
        continue;
      }
      // Just room for the turned rectangle (and SDL's rounding): every pixel copied costs.
      const double r = b.angle * M_PI / 180.0, c = std::fabs(std::cos(r)), s = std::fabs(std::sin(r));
      // Half of what the turned rectangle gains on each axis, plus two; it may be negative. For
      // 180 x 200 at -90 degrees padX is 10 + 2 = 12 and padY is -10 + 2 = -8, so the picture is
      // 205 x 185, enough for the upright 200 x 180.
      const int padX = static_cast<int>(std::ceil((b.dst.w * c + b.dst.h * s - b.dst.w) / 2)) + 2;
      const int padY = static_cast<int>(std::ceil((b.dst.w * s + b.dst.h * c - b.dst.h) / 2)) + 2;
      const int w = static_cast<int>(std::ceil(b.dst.w)) + 2 * padX + 1;
      const int h = static_cast<int>(std::ceil(b.dst.h)) + 2 * padY + 1;
      b.turned = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
      if (!b.turned) {
        continue;
      }
      SDL_SetRenderTarget(_renderer, b.turned);
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
      SDL_RenderClear(_renderer);
      // Unblended and at full alpha, the atlas pixels arrive with their own alpha; blending and
      // fading wait for draw().
      SDL_SetTextureBlendMode(_atlas, SDL_BLENDMODE_NONE);
      SDL_SetTextureAlphaMod(_atlas, 255);
      // The fraction goes into the picture and the whole part into turnedAt. With a left edge of
      // 12.5 and padX 4, local.x is 4.5 and the picture is copied to 12 - 4 = 8.
      const float wholeX = std::floor(b.dst.x), wholeY = std::floor(b.dst.y);
      const SDL_FRect local{static_cast<float>(padX) + b.dst.x - wholeX,
                            static_cast<float>(padY) + b.dst.y - wholeY, b.dst.w, b.dst.h};
      SDL_RenderCopyExF(_renderer, _atlas, &b.src, &local, b.angle, nullptr, SDL_FLIP_NONE);
      // Back to the normal target, or the next frames would be drawn into this picture.
      SDL_SetRenderTarget(_renderer, nullptr);
      SDL_SetTextureBlendMode(b.turned, SDL_BLENDMODE_BLEND);
      b.turnedAt = SDL_Rect{static_cast<int>(wholeX) - padX, static_cast<int>(wholeY) - padY, w, h};
    }
  }
  SDL_Renderer* _renderer;
  bool _software;
  SDL_Texture* _atlas = nullptr;
  SDL_Texture* _label = nullptr;
  SDL_FRect _labelDst{};
  std::vector<Blit> _blits;
  std::vector<SDL_Vertex> _vertices;
  std::vector<int> _indices;
};

// Waits for the frame to be finished (a one-pixel read-back), so that both
// ways pay for their whole drawing, not just for queueing it.
void finishFrame(SDL_Renderer* renderer, SDL_Window* window) {
  Uint32 pixel = 0;
  const SDL_Rect one{0, 0, 1, 1};
  // Read before presenting, because the back buffer's content is not defined afterwards. The
  // software renderer in memory has no window and nothing to present.
  SDL_RenderReadPixels(renderer, &one, SDL_PIXELFORMAT_ARGB8888, &pixel, 4);
  if (window) {
    SDL_RenderPresent(renderer);
  }
}

double secondsSince(Uint64 start) {
  return static_cast<double>(SDL_GetPerformanceCounter() - start) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

// Counts pixels that differ by more than a little between the two ways.
int comparePictures(SDL_Renderer* renderer, Scene& scene, pw::SdlRenderer& engine, HandDrawing& hand) {
  std::vector<Uint32> a(static_cast<size_t>(kWidth) * kHeight), b(a.size());
  engine.beginFrame(pw::Color4B{0, 0, 0, 255});
  scene.root->visit(engine, pw::AffineTransform::IDENTITY);
  engine.endFrame();
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, a.data(), kWidth * 4);
  hand.draw();
  SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, b.data(), kWidth * 4);
  int differing = 0;
  int minX = kWidth, minY = kHeight, maxX = -1, maxY = -1;
  for (size_t i = 0; i < a.size(); ++i) {
    // Blue, green and red only; alpha, in the top byte, is left out. A channel of 100 against 108
    // still passes, 109 does not, and the break counts a pixel once however many channels differ.
    for (int shift = 0; shift < 24; shift += 8) {
      if (std::abs(static_cast<int>((a[i] >> shift) & 0xFF) - static_cast<int>((b[i] >> shift) & 0xFF)) > 8) {
        ++differing;
        const int x = static_cast<int>(i % kWidth), y = static_cast<int>(i / kWidth);
        minX = std::min(minX, x);
        maxX = std::max(maxX, x);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
        break;
      }
    }
  }
  if (std::getenv("BENCH_DUMP")) {
    for (auto [pixels, name] : {std::pair{&a, "/tmp/bench_tree.bmp"}, std::pair{&b, "/tmp/bench_hand.bmp"}}) {
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(pixels->data(), kWidth, kHeight, 32, kWidth * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
      SDL_SaveBMP(s, name);
      SDL_FreeSurface(s);
    }
  }
  if (differing > 0 && std::getenv("BENCH_VERBOSE")) {
    std::printf("  differing pixels within x %d..%d, y %d..%d\n", minX, maxX, minY, maxY);
  }
  return differing;
}

// Expects frames and rounds of at least 1, as main ensures: frames is a divisor, and the medians
// need at least one value. Building the scene, the warm-up and the comparison stay outside the
// timed loops.
void measure(const char* name, SDL_Renderer* renderer, SDL_Window* window, int frames, int rounds) {
  Scene scene = buildScene();
  pw::SdlRenderer engine(renderer);
  const bool software = engine.isSoftware();
  HandDrawing hand(renderer, scene, software);
  // Lasting turns are kept from the second frame on: compare the steady state.
  for (int warm = 0; warm < 2; ++warm) {
    engine.beginFrame(pw::Color4B{0, 0, 0, 255});
    scene.root->visit(engine, pw::AffineTransform::IDENTITY);
    engine.endFrame();
  }
  const int differing = comparePictures(renderer, scene, engine, hand);

  std::vector<double> treeTimes, handTimes, ratios;
  for (int round = 0; round < rounds; ++round) {
    Uint64 start = SDL_GetPerformanceCounter();
    for (int i = 0; i < frames; ++i) {
      engine.beginFrame(pw::Color4B{0, 0, 0, 255});
      scene.root->visit(engine, pw::AffineTransform::IDENTITY);
      engine.endFrame();
      finishFrame(renderer, window);
    }
    treeTimes.push_back(secondsSince(start) / frames);
    start = SDL_GetPerformanceCounter();
    for (int i = 0; i < frames; ++i) {
      hand.draw();
      finishFrame(renderer, window);
    }
    handTimes.push_back(secondsSince(start) / frames);
    ratios.push_back(treeTimes.back() / handTimes.back());
  }
  // The two ways alternate round by round, so a busy machine slows both; the
  // median of the per-round ratios is the figure that says how they compare.
  std::sort(ratios.begin(), ratios.end());
  // With 21 rounds this is index 10, the eleventh sorted value. It need not equal the quotient of
  // the two printed times, as each list is sorted on its own.
  const double ratio = ratios[ratios.size() / 2];
  std::sort(treeTimes.begin(), treeTimes.end());
  std::sort(handTimes.begin(), handTimes.end());
  const double tree = treeTimes[treeTimes.size() / 2] * 1000.0;
  const double byHand = handTimes[handTimes.size() / 2] * 1000.0;
  const pw::SdlRenderer::Stats& stats = engine.getStats();
  std::printf(
      "%-10s node tree %7.3f ms/frame   hand-written %7.3f ms/frame   ratio %.3f   "
      "(tree: %d quads, %d blits (%d from kept turns), %d fills, %d triangle batches%s; %d differing "
      "pixels)\n",
      name, tree, byHand, ratio, stats.quads, stats.copies, stats.cachedTurns, stats.fills,
      stats.geometryCalls, stats.clearSkipped ? ", no clear" : "", differing);
}

}  // namespace

int main(int argc, char** argv) {
  int frames = 10;
  int rounds = 21;
  // Options come in pairs: a last argument without a value is ignored, and an unknown option is
  // skipped together with its value.
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--frames") == 0) {
      frames = std::max(1, std::atoi(argv[i + 1]));
    }
    if (std::strcmp(argv[i], "--rounds") == 0) {
      rounds = std::max(1, std::atoi(argv[i + 1]));
    }
  }
  const bool display = std::getenv("DISPLAY") != nullptr && SDL_Init(SDL_INIT_VIDEO) == 0;
  std::printf(
      "frame: 1 background %dx%d, 40 sprites 200x200, 100 sprites 64x64, 1 label; median of %d rounds of %d "
      "frames\n",
      kWidth, kHeight, rounds, frames);
  if (!display) {
    std::printf("no display: software renderer into memory only (run under xvfb-run -a for OpenGL)\n");
    SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(target);
    measure("software", renderer, nullptr, frames, rounds);
    // Textures belong to a renderer, so they go first, then the renderer, and last the surface it
    // draws into.
    pw::Texture::releaseDeviceTextures(renderer);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    return 0;
  }
  for (const char* driver : {"software", "opengl"}) {
    // Hints are read when a renderer is created, so they are set before that. Waiting for vertical
    // sync would hide the drawing time.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    SDL_Window* window =
        SDL_CreateWindow("render_frame_bench", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth,
                         kHeight, std::strcmp(driver, "opengl") == 0 ? SDL_WINDOW_OPENGL : 0);
    SDL_Renderer* renderer =
        window
            ? SDL_CreateRenderer(window, -1, std::strcmp(driver, "software") == 0 ? SDL_RENDERER_SOFTWARE : 0)
            : nullptr;
    SDL_RendererInfo info{};
    // The hint is only a wish: SDL may give another driver, so its name is checked, lest figures
    // be printed under the wrong one.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, driver) != 0) {
      std::printf("%-10s not available: %s\n", driver, SDL_GetError());
    } else {
      measure(driver, renderer, window, frames, rounds);
    }
    if (renderer) {
      pw::Texture::releaseDeviceTextures(renderer);
      SDL_DestroyRenderer(renderer);
    }
    if (window) {
      SDL_DestroyWindow(window);
    }
  }
  SDL_Quit();
  return 0;
}
