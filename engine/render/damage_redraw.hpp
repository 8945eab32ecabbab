#pragma once
// Redraws only what changed. A frame's drawing (a FrameRecord) is compared,
// command by command and in order, with the frame drawn before; the output
// rectangles where the two differ are drawn again, each by giving the whole
// frame to the renderer cut to that rectangle, and the rest of the output
// keeps the last frame's pixels. A still menu with three blinking lamps then
// costs three small rectangles a frame instead of the whole screen.
//
// Cutting a drawing to a rectangle must not change the pixels inside it. A
// copy on whole pixels (the software renderer draws every upright picture so,
// scaled ones from a kept scaled copy), a fill, a turned picture (SDL turns
// it whole before copying it, or fills its slanted triangles pixel by pixel)
// and anything the GPU draws (its scissor cuts per pixel) are safe to cut.
// SDL's own scaled copy samples differently once cut, and an upright mesh of
// triangles or an upright quad of several colours may become one: a
// rectangle touching one of those grows until it holds all of it.

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "engine/core/types.hpp"

namespace pw {

class FrameRecord;
class SdlRenderer;

class DamageRedraw {
 public:
  struct Stats {
    bool whole = false;  // drawn whole: the first frame, a new view, or too much changed
    int regions = 0;
    int64_t pixels = 0;  // output pixels drawn again
    int64_t outputPixels = 0;
  };

  /// Draws record into renderer between its beginFrame and endFrame: whole
  /// the first time and after invalidate(), otherwise only where it differs
  /// from the frame drawn through this object before. The output must still
  /// hold that frame's pixels.
  void draw(SdlRenderer& renderer, const FrameRecord& record, const Color4B& clearColor);
  /// draw() in two steps, for a caller that looks at the rectangles before
  /// they are drawn: plan() decides them (getRegions(), getStats()), then
  /// drawPlanned() draws the same record into the same renderer.
  void plan(const SdlRenderer& renderer, const FrameRecord& record, const Color4B& clearColor);
  void drawPlanned(SdlRenderer& renderer, const FrameRecord& record, const Color4B& clearColor);
  /// The output no longer holds the last frame (a new window surface, a lost
  /// target, a picture changed in place): the next frame is drawn whole.
  void invalidate() { _valid = false; }
  [[nodiscard]] const Stats& getStats() const { return _stats; }
  /// The rectangles drawn again in the last frame (output pixels).
  [[nodiscard]] const std::vector<SDL_Rect>& getRegions() const { return _damage; }

 private:
  // What a drawing command covers and a digest of everything that decides its pixels.
  struct Footprint {
    uint64_t key = 0;
    SDL_Rect box{0, 0, 0, 0};  // output pixels it may touch, inside its clip; empty if none
    bool safeToCut = true;
  };

  void measure(const SdlRenderer& renderer, const FrameRecord& record);
  void compare();
  void addDamage(const SDL_Rect& box);
  void growAroundUncuttable();
  void mergeOverlapping();
  [[nodiscard]] int64_t damagedPixels() const;

  std::vector<Footprint> _previous;
  std::vector<Footprint> _current;
  std::vector<SDL_Rect> _clipStack;
  std::vector<SDL_Rect> _damage;
  // One entry per command of the record: its footprint, or -1 for clip commands.
  std::vector<int32_t> _footprintOf;

  bool _valid = false;
  SDL_Rect _lastOutput{0, 0, 0, 0};
  SDL_Rect _lastViewport{0, 0, 0, 0};
  float _lastScale = 0;
  Color4B _lastClear{0, 0, 0, 0};
  Stats _stats;
};

}  // namespace pw
