#pragma once
// Turned pictures for SDL's software renderer, kept between frames. That
// renderer turns a picture anew on every SDL_RenderCopyEx (most of a
// software frame went there); a picture that stays turned the same way,
// size and sub-pixel place is turned once into a texture of its own, by SDL
// itself, and from then on copied straight, which gives the same pixels.
// A turn cut by the clip or the frame's edge is kept whole and its straight
// copy cut by the clip, which shows just what the uncut turn shows there.
// Bounded in bytes, least recently used out first; a turn is kept only once
// it has been seen in two frames running, so moving or spinning pictures cost nothing extra.
// Upright pictures shown at another size than their own are kept here too,
// scaled once to that size, within the same bytes: SDL scales a picture anew
// on every copy, and a scaled copy cut by the clip samples differently from
// the whole one, where a straight copy of the kept picture cuts exactly.
// Those live in a few fixed slots, one for each picture drawn scaled: a
// pulse scales its picture again into the same slot at each new size it
// rounds to, which allocates nothing once the slot is as large as the pulse
// gets; a slot is let go after some two seconds without use.

#include <SDL.h>

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

namespace pw {

class RotationCache {
 public:
  struct Stats {
    int hits = 0;
    int made = 0;
    /// Turns met for the first time: drawn directly now, from a kept picture if met again next frame.
    int firstSights = 0;
    /// Scaled pictures copied from a kept one, and scaled anew.
    int scaledHits = 0;
    int scaledMade = 0;
  };

  /// Turned pictures for renderer (a software one), up to byteBudget bytes of them.
  explicit RotationCache(SDL_Renderer* renderer, size_t byteBudget = 16u << 20);
  ~RotationCache();
  RotationCache(const RotationCache&) = delete;
  RotationCache& operator=(const RotationCache&) = delete;

  /// Starts a frame (turns seen in earlier frames become worth keeping).
  void beginFrame();
  /// Draws what SDL_RenderCopyExF(renderer, texture, &src, &dst, angle, nullptr, flip)
  /// would uncut, with the texture's colour, alpha and blend modes, from a kept
  /// turned picture, inside the renderer's clip; false when it is not kept
  /// (yet): the caller draws it directly.
  /// pixelsId changes whenever the texture's pixels do.
  [[nodiscard]] bool draw(SDL_Texture* texture, uint64_t pixelsId, const SDL_Rect& src, const SDL_FRect& dst,
                          double angle, SDL_RendererFlip flip);
  /// Draws what SDL_RenderCopy(renderer, texture, &src, &dst) shows of the
  /// texture's src rectangle scaled to dst, uncut, with the texture's colour,
  /// alpha and blend modes, from a picture scaled once to dst's size, inside
  /// the renderer's clip. Always from a kept picture, met before or not, so
  /// that every frame draws it alike; false when none can be made (larger
  /// than getMostScaledPixels(), or SDL refuses).
  [[nodiscard]] bool drawScaled(SDL_Texture* texture, uint64_t pixelsId, const SDL_Rect& src,
                                const SDL_Rect& dst);
  /// The largest scaled picture kept (pixels): one must not push out all the others.
  [[nodiscard]] int64_t getMostScaledPixels() const { return static_cast<int64_t>(_budget / 4 / 4); }
  /// Drops every kept picture (their renderer ends, or a texture is gone).
  void clear();

  [[nodiscard]] size_t getBytes() const { return _bytes; }
  [[nodiscard]] size_t getCount() const;
  [[nodiscard]] const Stats& getStats() const { return _stats; }

 private:
  struct Key {
    SDL_Texture* texture;
    uint64_t pixelsId;
    SDL_Rect src;
    float width, height, fractionX, fractionY;
    double angle;
    int flip;
    bool operator==(const Key& other) const;
    [[nodiscard]] bool sameSource(const Key& other) const;  // the same picture, at any size
  };
  struct KeyHash {
    size_t operator()(const Key& key) const;
  };
  struct Entry {
    Key key;
    SDL_Texture* picture;
    int offsetX, offsetY, width, height;
  };
  struct ScaledSlot {
    Key key{};
    bool holds = false;  // the picture holds key's scaled picture in its top left corner
    SDL_Texture* picture = nullptr;
    int capacityW = 0, capacityH = 0;
    uint64_t used = 0;  // the frame that last drew it
  };

  [[nodiscard]] Entry* make(const Key& key, SDL_Texture* texture, const SDL_Rect& src, double angle,
                            SDL_RendererFlip flip);
  [[nodiscard]] ScaledSlot* makeScaled(const Key& key, SDL_Texture* texture, const SDL_Rect& src);
  void freeSlot(ScaledSlot& slot);
  // Draws into a new width x height picture with draw(); nullptr when SDL refuses.
  template <typename Draw>
  [[nodiscard]] SDL_Texture* paint(SDL_Texture* texture, int width, int height, Draw draw);
  Entry* keep(const Key& key, SDL_Texture* picture, int offsetX, int offsetY, int width, int height);
  void drop(std::list<Entry>::iterator entry);
  void copyKept(SDL_Texture* texture, SDL_Texture* picture, const SDL_Rect& part, const SDL_Rect& at);
  template <typename Draw>
  [[nodiscard]] bool paintInto(SDL_Texture* picture, SDL_Texture* texture, bool clearFirst, Draw draw);
  void evictTo(size_t budget);

  SDL_Renderer* _renderer;
  size_t _budget;
  size_t _bytes = 0;
  size_t _scaledBytes = 0;  // of _bytes
  uint64_t _frame = 0;
  std::list<Entry> _ages;  // most recently used first
  std::unordered_map<Key, std::list<Entry>::iterator, KeyHash> _entries;
  // Turns met lately, in a few slots by hash: fixed, so a turn that changes
  // every frame (a spinning picture) costs no allocation.
  struct Seen {
    Key key;
    uint64_t frame;
  };
  std::vector<Seen> _seen;
  std::vector<ScaledSlot> _scaled;
  Seen& seenSlot(const Key& key);
  Stats _stats;
};

}  // namespace pw
