#pragma once
// Draws the engine's quads with an SDL_Renderer, choosing per renderer the
// cheapest SDL call: with the software renderer a quad that is a rotated or
// scaled rectangle of one colour goes through SDL_RenderCopyEx (blits, about
// ten times cheaper than triangles there); with hardware renderers every quad
// joins a batch of SDL_RenderGeometry triangles, one call per texture change.

#include <SDL.h>

#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

#include "engine/core/renderer.hpp"
#include "engine/core/types.hpp"

namespace pw {

class RotationCache;
struct UprightCopy;

class SdlRenderer final : public Renderer {
 public:
  enum class QuadPath { Auto, Copy, Geometry };

  /// Counts of SDL calls made since beginFrame, for tests and benchmarks.
  struct Stats {
    int quads = 0;
    int copies = 0;
    int fills = 0;
    int geometryCalls = 0;
    /// Turned pictures copied from the rotation cache instead of turned again.
    int cachedTurns = 0;
    /// Turns drawn directly that the next frame copies from the cache: where
    /// SDL samples a cut turn differently, their pixels change by themselves.
    int provisionalTurns = 0;
    /// Upright pictures at another size than their own, copied from a picture scaled to that size.
    int scaledCopies = 0;
    /// Whether the frame's clear was left out under an opaque picture covering the view.
    bool clearSkipped = false;
  };

  /// Draws through renderer, which stays owned by the caller and must outlive this object.
  explicit SdlRenderer(SDL_Renderer* renderer);
  ~SdlRenderer() override;
  SdlRenderer(const SdlRenderer&) = delete;
  SdlRenderer& operator=(const SdlRenderer&) = delete;

  /// Shows the design-space rectangle view in an output of the given pixel
  /// size, scaled uniformly to fit and centred (bands stay black).
  void setView(const Rect& view, int outputWidth, int outputHeight);
  /// The pixel rectangle the view occupies in the output.
  [[nodiscard]] SDL_Rect getViewport() const { return _viewport; }
  /// Design units to pixels.
  [[nodiscard]] float getViewScale() const { return _scale; }
  /// A point of the output (pixels, y down) in design coordinates (y up).
  [[nodiscard]] Vec2 convertToDesign(float pixelX, float pixelY) const;

  /// Clears the output to black and the view to clearColor (left out when
  /// the first thing drawn is an opaque picture covering the whole view).
  void beginFrame(const Color4B& clearColor = Color4B{0, 0, 0, 255});
  /// The same, drawing only firstRegion of the output until the next beginRegion.
  void beginFrame(const Color4B& clearColor, const SDL_Rect& firstRegion);
  /// The whole output in pixels.
  [[nodiscard]] SDL_Rect getOutputRect() const;
  /// From here until the next region (or endFrame) only region of the output
  /// (pixels) is drawn, its view part cleared first: the frame's drawing is
  /// given again for each region that changed since the last frame.
  void beginRegion(const SDL_Rect& region);
  /// Sends every waiting batch to SDL (it does not present).
  void endFrame();
  /// A design point in output pixels (y down).
  [[nodiscard]] SDL_FPoint toPixel(const Vec2& design) const {
    return SDL_FPoint{static_cast<float>(_viewport.x) + (design.x - _view.origin.x) * _scale,
                      static_cast<float>(_viewport.y + _viewport.h) - (design.y - _view.origin.y) * _scale};
  }
  /// A design rectangle in whole output pixels, as a clip takes it.
  [[nodiscard]] SDL_Rect toPixelRect(const Rect& design) const;

  void drawQuad(const Texture* texture, const Vertex (&quad)[4], BlendMode blend) override;
  void drawTriangles(const Texture* texture, std::span<const Vertex> vertices,
                     std::span<const uint16_t> indices, BlendMode blend) override;
  void pushClip(const Rect& rect) override;
  void popClip() override;

  /// Forces one drawing path (benchmarks compare them); Auto picks per renderer.
  void setQuadPath(QuadPath path) { _path = path; }
  [[nodiscard]] bool isSoftware() const { return _software; }
  /// Whether quads go through SDL's blits (as on the software renderer) rather than its triangles.
  [[nodiscard]] bool useCopies() const;
  /// The largest upright picture at another size than its own (output pixels)
  /// drawn as a copy of a kept scaled picture, which cuts exactly; 0 where
  /// none is (every quad of a GPU renderer cuts exactly anyway).
  [[nodiscard]] int64_t getMostScaledCopyPixels() const;
  /// Keeps turned pictures between frames (software renderer only; on by default).
  void setTurnCaching(bool on) { _turnCaching = on; }
  [[nodiscard]] const Stats& getStats() const { return _stats; }
  [[nodiscard]] SDL_Renderer* getSdlRenderer() const { return _renderer; }

 private:
  struct PixelVertex {
    float x, y, u, v;
    SDL_Color color;
  };

  [[nodiscard]] bool drawAsCopy(SDL_Texture* device, const Texture* texture, const PixelVertex (&p)[4],
                                BlendMode blend);
  void drawUprightCopy(SDL_Texture* device, const Texture* texture, const UprightCopy& copy,
                       const SDL_Color& color, BlendMode blend);
  [[nodiscard]] bool drawAsFill(const PixelVertex (&p)[4], BlendMode blend);
  [[nodiscard]] bool drawGradientAsCopy(const PixelVertex (&p)[4], BlendMode blend);
  /// opaque: the quad writes opaque pixels over all of itself, so it is drawn without blending;
  /// nearest: each of its pixels shows one texel whole, so the texture is not filtered.
  void addToBatch(SDL_Texture* device, const PixelVertex (&p)[4], BlendMode blend, bool opaque, bool nearest);
  void startBatch(SDL_Texture* device, BlendMode blend, bool opaque, bool nearest);
  void setScaleMode(SDL_Texture* device, SDL_ScaleMode mode);
  [[nodiscard]] bool coversItsPixels(const Texture* texture, const PixelVertex (&p)[4], BlendMode blend,
                                     bool plainCopy);
  [[nodiscard]] static bool isUpright(const PixelVertex (&p)[4]);
  [[nodiscard]] static SDL_FRect boundsOf(const PixelVertex (&p)[4]);
  [[nodiscard]] SDL_Vertex toPixels(const Vertex& vertex) const;
  [[nodiscard]] bool clipIsEmpty() const { return _clip.w <= 0 || _clip.h <= 0; }
  void flush();
  void applyClip();
  void clearNow();
  void clearAround(const SDL_Rect& covered);
  [[nodiscard]] bool coversView(const SDL_FRect& rect) const;

  SDL_Renderer* _renderer;
  bool _software = false;
  QuadPath _path = QuadPath::Auto;
  Rect _view{Vec2{0, 0}, Size{1, 1}};
  SDL_Rect _viewport{0, 0, 1, 1};
  float _scale = 1.0f;
  int _outputHeight = 1;
  // The nodes' clips (pixels, inside the view); what is drawn is also cut to the region.
  std::vector<SDL_Rect> _clips;
  SDL_Rect _region{0, 0, 0, 0};
  SDL_Rect _clip{0, 0, 0, 0};
  bool _clearPending = false;
  bool _viewCovered = false;
  Color4B _clearColor{0, 0, 0, 255};
  bool _banded = false;
  std::unique_ptr<RotationCache> _turns;
  bool _turnCaching = true;

  // Gradients drawn by the software renderer are painted once into a texture
  // of their pixel size (triangles with colours are very slow there).
  struct GradientEntry {
    int width, height;
    SDL_Color colors[4];
    SDL_Texture* texture;
  };
  std::vector<GradientEntry> _gradients;

  // Whether a texture rectangle is fully opaque, found once per rectangle:
  // an opaque picture at full opacity is copied without blending.
  struct RegionKey {
    uint64_t pixelsId;
    int x, y, w, h;
    bool operator==(const RegionKey&) const = default;
  };
  struct RegionKeyHash {
    size_t operator()(const RegionKey& k) const {
      return std::hash<uint64_t>()(k.pixelsId * 1000003u ^ static_cast<uint64_t>(k.x) << 40 ^
                                   static_cast<uint64_t>(k.y) << 24 ^ static_cast<uint64_t>(k.w) << 12 ^
                                   static_cast<uint64_t>(k.h));
    }
  };
  [[nodiscard]] bool isRegionOpaque(const Texture* texture, const SDL_Rect& region);
  std::unordered_map<RegionKey, bool, RegionKeyHash> _opaqueRegions;

  std::vector<SDL_Vertex> _batchVertices;
  std::vector<int> _batchIndices;
  // The batch as split for the software renderer, when it had to be: one SDL call each.
  std::vector<std::vector<SDL_Vertex>> _safeCalls;
  SDL_Texture* _batchTexture = nullptr;
  SDL_BlendMode _batchBlend = SDL_BLENDMODE_BLEND;
  bool _batchNearest = false;
  Stats _stats;
};

}  // namespace pw
