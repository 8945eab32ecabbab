#pragma once
// Checks a screen's animation against a table of what the player should see
// and hear at chosen moments: where a picture stands, its scale, turn,
// opacity and visibility, which sounds have played, which screen is up.
// Times are seconds after an origin tick (the build of the screen, or the
// tick a press was taken); a row at s seconds is checked on tick
// origin + round(60·s), when an action started at the origin has run s.
//
// Nodes are named as the player knows them: "Title.png" (the sprite showing
// that picture; for an image button, the button itself), a node's name,
// "#7" (the screen's child tagged 7), kColourLayer (the screen's first
// colour layer) or kSkeleton.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/types.hpp"

namespace pw {
class Node;
}

namespace kavrolin::test {

class GameHarness;

/// How a row's x is placed on a screen of any width: as given, in the centred 1024 frame (+ rx), or kept
/// at its distance from the right edge (+ 2·rx).
enum class Place { Screen, Frame, RightEdge };

inline constexpr const char* kColourLayer = "colour layer";
/// The screen's first skeletal animation.
inline constexpr const char* kSkeleton = "skeleton";

struct Keyframe {
  double at = 0.0;
  /// The node to look at (see above); null for a row about sound or screens only.
  const char* node = nullptr;
  std::optional<float> x;
  std::optional<float> y;
  Place place = Place::Frame;
  std::optional<float> scale;
  std::optional<float> scaleX;
  std::optional<float> scaleY;
  std::optional<float> rotation;
  std::optional<float> opacity;
  std::optional<bool> visible;
  /// A progress bar's fill, in percent.
  std::optional<float> percent;
  /// The node is not on screen any more (removed).
  bool gone = false;
  /// How often the recorded sound line ("playEffect sfx/touch.ogg loop=0") has played by this tick.
  const char* sound = nullptr;
  int heard = 0;
  std::optional<bool> musicPlaying;
  /// The last screen the game logged by this tick.
  const char* screen = nullptr;
  /// Keeps this tick's frame as <folder>/timeline/<keep>.png (see keepFramesIn).
  const char* keep = nullptr;
};

struct Tolerance {
  float position = 0.05f;
  float scale = 1e-3f;
  float rotation = 0.01f;
  float opacity = 1.0f;
};

class Timeline {
 public:
  /// A timeline whose rows count from the harness's current tick.
  explicit Timeline(GameHarness& harness);
  Timeline(GameHarness& harness, uint64_t origin) : _h(harness), _origin(origin) {}

  /// Steps to each row's tick in turn (rows in time order) and checks it.
  void play(const std::vector<Keyframe>& rows, Tolerance tolerance = {});
  /// Where rows with `keep` write their frames.
  void keepFramesIn(std::string folder) { _frames = std::move(folder); }
  /// Steps to the tick s seconds after the origin.
  void stepTo(double seconds);
  [[nodiscard]] uint64_t tickOf(double seconds) const;
  [[nodiscard]] uint64_t origin() const { return _origin; }

  /// Begins a touch, steps, ends it, steps: the tick the end was taken becomes the new origin (buttons act
  /// on release).
  void pressAt(const pw::Vec2& at);
  /// Begins a touch and steps: the tick it was taken becomes the new origin (pictures answer at once);
  /// the touch ends on the next tick.
  void touchAt(const pw::Vec2& at);
  /// The back key: the tick the press was taken becomes the new origin.
  void pressBack();

  /// The frame offset of the visible area, from the engine's visible size.
  [[nodiscard]] static float rx();
  /// The visible width.
  [[nodiscard]] static float width();
  /// Where a row's x stands on this screen.
  [[nodiscard]] static float placed(float x, Place place);

  /// The node a row names, or null.
  [[nodiscard]] pw::Node* find(const std::string& selector) const;

 private:
  void check(const Keyframe& row, Tolerance tolerance) const;

  GameHarness& _h;
  uint64_t _origin;
  std::string _frames;
};

}  // namespace kavrolin::test
