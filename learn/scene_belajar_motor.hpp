#pragma once
// The motorbike gear: a rider on a scooter in the middle and, on a panel at
// the left edge of the screen, six round icons: helmet, gloves, shoes,
// jacket, mirror and lamp. Touching an icon speaks its explanation, holds the
// other icons for its length, brings the gear onto the rider (the mirrors and
// the lamp light up by blinking) and grows a check mark beside the icon. Any
// order, each once; after the sixth the rider rides off to the left and the
// screen goes back to the learn selection. Back leaves at any moment.
//
// NOTE: the icons are plain sprites, not buttons: a touch is matched against
// six fixed hit boxes in screen coordinates (no rx), edges included.

#include <array>
#include <string>
#include <vector>

#include "app/scene_base.hpp"
#include "engine/core/types.hpp"

namespace pw {
class Sprite;
}

class SceneBelajarMotor : public SceneBase {
 public:
  /// The items in the order of their to-do flags, hit boxes, icons and check marks.
  enum Item { kHelm, kSarungTangan, kSepatu, kJaket, kSpion, kLampu, kItems };
  static constexpr float kOpeningSeconds = 2.6f;
  static constexpr float kClosingSeconds = 1.0f;

  /// The motorbike gear in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneBelajarMotor() override = default;
  bool init() override;
  /// While frozen the touch is not claimed; otherwise it is, and it starts the first item still to do whose
  /// hit box holds it.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;

  /// Leaves for the learn selection (also the back key), frozen or not.
  virtual void ButtonKembaliCallback(pw::Ref* sender);

  /// The icons pop up one by one, the panel slides in, the rider rides in; frozen until it ends.
  void playOpening() override;
  void afterOpening() override;
  /// The panel, icons and marks slide off to the left; then an interstitial and the learn selection.
  void playClosing() override;
  void afterClosing() override;

  /// The end of an explanation: the icons take touches again.
  void unfreeze();
  /// Once six items are done: the cheer and the ride off to the left, which ends in the closing.
  void checkSemua();
  void scheer();
  /// The icon pops and the gear comes onto the rider.
  void playAnimHelm();
  void playAnimSarungTangan();
  void playAnimSepatu();
  void playAnimJaket();
  void playAnimSpion();
  void playAnimLampu();
  /// The count, "sfx/benar" and the check mark, then the delayed all-done test.
  void bHelmFinish();
  void bSarungTanganFinish();
  void bSepatuFinish();
  void bJaketFinish();
  void bSpionFinish();
  void bLampuFinish();

  [[nodiscard]] bool isToDo(Item item) const { return _toDo[static_cast<size_t>(item)]; }
  [[nodiscard]] int getCompletedCount() const { return _completed; }
  /// The hit box of an item (left, bottom, width, height).
  [[nodiscard]] const pw::Rect& getHitBox(Item item) const { return _hitBoxes[static_cast<size_t>(item)]; }

 private:
  struct Layout;

  /// The icons still to do are pressed with Enter as with a touch.
  void collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) override;
  void startItem(Item item);
  /// The icon's pop, the start of every item's animation.
  void popIcon(Item item);
  /// The gear shown at from, moving by in 0.5 s, blinking, then finish.
  void flyOn(pw::Sprite* gear, const pw::Vec2& from, const pw::Vec2& by, void (SceneBelajarMotor::*finish)());
  void complete(Item item, float delay);

  pw::Sprite* _background = nullptr;
  pw::Sprite* _panel = nullptr;
  std::array<pw::Sprite*, kItems> _icons{};
  std::array<pw::Sprite*, kItems> _checkMarks{};
  pw::Sprite* _spion2 = nullptr;
  pw::Sprite* _orang = nullptr;
  pw::Sprite* _helm = nullptr;
  pw::Sprite* _sarungTangan = nullptr;
  pw::Sprite* _sepatu = nullptr;
  pw::Sprite* _jaket = nullptr;
  pw::Sprite* _spion1 = nullptr;
  pw::Sprite* _lampuNyala = nullptr;
  pw::MenuItemSprite* _buttonKembali = nullptr;
  std::array<bool, kItems> _toDo{};
  std::array<pw::Rect, kItems> _hitBoxes{};
  int _completed = 0;
  // In the voice order: gloves, helmet, jacket, shoes, lamp, mirror.
  std::array<std::string, kItems> _voiceNames;
  std::array<float, kItems> _voiceLengths{};
  // The ride-off runs once, however many delayed checks find six items done.
  bool _finale = false;
  // Once leaving, the end of an explanation no longer lets touches in, and the screen is left once.
  bool _leaving = false;
  bool _closed = false;
};
