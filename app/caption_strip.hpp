#pragma once
// The caption of the voice playing, at the bottom of the screen: the
// Indonesian text in the game's rounded font, white with a dark outline on a
// soft dark band, for as long as the voice lasts.

#include <string>

#include "engine/core/node.hpp"

namespace kavrolin {

class CaptionStrip {
 public:
  /// Its name in the scene, so that a new voice replaces the caption of the last.
  static constexpr const char* kName = "caption";
  /// Over every picture and the focus ring.
  static constexpr int kZ = 200000;

  /// Shows text on the running scene for seconds (replacing a caption already there).
  static void show(const std::string& text, float seconds);
  /// Whether C is the captions switch: switches them and says so with a short caption.
  static void toggle();
};

}  // namespace kavrolin
