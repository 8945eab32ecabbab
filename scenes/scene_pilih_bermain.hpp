#pragma once
// The play selection: one big picture button per mini-game and a back button
// to the main menu. Choosing plays the closing and then opens the choice.

#include <optional>

#include "app/scene_base.hpp"

namespace pw {
class Sprite;
}

class ScenePilihBermain : public SceneBase {
 public:
  /// Destination codes: the main menu or the play module of that number.
  static constexpr int kToMenu = 0;
  static constexpr int kToBermain01 = 1;
  static constexpr int kToBermain02 = 2;
  static constexpr int kToBermain03 = 3;
  static constexpr int kToBermain04 = 4;
  /// Length of the opening (frozen) and of the closing.
  static constexpr float kOpeningSeconds = 1.1f;
  static constexpr float kClosingSeconds = 1.5f;

  /// The play selection in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~ScenePilihBermain() override = default;
  bool init() override;

  /// Back to the main menu (also the back key); ignored while frozen.
  virtual void ButtonKembaliCallback(pw::Ref* sender);
  /// Open the bus trip, the motorbike ride, the memory cards and the sorting game after the closing; ignored
  /// while frozen. A game not in the app yet answers with the touch sound only.
  virtual void ButtonKavrolinCallback(pw::Ref* sender);
  virtual void ButtonBerkendaraCallback(pw::Ref* sender);
  virtual void ButtonTebakGambarCallback(pw::Ref* sender);
  virtual void ButtonKotakCallback(pw::Ref* sender);

  /// Slides the buttons in and fades the panel in; frozen until it ends.
  void playOpening() override;
  void afterOpening() override;
  /// Slides everything out, then opens the chosen destination.
  void playClosing() override;
  void afterClosing() override;

 private:
  struct Layout;

  /// Accepts a press when not frozen: the touch sound, the destination and the closing.
  void choose(int destination);
  /// The screen of a destination code, if the code has one.
  [[nodiscard]] static std::optional<kavrolin::ScreenId> screenOf(int destination);

  pw::Sprite* _background = nullptr;
  pw::Sprite* _panel = nullptr;
  pw::Sprite* _title = nullptr;
  pw::MenuItemSprite* _buttonKembali = nullptr;
  pw::MenuItemSprite* _buttonKavrolin = nullptr;
  pw::MenuItemSprite* _buttonBerkendara = nullptr;
  pw::MenuItemSprite* _buttonTebakGambar = nullptr;
  pw::MenuItemSprite* _buttonKotak = nullptr;
};
