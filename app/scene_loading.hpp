#pragma once
// The title screen, shown once between the splash and the main menu: it
// applies the stored language and volumes to the running game, shows the
// game's title over the background with the maker's logo, plays the product
// family's jingle and moves on to the main menu by itself after 4 s. Keys
// and touches change nothing.

#include "app/scene_base.hpp"

namespace pw {
class Sprite;
}

class SceneLoading : public SceneBase {
 public:
  /// Seconds the title grows (bounce-out) and then rests before the menu comes.
  static constexpr float kGrowSeconds = 1.0f;
  static constexpr float kRestSeconds = 3.0f;
  /// Scale the title ends at.
  static constexpr float kTitleScale = 1.5f;

  /// The title screen in a new scene; empty when it cannot be built. Called only by the splash.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  /// The build step: language and volumes into the running game, the layout, the listeners, the opening.
  bool init() override;
  /// Plays the jingle and grows the title; the hand-over to the menu follows 4 s later.
  void playOpening() override;
  /// Nothing happens when the opening ends on this screen.
  void afterOpening() override;
  /// No closing animation: goes straight to afterClosing.
  void playClosing() override;
  /// Replaces the running scene with the main menu, without a transition.
  void afterClosing() override;

  [[nodiscard]] pw::Sprite* getBackground() const { return _background; }
  [[nodiscard]] pw::Sprite* getTitle() const { return _title; }
  [[nodiscard]] pw::Sprite* getLogo() const { return _logo; }

 private:
  struct Layout;

  pw::Sprite* _background = nullptr;
  pw::Sprite* _title = nullptr;
  pw::Sprite* _logo = nullptr;
};
