#pragma once
// The learn selection: the mascot stands between the two lessons, the
// motorbike gear on the left and the car check on the right, and waves the
// hand on the side of the lesson chosen. Back leads to the main menu.

#include <optional>

#include "app/scene_base.hpp"

namespace pw {
class Sprite;
}

class ScenePilihBelajar : public SceneBase {
 public:
  /// Destination codes: the main menu, the motorbike gear, the car check.
  static constexpr int kToMenu = 0;
  static constexpr int kToBelajarMotor = 1;
  static constexpr int kToBelajarMobil = 2;
  /// Length of the opening (frozen) and of the closing.
  static constexpr float kOpeningSeconds = 1.0f;
  static constexpr float kClosingSeconds = 1.0f;

  /// The learn selection in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~ScenePilihBelajar() override = default;
  bool init() override;

  /// Back to the main menu (also the back key); ignored while frozen.
  virtual void ButtonKembaliCallback(pw::Ref* sender);
  /// The motorbike gear: the right hand waves; ignored while frozen. A lesson not in the app yet answers
  /// with the touch sound only.
  virtual void ButtonBelajarMotorCallback(pw::Ref* sender);
  /// The car check: the left hand waves; ignored while frozen.
  virtual void ButtonBelajarMobilCallback(pw::Ref* sender);

  /// Drops the mascot in and slides the buttons and the title in; frozen until it ends.
  void playOpening() override;
  /// Both hands wave once and the two lesson buttons pulse for as long as the screen lives.
  void afterOpening() override;
  /// Slides the buttons and the title out (the mascot stays), then opens the destination.
  void playClosing() override;
  void afterClosing() override;

 private:
  struct Layout;

  /// Accepts a press when not frozen: the touch sound, the wave, the destination and the closing.
  void choose(int destination, pw::Sprite* hand, float degrees);
  [[nodiscard]] static std::optional<kavrolin::ScreenId> screenOf(int destination);

  pw::Sprite* _background = nullptr;
  pw::Sprite* _tanganKiri = nullptr;
  pw::Sprite* _badan = nullptr;
  pw::Sprite* _tanganKanan = nullptr;
  pw::Sprite* _title = nullptr;
  pw::MenuItemSprite* _buttonKembali = nullptr;
  pw::MenuItemSprite* _buttonBelajarMotor = nullptr;
  pw::MenuItemSprite* _buttonBelajarMobil = nullptr;
};
