#pragma once
// The game's application object: the engine asks it for the drawing-surface
// format, calls it once at start-up (design resolution, screen geometry, the
// promotion feed, the first scene) and when the app goes to the background
// or comes back. All hooks run on the main thread.

#include "engine/core/types.hpp"
#include "engine/render/application.hpp"

namespace kavrolin {

/// Bits of the drawing surface the game asks for.
struct SurfaceFormat {
  int red = 8;
  int green = 8;
  int blue = 8;
  int alpha = 8;
  int depth = 24;
  int stencil = 8;
};

class AppDelegate : public pw::Application {
 public:
  static constexpr float kDesignWidth = 1366.0f;
  static constexpr float kDesignHeight = 768.0f;
  static constexpr float kFrameWidth = 1024.0f;
  static constexpr float kFrameHeight = 768.0f;
  static constexpr double kFrameInterval = 1.0 / 60.0;
  /// Title of a view the game creates itself (where the host supplies none).
  static constexpr const char* kViewTitle = "QuorviKavrolin";

  /// The drawing-surface format: RGBA 8888, 24-bit depth, 8-bit stencil.
  [[nodiscard]] static SurfaceFormat getSurfaceFormat() { return {}; }

  /// Start-up: design resolution and geometry, the promotion feed, the game's screens and the first one (the
  /// splash); always true.
  bool applicationDidFinishLaunching() override;
  /// Stops the frame loop and pauses the sound (remembering whether music played).
  void applicationDidEnterBackground() override;
  /// Restarts the frame loop and resumes the effects, and the music if it played before.
  void applicationWillEnterForeground() override;

  /// Whether the music was playing when the app last went to the background.
  [[nodiscard]] bool wasMusicPlaying() const { return _musicWasPlaying; }

  /// Fixes the design resolution for the director's frame and writes GlobalVar's geometry.
  static void applyScreenGeometry();

 private:
  bool _musicWasPlaying = false;
};

}  // namespace kavrolin
