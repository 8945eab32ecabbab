#include "engine/render/damage_redraw.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <optional>

#include "engine/render/frame_record.hpp"
#include "engine/render/plain_copy.hpp"
#include "engine/render/sdl_renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/upright_copy.hpp"

namespace pw {
namespace {

// How far a frame may drift from the last one before comparing it costs more than drawing it whole.
constexpr size_t kLookAhead = 32;
// Rectangles kept apart at most; a rectangle costs about as much as drawing a 16 x 16 tile more.
constexpr size_t kMostRegions = 64;
constexpr int64_t kRegionCostPixels = int64_t{16} * 16;
constexpr size_t kMostBoxes = 512;
// Above this share of the output, one whole redraw replaces the regions.
constexpr int64_t kWholeAbovePercent = 60;
// Marks a footprint so that it matches nothing in the next frame.
constexpr uint64_t kRedrawNextFrame = 0x9e3779b97f4a7c15ull;

// What decides a command's pixels, folded into 64 bits a word at a time (a
// still screen digests every vertex of every frame, so this runs thousands
// of times a frame). Each step is the multiply-rotate-multiply round of the
// common 64-bit hashes: for a given state it maps the word one-to-one, and for
// a given word the state, so two drawings that differ in one word never give
// the same key; key() then spreads every bit over the whole key.
struct Digest {
  uint64_t value = 0x27d4eb2f165667c5ull;
  void add(uint64_t word) {
    value = std::rotl(value + word * 0xc2b2ae3d27d4eb4full, 31) * 0x9e3779b185ebca87ull;
  }
  void add(float number) { add(static_cast<uint64_t>(bitsOf(number))); }
  /// Two numbers of a point in one word.
  void add(float first, float second) {
    add(static_cast<uint64_t>(bitsOf(first)) << 32 | static_cast<uint64_t>(bitsOf(second)));
  }
  [[nodiscard]] uint64_t key() const {
    uint64_t x = value;
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
  }

 private:
  static uint32_t bitsOf(float number) {
    uint32_t bits = 0;
    std::memcpy(&bits, &number, sizeof bits);
    return bits;
  }
};

// Widened before multiplying, so a large rectangle does not overflow an int.
int64_t area(const SDL_Rect& r) { return static_cast<int64_t>(r.w) * r.h; }

bool isEmpty(const SDL_Rect& r) { return r.w <= 0 || r.h <= 0; }

SDL_Rect unite(const SDL_Rect& a, const SDL_Rect& b) {
  SDL_Rect out;
  SDL_UnionRect(&a, &b, &out);
  return out;
}

// Rectangles that merely share an edge do not overlap: x 0 to 10 and x 10 to 20 stay two regions.
bool overlaps(const SDL_Rect& a, const SDL_Rect& b) { return SDL_HasIntersection(&a, &b) == SDL_TRUE; }

bool contains(const SDL_Rect& outer, const SDL_Rect& inner) {
  return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
         inner.y + inner.h <= outer.y + outer.h;
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b) {
  return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

bool sameColor(const Color4B& a, const Color4B& b) {
  return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

}  // namespace

void DamageRedraw::measure(const SdlRenderer& renderer, const FrameRecord& record) {
  _current.clear();
  _footprintOf.clear();
  _clipStack.clear();
  _clipStack.push_back(renderer.getViewport());
  const bool softwareBlits = renderer.useCopies();
  for (const FrameRecord::Command& command : record.getCommands()) {
    if (command.kind == FrameRecord::Kind::PushClip) {
      const SDL_Rect wanted = renderer.toPixelRect(command.clip);
      SDL_Rect clipped{0, 0, 0, 0};
      if (!SDL_IntersectRect(&_clipStack.back(), &wanted, &clipped)) {
        clipped = SDL_Rect{0, 0, 0, 0};
      }
      _clipStack.push_back(clipped);
      _footprintOf.push_back(-1);
      continue;
    }
    if (command.kind == FrameRecord::Kind::PopClip) {
      if (_clipStack.size() > 1) {
        _clipStack.pop_back();
      }
      _footprintOf.push_back(-1);
      continue;
    }
    const SDL_Rect& clip = _clipStack.back();
    Digest digest;
    digest.add(static_cast<uint64_t>(command.kind) << 8 | static_cast<uint64_t>(command.blend));
    digest.add(command.texture ? command.texture->getPixelsId() : 0);
    digest.add(static_cast<uint64_t>(static_cast<uint32_t>(clip.x)) << 32 | static_cast<uint32_t>(clip.y));
    digest.add(static_cast<uint64_t>(static_cast<uint32_t>(clip.w)) << 32 | static_cast<uint32_t>(clip.h));
    const std::span<const Vertex> vertices = record.getVertices(command);
    Footprint footprint;
    footprint.safeToCut = !softwareBlits;
    bool plainCopy = false;
    // Where the software renderer puts an upright picture, whatever its size (upright_copy.hpp).
    std::optional<UprightCopy> upright;
    SDL_FPoint corners[4];
    bool turned = false;
    if (command.kind == FrameRecord::Kind::Quad) {
      Vertex quad[4];
      for (size_t i = 0; i < 4; ++i) {
        quad[i] = vertices[i];
        corners[i] = renderer.toPixel(quad[i].position);
      }
      if (softwareBlits) {
        upright = findUprightCopy(command.texture, corners, quad, renderer.getMostScaledCopyPixels());
      } else {
        upright = findScaledUpright(command.texture, corners, quad);  // put on whole pixels by GL too
      }
      plainCopy = !upright && isPlainCopy(command.texture, corners, quad);
      // SDL turns a picture whole before copying it, and fills a slanted
      // quad's triangles pixel by pixel: either cuts exactly. (An upright
      // quad sent as triangles may become SDL's own scaled copy, which does not.)
      turned = softwareBlits && command.texture && !isAxisAligned(corners) &&
               sameColor(quad[0].color, quad[1].color) && sameColor(quad[0].color, quad[2].color) &&
               sameColor(quad[0].color, quad[3].color);
      footprint.safeToCut =
          !softwareBlits || upright || plainCopy || turned || (!command.texture && isAxisAligned(corners));
    }
    float minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
    bool visible = false;
    for (size_t v = 0; v < vertices.size(); ++v) {
      const Vertex& vertex = vertices[v];
      // In pixels, so that a moved view changes every key.
      const SDL_FPoint at =
          command.kind == FrameRecord::Kind::Quad ? corners[v] : renderer.toPixel(vertex.position);
      if (!plainCopy && !upright) {
        digest.add(at.x, at.y);
      }
      if (!upright || !softwareBlits) {
        // GL samples the picture where the coordinates say, not at whole source pixels.
        digest.add(vertex.uv.x, vertex.uv.y);
      }
      digest.add(static_cast<uint64_t>(vertex.color.r) << 24 | static_cast<uint64_t>(vertex.color.g) << 16 |
                 static_cast<uint64_t>(vertex.color.b) << 8 | vertex.color.a);
      minX = std::min(minX, at.x);
      maxX = std::max(maxX, at.x);
      minY = std::min(minY, at.y);
      maxY = std::max(maxY, at.y);
      visible = visible || vertex.color.a != 0;
    }
    if (plainCopy) {
      // A plain copy lands on whole pixels (its edges rounded): a title
      // drifting four pixels a second changes four times a second, not sixty.
      digest.add(std::round(minX), std::round(maxX));
      digest.add(std::round(minY), std::round(maxY));
    }
    if (upright) {
      // Its pixels are decided by the source and the rounded place alone: a
      // pulse that rounds to the same size as the frame before draws nothing.
      for (const SDL_Rect& r : {upright->src, upright->dst}) {
        digest.add(static_cast<uint64_t>(static_cast<uint32_t>(r.x)) << 32 | static_cast<uint32_t>(r.y));
        digest.add(static_cast<uint64_t>(static_cast<uint32_t>(r.w)) << 32 | static_cast<uint32_t>(r.h));
      }
    }
    // Four indices a word, after their count (so that a shorter list never reads as a longer one).
    const std::span<const uint16_t> indices = record.getIndices(command);
    digest.add(static_cast<uint64_t>(vertices.size()) << 32 | indices.size());
    for (size_t first = 0; first < indices.size(); first += 4) {
      uint64_t word = 0;
      for (size_t k = first; k < std::min(first + 4, indices.size()); ++k) {
        word = word << 16 | indices[k];
      }
      digest.add(word);
    }
    footprint.key = digest.key();
    // A pixel of room for rounding and filtering, two where SDL places a turned picture itself.
    const float margin = footprint.safeToCut && !turned ? 1.0f : 2.0f;
    constexpr float kFar = 1e7f;  // beyond any output, and safe to turn into an int
    if (upright) {
      // Exactly the pixels it writes.
      if (!visible || !SDL_IntersectRect(&upright->dst, &clip, &footprint.box)) {
        footprint.box = SDL_Rect{0, 0, 0, 0};
      }
    } else if (visible && std::isfinite(minX) && std::isfinite(minY) && std::isfinite(maxX) &&
               std::isfinite(maxY)) {
      const float left = std::clamp(std::floor(minX) - margin, -kFar, kFar);
      const float top = std::clamp(std::floor(minY) - margin, -kFar, kFar);
      const float right = std::clamp(std::ceil(maxX) + margin, -kFar, kFar);
      const float bottom = std::clamp(std::ceil(maxY) + margin, -kFar, kFar);
      const SDL_Rect bounds{static_cast<int>(left), static_cast<int>(top), static_cast<int>(right - left),
                            static_cast<int>(bottom - top)};
      if (!SDL_IntersectRect(&bounds, &clip, &footprint.box)) {
        footprint.box = SDL_Rect{0, 0, 0, 0};
      }
    }
    _footprintOf.push_back(static_cast<int32_t>(_current.size()));
    _current.push_back(footprint);
  }
}

// Skips a box that one region already covers. Smaller regions inside the new box stay until
// mergeOverlapping joins them.
void DamageRedraw::addDamage(const SDL_Rect& box) {
  if (isEmpty(box)) {
    return;
  }
  for (SDL_Rect& region : _damage) {
    if (contains(region, box)) {
      return;
    }
  }
  _damage.push_back(box);
}

// Pairs equal commands of the two frames in order; whatever is left over
// (moved, changed, new or gone) is damage, where it was and where it is.
void DamageRedraw::compare() {
  _damage.clear();
  size_t i = 0;
  size_t j = 0;
  const size_t oldCount = _previous.size();
  const size_t newCount = _current.size();
  while (i < oldCount && j < newCount) {
    if (_previous[i].key == _current[j].key) {
      ++i;
      ++j;
      continue;
    }
    size_t skipNew = 0;
    for (size_t k = j + 1; k < newCount && k <= j + kLookAhead; ++k) {
      if (_current[k].key == _previous[i].key) {
        skipNew = k - j;
        break;
      }
    }
    size_t skipOld = 0;
    for (size_t k = i + 1; k < oldCount && k <= i + kLookAhead; ++k) {
      if (_previous[k].key == _current[j].key) {
        skipOld = k - i;
        break;
      }
    }
    if (skipNew > 0 && (skipOld == 0 || skipNew <= skipOld)) {
      for (size_t k = 0; k < skipNew; ++k) {
        addDamage(_current[j + k].box);
      }
      j += skipNew;
    } else if (skipOld > 0) {
      for (size_t k = 0; k < skipOld; ++k) {
        addDamage(_previous[i + k].box);
      }
      i += skipOld;
    } else {
      addDamage(_previous[i].box);
      addDamage(_current[j].box);
      ++i;
      ++j;
    }
  }
  for (; i < oldCount; ++i) {
    addDamage(_previous[i].box);
  }
  for (; j < newCount; ++j) {
    addDamage(_current[j].box);
  }
  if (_damage.size() > kMostBoxes) {
    // Joining that many costs more than drawing the box around them all.
    SDL_Rect all = _damage.front();
    for (const SDL_Rect& box : _damage) {
      all = unite(all, box);
    }
    _damage.assign(1, all);
  }
  mergeOverlapping();
  growAroundUncuttable();
}

// Overlapping rectangles become one (drawing the overlap twice would blend
// it twice). Apart ones stay apart unless joining them adds fewer pixels than
// a rectangle of its own costs (one more pass over the frame's drawing and
// one more copy to the screen): lamps at the corners of a still screen are
// drawn as small rectangles, not as the box around them all. Past a bound the
// pair that wastes least is joined, so a busy frame stays cheap to sort out.
void DamageRedraw::mergeOverlapping() {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t a = 0; a < _damage.size(); ++a) {
      for (size_t b = a + 1; b < _damage.size();) {
        const SDL_Rect both = unite(_damage[a], _damage[b]);
        if (overlaps(_damage[a], _damage[b]) ||
            area(both) - area(_damage[a]) - area(_damage[b]) <= kRegionCostPixels) {
          _damage[a] = both;
          _damage.erase(_damage.begin() + static_cast<std::ptrdiff_t>(b));
          merged = true;
        } else {
          ++b;
        }
      }
    }
    if (!merged && _damage.size() > kMostRegions) {
      size_t bestA = 0;
      size_t bestB = 1;
      int64_t bestWaste = INT64_MAX;
      for (size_t a = 0; a < _damage.size(); ++a) {
        for (size_t b = a + 1; b < _damage.size(); ++b) {
          const int64_t waste = area(unite(_damage[a], _damage[b])) - area(_damage[a]) - area(_damage[b]);
          if (waste < bestWaste) {
            bestWaste = waste;
            bestA = a;
            bestB = b;
          }
        }
      }
      _damage[bestA] = unite(_damage[bestA], _damage[bestB]);
      _damage.erase(_damage.begin() + static_cast<std::ptrdiff_t>(bestB));
      merged = true;
    }
  }
}

// Widens any region that would cut through an uncuttable command until it holds the whole box. It
// repeats because a wider region may touch the next such command, or another region, which is then
// merged. The current footprints suffice, as old ones are only painted over.
void DamageRedraw::growAroundUncuttable() {
  for (bool grown = true; grown;) {
    grown = false;
    for (const Footprint& footprint : _current) {
      if (footprint.safeToCut || isEmpty(footprint.box)) {
        continue;
      }
      for (SDL_Rect& region : _damage) {
        if (overlaps(region, footprint.box) && !contains(region, footprint.box)) {
          region = unite(region, footprint.box);
          grown = true;
        }
      }
    }
    if (grown) {
      mergeOverlapping();
    }
  }
}

// A plain sum is exact because the regions no longer overlap when this is called.
int64_t DamageRedraw::damagedPixels() const {
  int64_t pixels = 0;
  for (const SDL_Rect& region : _damage) {
    pixels += area(region);
  }
  return pixels;
}

void DamageRedraw::draw(SdlRenderer& renderer, const FrameRecord& record, const Color4B& clearColor) {
  plan(renderer, record, clearColor);
  drawPlanned(renderer, record, clearColor);
}

void DamageRedraw::plan(const SdlRenderer& renderer, const FrameRecord& record, const Color4B& clearColor) {
  const SDL_Rect output = renderer.getOutputRect();
  const SDL_Rect viewport = renderer.getViewport();
  measure(renderer, record);
  const bool sameFrame = _valid && sameRect(output, _lastOutput) && sameRect(viewport, _lastViewport) &&
                         renderer.getViewScale() == _lastScale && sameColor(clearColor, _lastClear);
  _stats = Stats{};
  _stats.outputPixels = area(output);
  if (sameFrame) {
    compare();
    for (SDL_Rect& region : _damage) {
      SDL_Rect inside{0, 0, 0, 0};
      region = SDL_IntersectRect(&region, &output, &inside) ? inside : SDL_Rect{0, 0, 0, 0};
    }
    std::erase_if(_damage, isEmpty);
  }
  if (!sameFrame || damagedPixels() * 100 > area(output) * kWholeAbovePercent) {
    _damage.clear();
    _damage.push_back(output);
    _stats.whole = true;
  }
  _stats.regions = static_cast<int>(_damage.size());
  _stats.pixels = damagedPixels();
}

void DamageRedraw::drawPlanned(SdlRenderer& renderer, const FrameRecord& record, const Color4B& clearColor) {
  const std::span<const FrameRecord::Command> commands = record.getCommands();
  for (size_t r = 0; r < _damage.size(); ++r) {
    const SDL_Rect& region = _damage[r];
    if (r == 0) {
      renderer.beginFrame(clearColor, region);
    } else {
      renderer.beginRegion(region);
    }
    for (size_t c = 0; c < commands.size(); ++c) {
      const int32_t footprint = _footprintOf[c];
      if (footprint >= 0 && !overlaps(_current[static_cast<size_t>(footprint)].box, region)) {
        continue;
      }
      const int provisional = renderer.getStats().provisionalTurns;
      record.replay(commands[c], renderer);
      if (footprint >= 0 && renderer.getStats().provisionalTurns != provisional) {
        // Drawn now one way, next frame another: it must not count as unchanged then.
        _current[static_cast<size_t>(footprint)].key ^= kRedrawNextFrame;
      }
    }
  }
  if (_damage.empty()) {
    // Nothing changed: the output already shows this frame.
    renderer.beginFrame(clearColor, SDL_Rect{0, 0, 0, 0});
  }
  renderer.endFrame();

  std::swap(_previous, _current);
  _valid = true;
  _lastOutput = renderer.getOutputRect();
  _lastViewport = renderer.getViewport();
  _lastScale = renderer.getViewScale();
  _lastClear = clearColor;
}

}  // namespace pw
