#pragma once
// The end of every round: the module's icon, 0 to 3 stars awarded one by one
// with a sound and a sparkle burst, the round counted in the module's play
// count and a new best score kept as soon as the screen is built, the trophy
// and the score labels when the stars are done, and the way to
// the main menu or to the same module again (through an interstitial).
// Reads the hand-over GlobalVar::resultsGame, resultsScore and resultsStar.

#include "app/scene_base.hpp"
#include "engine/core/types.hpp"

namespace pw {
class Label;
class Sprite;
}  // namespace pw

class SceneResult : public SceneBase {
 public:
  /// Destination codes: the main menu, or 1 to 4 the play module of that number.
  static constexpr int kToMenu = 0;
  /// Delay before each star comes: left, right, middle.
  static constexpr float kLeftStarDelay = 1.0f;
  static constexpr float kRightStarDelay = 2.0f;
  static constexpr float kMiddleStarDelay = 3.0f;
  static constexpr float kStarGrowSeconds = 0.5f;

  /// The result screen for the round in GlobalVar's hand-over; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneResult() override = default;
  bool init() override;

  /// To the main menu (also the back key, even before the buttons show).
  virtual void ButtonMenuCallback(pw::Ref* sender);
  /// The same play module again.
  virtual void ButtonPlayAgainCallback(pw::Ref* sender);

  /// Awards the stars one by one; the buttons come after the last.
  void playOpening() override;
  void afterOpening() override;
  /// The buttons come after the stars: the ring waits for both to have grown in.
  [[nodiscard]] bool isOpeningOver() const override;
  /// Leaves at once: no closing animation.
  void playClosing() override;
  /// Asks for an interstitial and opens the destination.
  void afterClosing() override;

  /// Shows what was recorded (the labels, the trophy of a new best) and the buttons, once per visit.
  void showButtons();
  /// Whether the round has been counted and its best score kept (done when the screen is built).
  [[nodiscard]] bool isRecorded() const { return _recorded; }
  /// Whether showButtons has run on this visit.
  [[nodiscard]] bool areButtonsShown() const { return _buttonsShown; }

 private:
  struct Layout;
  // What recordRound kept, for the labels and the trophy.
  struct Record {
    int score = 0;
    int best = 0;
    bool newBest = false;
  };

  /// Counts the round in the module's play count and keeps a new best score.
  void recordRound();

  void sStarHit1();
  void sStarHit2();
  void sStarHit3();
  void showParticle1();
  void showParticle2();
  void showParticle3();
  /// A one-second burst of sparkles at position, over everything.
  void addParticle(const pw::Vec2& position);
  /// The star's entrance: wait, sound, sparkles, grow; then showButtons when it is the last.
  void runStar(pw::Sprite* star, float delay, void (SceneResult::*sound)(), void (SceneResult::*sparkle)(),
               bool last);

  pw::Sprite* _background = nullptr;
  pw::Sprite* _panel = nullptr;
  pw::Sprite* _ikon1 = nullptr;
  pw::Sprite* _ikon2 = nullptr;
  pw::Sprite* _ikon3 = nullptr;
  pw::Sprite* _ikon4 = nullptr;
  pw::Sprite* _panelResult = nullptr;
  pw::Sprite* _title = nullptr;
  pw::Sprite* _tropy = nullptr;
  pw::Sprite* _bintangKiri = nullptr;
  pw::Sprite* _bintangTengah = nullptr;
  pw::Sprite* _bintangKanan = nullptr;
  pw::MenuItemSprite* _buttonMenu = nullptr;
  pw::MenuItemSprite* _buttonPlayAgain = nullptr;
  pw::Label* _labelScore = nullptr;
  pw::Label* _labelBest = nullptr;
  Record _record;
  bool _recorded = false;
  bool _buttonsShown = false;
};
