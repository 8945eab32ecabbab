#pragma once
// Play module 2, the memory card game: after the help the child picks one of
// five board sizes; every card shows its face for a moment and turns face
// down, then the child turns two at a time against a 60-second clock. A pair
// stays open (+10), a miss turns back (-2, never below 0), a cleared board is
// dealt again at the same size with new pictures, and at 00:00 the score and
// its stars go to the result screen.
//
// NOTE: a card is a back sprite tagged with its index 0 to n - 1, a direct
// child of the layer; its face is the back's child of tag 1, and "face up"
// means nothing more than that face being visible.

#include <array>
#include <string>

#include "app/scene_base.hpp"
#include "engine/core/types.hpp"

namespace pw {
class Label;
class LayerColor;
class Sprite;
}  // namespace pw

class SceneBermain02 : public SceneBase {
 public:
  static constexpr int kMaxCards = 28;
  static constexpr int kPictureCount = 14;
  static constexpr int kBoardModes = 5;
  /// Tag of a card's face inside its back.
  static constexpr int kFaceTag = 1;
  /// Destination codes: back to the play selection, or the time is up.
  static constexpr int kToPilihBermain = 0;
  static constexpr int kToResult = 1;
  /// Frozen while the title voice plays.
  static constexpr float kOpeningSeconds = 1.8f;
  static constexpr int kRoundSeconds = 60;
  /// Module number of this game on the result screen and in the store.
  static constexpr int kModule = 2;

  /// The memory game in a new scene, showing its help; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneBermain02() override = default;
  bool init() override;
  /// Turns the face-down card under the finger when touches are on and the clock runs; always claimed.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;
  /// With the keys, the cards still face down are focusable too; Enter turns the focused one.
  void collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) override;

  /// Leaves 0.3 s later (also the back key): to the play selection, or to the result once the time is up.
  virtual void ButtonKembaliCallback(pw::Ref* sender);
  /// Takes the help away and brings the board-size panel down.
  virtual void ButtonMulaiCallback(pw::Ref* sender);
  /// The five board sizes: 4, 6, 12, 24 and 28 cards.
  virtual void Button2x2Callback(pw::Ref* sender);
  virtual void Button3x2Callback(pw::Ref* sender);
  virtual void Button4x3Callback(pw::Ref* sender);
  virtual void Button6x3Callback(pw::Ref* sender);
  virtual void Button7x4Callback(pw::Ref* sender);

  void playOpening() override;
  void afterOpening() override;
  /// The game leaves without a closing animation.
  void playClosing() override;
  /// Stops everything and opens the play selection (0) or the result screen (1).
  void afterClosing() override;

  [[nodiscard]] int getBoardMode() const { return _mode; }
  [[nodiscard]] int getCardCount() const { return _n; }
  /// Picture index (0 to 13) shown by card i of the current board.
  [[nodiscard]] int getCardPicture(int i) const { return _cardPictures[static_cast<size_t>(i)]; }
  /// Where card i of the current board stands (rx and the lift included).
  [[nodiscard]] pw::Vec2 getCardPlace(int i) const;
  [[nodiscard]] float getCardScale() const { return _cardScale; }
  [[nodiscard]] int getScore() const { return _score; }
  [[nodiscard]] int getSecondsLeft() const { return _seconds; }
  [[nodiscard]] bool isRunning() const { return _running; }
  [[nodiscard]] bool isTouchEnabled() const { return _touchEnabled; }
  [[nodiscard]] int getOpenCount() const { return _openCount; }
  /// The card node of index i on the board, or null.
  [[nodiscard]] pw::Sprite* getCard(int i) const;
  [[nodiscard]] bool isFaceUp(int i) const;
  /// Stars of a score, shared by modules 2 to 4: 0 for 0, 1 up to 49, 2 up to 129, 3 from 130.
  [[nodiscard]] static int getStars(int score);
  /// Picture name of an index ("Kartu01.png" for 0).
  [[nodiscard]] static const char* getPictureName(int index);

 private:
  struct Layout;

  void initSrc();
  void startHelpAnimations();
  void mulai();
  void animasiInPilihan();
  void animasiOutPilihan();
  void chooseBoard(int mode);
  void resetPermainan();
  void timeStart();
  void resetSoal();
  void randomGambar();
  [[nodiscard]] bool isBeda(int value, int upTo) const;
  void randomPosisi();
  void bukaKartu(int i);
  void tutupKartu(int i);
  void bTouchFinish();
  void cekKartu();
  [[nodiscard]] bool cekMenang() const;
  void cekWaktu(float dt);
  void updateSkor();
  void updateWaktu();
  /// The mark and the points that rise from the second card: "Benar.png" / "PoinPlus10.png" or the miss's.
  void showMark(const char* mark, const char* points);
  void sTouch();
  void sKartu();
  void sBenar();
  void sSalah();
  void sLastTime();
  void sTimeRing();

  pw::Sprite* _background = nullptr;
  pw::LayerColor* _dim = nullptr;
  pw::Sprite* _sampleBackTop = nullptr;
  pw::Sprite* _sampleFaceTop = nullptr;
  pw::Sprite* _sampleBackBottom = nullptr;
  pw::Sprite* _sampleFaceBottom = nullptr;
  pw::Sprite* _panahAtas = nullptr;
  pw::Sprite* _panahBawah = nullptr;
  pw::Sprite* _helpTeks = nullptr;
  pw::Sprite* _panelTimer = nullptr;
  pw::Sprite* _panelSkor = nullptr;
  pw::Sprite* _panelSetting = nullptr;
  pw::Sprite* _teksPilihKesulitan = nullptr;
  pw::MenuItemSprite* _buttonKembali = nullptr;
  pw::MenuItemSprite* _buttonMulai = nullptr;
  pw::MenuItemSprite* _button2x2 = nullptr;
  pw::MenuItemSprite* _button3x2 = nullptr;
  pw::MenuItemSprite* _button4x3 = nullptr;
  pw::MenuItemSprite* _button6x3 = nullptr;
  pw::MenuItemSprite* _button7x4 = nullptr;
  int _mode = 0;
  int _second = -1;
  int _first = -1;
  int _n = 0;
  std::array<pw::Vec2, kMaxCards> _places{};
  std::array<int, kMaxCards> _cardPictures{};
  std::array<std::string, kPictureCount> _pictureNames;
  float _cardScale = 1.0f;
  int _score = 0;
  int _seconds = 0;
  std::array<int, kPictureCount> _order{};
  bool _running = false;
  int _openCount = 0;
  pw::Label* _labelTimer = nullptr;
  pw::Label* _labelSkor = nullptr;
  bool _touchEnabled = false;
  // Once a board size is taken, the other four buttons (still sliding away) take no second choice.
  bool _boardChosen = false;
  // Back was taken: a second press makes no sound and schedules no second leave.
  bool _leaving = false;
  // The next screen was asked for: a leave still pending (back and the bell together) does nothing.
  bool _closed = false;
};
