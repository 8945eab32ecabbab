#pragma once
// The farewell: the mascot waves goodbye on a white screen, the goodbye sound
// plays at 0.3 s and at 2.0 s the game ends its sound player and main loop.
// Nothing the child does changes its course.

#include "app/scene_base.hpp"

namespace pw {
class SkeletonAnimation;
}

class SceneBye : public SceneBase {
 public:
  /// When the goodbye sound plays and when the game ends, after the screen is built.
  static constexpr float kByeSoundSeconds = 0.3f;
  static constexpr float kExitSeconds = 2.0f;

  /// The farewell in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneBye() override = default;
  bool init() override;

  /// A touch is claimed only while the screen is not frozen, and does nothing.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;
  /// Every key, the back key included, is ignored.
  void onKeyPressed(pw::KeyCode key, pw::Event* event) override;

  /// Starts the goodbye sound and the end of the game, side by side.
  void playOpening() override;
  /// Ends the game: the sound player and the engine's main loop.
  void afterOpening() override;
  /// Plays the goodbye sound.
  void playClosing() override;

  /// The waving skeleton, or null when its files could not be read.
  [[nodiscard]] pw::SkeletonAnimation* getSkeleton() const { return _skeleton; }

 private:
  pw::SkeletonAnimation* _skeleton = nullptr;
};
