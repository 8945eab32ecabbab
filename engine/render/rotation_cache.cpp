#include "engine/render/rotation_cache.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>

namespace pw {
namespace {

// Room around the turned picture for SDL's rounding of its place.
constexpr int kMargin = 2;
constexpr size_t kSeenSlots = 512;
// Scaled pictures shown in one frame, at most, before one is scaled again in a slot used already.
constexpr size_t kScaledSlots = 16;
// Frames a scaled picture's slot stays unused before it is let go.
constexpr uint64_t kScaledSlotFrames = 120;

size_t bytesOf(float width, float height) {
  return static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
}

size_t mix(size_t seed, size_t value) {
  return seed ^ (value + 0x9e3779b97f4a7c15ull + (seed << 6) + (seed >> 2));
}

}  // namespace

bool RotationCache::Key::operator==(const Key& other) const {
  return texture == other.texture && pixelsId == other.pixelsId && src.x == other.src.x &&
         src.y == other.src.y && src.w == other.src.w && src.h == other.src.h && width == other.width &&
         height == other.height && fractionX == other.fractionX && fractionY == other.fractionY &&
         angle == other.angle && flip == other.flip;
}

size_t RotationCache::KeyHash::operator()(const Key& key) const {
  size_t h = std::hash<const void*>()(key.texture);
  h = mix(h, std::hash<uint64_t>()(key.pixelsId));
  for (int v : {key.src.x, key.src.y, key.src.w, key.src.h, key.flip}) {
    h = mix(h, std::hash<int>()(v));
  }
  for (float v : {key.width, key.height, key.fractionX, key.fractionY}) {
    h = mix(h, std::hash<float>()(v));
  }
  return mix(h, std::hash<double>()(key.angle));
}

RotationCache::RotationCache(SDL_Renderer* renderer, size_t byteBudget)
    : _renderer(renderer), _budget(byteBudget), _seen(kSeenSlots, Seen{Key{}, 0}), _scaled(kScaledSlots) {}

RotationCache::~RotationCache() { clear(); }

void RotationCache::beginFrame() {
  ++_frame;
  _stats = {};
  for (ScaledSlot& slot : _scaled) {
    if (slot.picture && slot.used + kScaledSlotFrames < _frame) {
      freeSlot(slot);
    }
  }
}

bool RotationCache::Key::sameSource(const Key& other) const {
  return texture == other.texture && pixelsId == other.pixelsId && src.x == other.src.x &&
         src.y == other.src.y && src.w == other.src.w && src.h == other.src.h;
}

size_t RotationCache::getCount() const {
  return _entries.size() +
         static_cast<size_t>(std::count_if(_scaled.begin(), _scaled.end(),
                                           [](const ScaledSlot& slot) { return slot.picture; }));
}

void RotationCache::freeSlot(ScaledSlot& slot) {
  if (slot.picture) {
    _bytes -= bytesOf(static_cast<float>(slot.capacityW), static_cast<float>(slot.capacityH));
    _scaledBytes -= bytesOf(static_cast<float>(slot.capacityW), static_cast<float>(slot.capacityH));
    SDL_DestroyTexture(slot.picture);
  }
  slot = ScaledSlot{};
}

void RotationCache::drop(std::list<Entry>::iterator entry) {
  _bytes -= static_cast<size_t>(entry->width) * static_cast<size_t>(entry->height) * 4;
  SDL_DestroyTexture(entry->picture);
  _entries.erase(entry->key);
  _ages.erase(entry);
}

void RotationCache::clear() {
  for (const Entry& entry : _ages) {
    SDL_DestroyTexture(entry.picture);
  }
  _entries.clear();
  _ages.clear();
  std::fill(_seen.begin(), _seen.end(), Seen{Key{}, 0});
  for (ScaledSlot& slot : _scaled) {
    freeSlot(slot);
  }
  _bytes = 0;
}

// Where a turn not cached yet is remembered: its own slot if it has one, else a free or stale one among a
// few, so that two turns whose keys share a slot do not keep pushing each other out frame after frame.
RotationCache::Seen& RotationCache::seenSlot(const Key& key) {
  constexpr size_t kProbes = 4;
  const size_t first = KeyHash()(key) % _seen.size();
  Seen* free = nullptr;
  for (size_t i = 0; i < kProbes; ++i) {
    Seen& slot = _seen[(first + i) % _seen.size()];
    if (slot.key == key) {
      return slot;
    }
    const bool stale = slot.frame == 0 || slot.frame + 1 < _frame;
    if (free == nullptr && stale) {
      free = &slot;
    }
  }
  return free != nullptr ? *free : _seen[first];
}

bool RotationCache::draw(SDL_Texture* texture, uint64_t pixelsId, const SDL_Rect& src, const SDL_FRect& dst,
                         double angle, SDL_RendererFlip flip) {
  const float wholeX = std::floor(dst.x);
  const float wholeY = std::floor(dst.y);
  const Key key{
      texture, pixelsId, src, dst.w, dst.h, dst.x - wholeX, dst.y - wholeY, angle, static_cast<int>(flip)};
  Entry* entry = nullptr;
  if (auto it = _entries.find(key); it != _entries.end()) {
    _ages.splice(_ages.begin(), _ages, it->second);
    entry = &_ages.front();
    ++_stats.hits;
  } else {
    Seen& seen = seenSlot(key);
    // Kept only when it showed in the frame just before: a turn that comes
    // back now and then (a wiggle, a swing on a loop) would otherwise be
    // turned and kept anew at every angle it passes, every time round.
    if (!(seen.key == key) || seen.frame == 0 || seen.frame + 1 != _frame) {
      seen = Seen{key, _frame};
      ++_stats.firstSights;
      return false;
    }
    seen = Seen{Key{}, 0};
    entry = make(key, texture, src, angle, flip);
    if (!entry) {
      return false;
    }
    ++_stats.made;
  }
  copyKept(texture, entry->picture, SDL_Rect{0, 0, entry->width, entry->height},
           SDL_Rect{static_cast<int>(wholeX) - entry->offsetX, static_cast<int>(wholeY) - entry->offsetY,
                    entry->width, entry->height});
  return true;
}

bool RotationCache::drawScaled(SDL_Texture* texture, uint64_t pixelsId, const SDL_Rect& src,
                               const SDL_Rect& dst) {
  if (dst.w <= 0 || dst.h <= 0 || static_cast<int64_t>(dst.w) * dst.h > getMostScaledPixels()) {
    return false;
  }
  const Key key{texture, pixelsId, src, static_cast<float>(dst.w), static_cast<float>(dst.h), 0, 0, 0.0, 0};
  ScaledSlot* slot = nullptr;
  for (ScaledSlot& candidate : _scaled) {
    if (candidate.holds && candidate.key == key) {
      slot = &candidate;
      break;
    }
  }
  if (slot) {
    ++_stats.scaledHits;
  } else {
    slot = makeScaled(key, texture, src);
    if (!slot) {
      return false;
    }
    ++_stats.scaledMade;
  }
  slot->used = _frame;
  copyKept(texture, slot->picture, SDL_Rect{0, 0, dst.w, dst.h}, dst);
  return true;
}

void RotationCache::copyKept(SDL_Texture* texture, SDL_Texture* picture, const SDL_Rect& part,
                             const SDL_Rect& at) {
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_GetTextureBlendMode(texture, &blend);
  SDL_SetTextureColorMod(picture, r, g, b);
  SDL_SetTextureAlphaMod(picture, a);
  SDL_SetTextureBlendMode(picture, blend);
  SDL_RenderCopy(_renderer, picture, &part, &at);
}

template <typename Draw>
SDL_Texture* RotationCache::paint(SDL_Texture* texture, int width, int height, Draw draw) {
  SDL_Texture* picture =
      SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, width, height);
  if (!picture) {
    return nullptr;
  }
  if (!paintInto(picture, texture, true, draw)) {
    SDL_DestroyTexture(picture);
    return nullptr;
  }
  return picture;
}

template <typename Draw>
bool RotationCache::paintInto(SDL_Texture* picture, SDL_Texture* texture, bool clearFirst, Draw draw) {
  SDL_Texture* previous = SDL_GetRenderTarget(_renderer);
  Uint8 r = 255, g = 255, b = 255, a = 255;
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureColorMod(texture, &r, &g, &b);
  SDL_GetTextureAlphaMod(texture, &a);
  SDL_GetTextureBlendMode(texture, &blend);
  bool drawn = SDL_SetRenderTarget(_renderer, picture) == 0;
  if (drawn) {
    if (clearFirst) {
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(_renderer, 0, 0, 0, 0);
      SDL_RenderClear(_renderer);
    }
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    drawn = draw();
    SDL_SetTextureColorMod(texture, r, g, b);
    SDL_SetTextureAlphaMod(texture, a);
    SDL_SetTextureBlendMode(texture, blend);
  }
  SDL_SetRenderTarget(_renderer, previous);
  return drawn;
}

RotationCache::Entry* RotationCache::keep(const Key& key, SDL_Texture* picture, int offsetX, int offsetY,
                                          int width, int height) {
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  evictTo(_budget - bytes);
  _ages.push_front(Entry{key, picture, offsetX, offsetY, width, height});
  _bytes += bytes;
  _entries[key] = _ages.begin();
  return &_ages.front();
}

// A new scaled picture goes into the slot its picture had at another size,
// else a free slot, else the one least recently used. A slot used already in
// this frame is safe to draw over: SDL has drawn what was copied from it
// before it draws into it again.
RotationCache::ScaledSlot* RotationCache::makeScaled(const Key& key, SDL_Texture* texture,
                                                     const SDL_Rect& src) {
  ScaledSlot* slot = nullptr;
  for (ScaledSlot& candidate : _scaled) {
    if (candidate.holds && candidate.key.sameSource(key) && candidate.used != _frame) {
      slot = &candidate;
      break;
    }
  }
  for (ScaledSlot& candidate : _scaled) {
    if (!slot && !candidate.picture) {
      slot = &candidate;
    }
  }
  if (!slot) {
    slot = &_scaled.front();
    for (ScaledSlot& candidate : _scaled) {
      if (candidate.used < slot->used) {
        slot = &candidate;
      }
    }
  }
  const int width = static_cast<int>(key.width);
  const int height = static_cast<int>(key.height);
  slot->holds = false;
  if (slot->capacityW < width || slot->capacityH < height) {
    // Grown to the largest size it has held, so a pulse stops allocating after its first round.
    const int capacityW = std::max(slot->capacityW, width);
    const int capacityH = std::max(slot->capacityH, height);
    freeSlot(*slot);
    const size_t bytes = bytesOf(static_cast<float>(capacityW), static_cast<float>(capacityH));
    // Scaled pictures take at most half the bytes, the oldest going first.
    while (_scaledBytes + bytes > _budget / 2) {
      ScaledSlot* oldest = nullptr;
      for (ScaledSlot& candidate : _scaled) {
        if (candidate.picture && (!oldest || candidate.used < oldest->used)) {
          oldest = &candidate;
        }
      }
      if (!oldest) {
        break;
      }
      freeSlot(*oldest);
    }
    evictTo(_budget > bytes ? _budget - bytes : 0);
    slot->picture = SDL_CreateTexture(_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                                      capacityW, capacityH);
    if (!slot->picture) {
      *slot = ScaledSlot{};
      return nullptr;
    }
    slot->capacityW = capacityW;
    slot->capacityH = capacityH;
    _bytes += bytes;
    _scaledBytes += bytes;
  }
  // SDL's own scaling of the whole picture into a corner of exactly that
  // size, every pixel of which it writes: nothing of it is cut.
  const bool drawn = paintInto(slot->picture, texture, false, [&] {
    const SDL_Rect corner{0, 0, width, height};
    return SDL_RenderCopy(_renderer, texture, &src, &corner) == 0;
  });
  if (!drawn) {
    return nullptr;
  }
  slot->key = key;
  slot->holds = true;
  slot->used = _frame;
  return slot;
}

RotationCache::Entry* RotationCache::make(const Key& key, SDL_Texture* texture, const SDL_Rect& src,
                                          double angle, SDL_RendererFlip flip) {
  const double radians = angle * M_PI / 180.0;
  const double c = std::fabs(std::cos(radians)), s = std::fabs(std::sin(radians));
  const double turnedW = key.width * c + key.height * s;
  const double turnedH = key.width * s + key.height * c;
  // The picture's rectangle sits at the same sub-pixel place as on screen, a
  // whole number of pixels in, so SDL rounds it the same way.
  const int offsetX = static_cast<int>(std::ceil((turnedW - key.width) / 2.0)) + kMargin;
  const int offsetY = static_cast<int>(std::ceil((turnedH - key.height) / 2.0)) + kMargin;
  const int width = static_cast<int>(std::ceil(key.width)) + 2 * offsetX + 1;
  const int height = static_cast<int>(std::ceil(key.height)) + 2 * offsetY + 1;
  const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height) * 4;
  if (bytes > _budget / 4) {
    return nullptr;  // one picture must not push out all the others
  }
  SDL_Texture* picture = paint(texture, width, height, [&] {
    const SDL_FRect local{static_cast<float>(offsetX) + key.fractionX,
                          static_cast<float>(offsetY) + key.fractionY, key.width, key.height};
    return SDL_RenderCopyExF(_renderer, texture, &src, &local, angle, nullptr, flip) == 0;
  });
  return picture ? keep(key, picture, offsetX, offsetY, width, height) : nullptr;
}

void RotationCache::evictTo(size_t budget) {
  while (_bytes > budget && !_ages.empty()) {
    drop(std::prev(_ages.end()));
  }
}

}  // namespace pw
