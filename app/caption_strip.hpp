#pragma once
// The caption of the voice playing, at the bottom of the screen: the
// Indonesian text in the game's rounded font, white with a dark outline on a
// soft dark band, for as long as the voice lasts. It lives in the director's
// overlay, not in a scene: a screen speaks while it is being built, before
// it has replaced the screen before it, and its caption must not leave with
// that old screen.

#include <string>

#include "engine/core/node.hpp"

namespace kavrolin {

class CaptionStrip {
 public:
  /// Its name in the overlay, so that a new voice replaces the caption of the last.
  static constexpr const char* kName = "caption";
  /// Over everything else in the overlay (a focus ring).
  static constexpr int kZ = 200000;
  /// The band's distance from the bottom and the sides of the visible area,
  /// and the room between the band's edge and its text (design units).
  static constexpr float kMargin = 24.0f;
  static constexpr float kPadding = 24.0f;

  /// Shows text over the screen for seconds (replacing a caption already there).
  static void show(const std::string& text, float seconds);
  /// Whether C is the captions switch: switches them and says so with a short caption.
  static void toggle();
  /// The caption band on screen, or null.
  [[nodiscard]] static pw::Node* current();
};

}  // namespace kavrolin
