#pragma once
// The car check: the family car with the driver and a passenger inside and a
// row of six checks along the top (seat belts, rest, tyres, tool kit,
// first-aid kit, engine). A check speaks its explanation, holds the other
// checks for the length of that voice and puts its thing in place on the car;
// a check mark grows over its button. Any order, each once; after the sixth
// the screen cheers and goes back to the learn selection. Back leaves at any
// moment.

#include <array>
#include <string>

#include "app/scene_base.hpp"

namespace pw {
class FiniteTimeAction;
class Sprite;
}  // namespace pw

class SceneBelajarMobil : public SceneBase {
 public:
  /// The checks in the order of their buttons (and of their to-do flags and check marks).
  enum Check { kSabuk, kTidur, kBan, kPerkakas, kP3K, kMesin, kChecks };
  static constexpr float kOpeningSeconds = 2.4f;
  static constexpr float kClosingSeconds = 1.6f;

  /// The car check in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneBelajarMobil() override = default;
  bool init() override;

  /// Leaves for the learn selection (also the back key), frozen or not.
  virtual void ButtonKembaliCallback(pw::Ref* sender);
  /// The six checks; each is ignored while another is explained and once it is done.
  virtual void ButtonSabukPengamanCallback(pw::Ref* sender);
  virtual void ButtonTidurCallback(pw::Ref* sender);
  virtual void ButtonBanCallback(pw::Ref* sender);
  virtual void ButtonPerkakasCallback(pw::Ref* sender);
  virtual void ButtonP3KCallback(pw::Ref* sender);
  virtual void ButtonMesinCallback(pw::Ref* sender);

  /// The check buttons fly in from the left, the rightmost first; frozen until it ends.
  void playOpening() override;
  void afterOpening() override;
  /// The buttons and the check marks rise away; then an interstitial and the learn selection.
  void playClosing() override;
  void afterClosing() override;

  /// The end of an explanation: the checks take presses again.
  void unfreeze();
  /// After the sixth completed check: the cheer after 1 s, the closing after 2 s.
  void checkSemua();
  void scheer();
  /// What each check leaves on the car, its check mark and "sfx/benar".
  void bSabukFinish();
  void bTidurFinish();
  void bBanFinish();
  void bPerkakasFinish();
  void bP3KFinish();
  void bMesinFinish();

  [[nodiscard]] bool isToDo(Check check) const { return _toDo[static_cast<size_t>(check)]; }
  [[nodiscard]] int getCompletedCount() const { return _completed; }

 private:
  struct Layout;

  /// The common start of every check: the freeze, the voice, its wait on the background, the to-do flag.
  [[nodiscard]] bool startCheck(Check check);
  /// The common end: the count, the all-done test, the check mark and "sfx/benar" around showResult.
  void complete(Check check, void (SceneBelajarMobil::*showResult)());
  /// A copy of picture put on the button of check and added at z, jumping to place in 1 s.
  pw::Sprite* throwFromButton(Check check, const char* picture, int z, const pw::Vec2& place, float height,
                              pw::RefPtr<pw::FiniteTimeAction> after);
  void showBelts();
  void showRestedHeads();
  void showTyres();
  void showToolBox();
  void showFirstAidBox();
  void closeHood();
  void addStarBurst(const pw::Vec2& at);

  pw::Sprite* _background = nullptr;
  pw::Sprite* _mobilBelakang = nullptr;
  pw::Sprite* _kotakP3K = nullptr;
  pw::Sprite* _kotakPeralatan = nullptr;
  pw::Sprite* _kursiDepan = nullptr;
  pw::Sprite* _penumpangSabuk = nullptr;
  pw::Sprite* _penumpangKepala = nullptr;
  pw::Sprite* _penumpangKepala2 = nullptr;
  pw::Sprite* _sopirKepala = nullptr;
  pw::Sprite* _sopirKepala2 = nullptr;
  pw::Sprite* _sopirSabuk = nullptr;
  pw::Sprite* _sopirTangan = nullptr;
  pw::Sprite* _mobilAtas = nullptr;
  pw::Sprite* _banKanan = nullptr;
  pw::Sprite* _banKiri = nullptr;
  pw::Sprite* _mobilBawah = nullptr;
  pw::Sprite* _kap1 = nullptr;
  pw::Sprite* _kap2 = nullptr;
  pw::Sprite* _mesin = nullptr;
  std::array<pw::Sprite*, kChecks> _checkMarks{};
  pw::MenuItemSprite* _buttonKembali = nullptr;
  pw::MenuItemSprite* _buttonSabukPengaman = nullptr;
  pw::MenuItemSprite* _buttonTidur = nullptr;
  pw::MenuItemSprite* _buttonBan = nullptr;
  pw::MenuItemSprite* _buttonPerkakas = nullptr;
  pw::MenuItemSprite* _buttonP3K = nullptr;
  pw::MenuItemSprite* _buttonMesin = nullptr;
  std::array<bool, kChecks> _toDo{};
  int _completed = 0;
  // In the voice order: tyres, engine, first-aid kit, tool kit, seat belts, rest.
  std::array<std::string, kChecks> _voiceNames;
  std::array<float, kChecks> _voiceLengths{};
  // Once leaving, the end of the opening or of an explanation no longer lets presses in.
  bool _leaving = false;
  // Several ways lead to the closing (back, repeated back, the sixth check); the screen is left once.
  bool _closed = false;
};
