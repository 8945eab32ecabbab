#pragma once
// The exit question over the dimmed menu background: review the app, leave
// now without reviewing (NANTI SAJA, "later"), or close the question and go
// back to the menu. Frozen while the panel rises; the first close or later
// press leaves on the same tick, with no closing animation.

#include "app/scene_base.hpp"

namespace pw {
class LayerColor;
class Sprite;
}  // namespace pw

class SceneExit : public SceneBase {
 public:
  /// Destination codes.
  static constexpr int kToMenu = 0;
  static constexpr int kToBye = 1;
  /// Length of the opening (frozen).
  static constexpr float kOpeningSeconds = 1.0f;
  /// Opacity the dimmer fades to.
  static constexpr uint8_t kDimmerOpacity = 150;

  /// The exit question in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneExit() override = default;
  bool init() override;

  virtual void ButtonCloseExitCallback(pw::Ref* sender);
  /// Opens the store's rating page; the question stays.
  virtual void ButtonReviewCallback(pw::Ref* sender);
  virtual void ButtonNantiSajaCallback(pw::Ref* sender);

  /// The theme (unless music plays), the dimmer and the panel rising; unfrozen after 1.0 s.
  void playOpening() override;
  void afterOpening() override;
  /// Frozen for good; the destination opens at once.
  void playClosing() override;
  void afterClosing() override;

 private:
  struct Layout;

  /// Accepts a close or later press when not frozen.
  void leave(int destination);

  pw::Sprite* _background = nullptr;
  pw::LayerColor* _dimmer = nullptr;
  pw::Sprite* _panel = nullptr;
  pw::Sprite* _teksKeluar = nullptr;
  pw::Sprite* _title = nullptr;
  pw::MenuItemSprite* _buttonClose = nullptr;
  pw::MenuItemSprite* _buttonReview = nullptr;
  pw::MenuItemSprite* _buttonNantiSaja = nullptr;
};
