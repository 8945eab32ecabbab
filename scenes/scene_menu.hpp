#pragma once
// The main menu, the game's hub: a street with the title, the bus, a traffic
// light and the waving mascot, and the learn, play and settings buttons. The
// title, the mascot and the bus answer a touch with a short animation and a
// sound. Unlike other screens the menu accepts presses at any time, even
// while it opens or closes; the last destination chosen wins. The back key
// leads, maybe through the cross-promotion exit panel, to the exit question.

#include "app/scene_base.hpp"

namespace pw {
class Sprite;
}

class SceneMenu : public SceneBase {
 public:
  /// Destination codes.
  static constexpr int kToExit = 0;
  static constexpr int kToSetting = 1;
  static constexpr int kToPilihBelajar = 2;
  static constexpr int kToPilihBermain = 3;
  /// Length of the opening and of the closing.
  static constexpr float kOpeningSeconds = 1.5f;
  static constexpr float kClosingSeconds = 1.0f;
  /// Promotion units of the exit panel: Indonesian and English.
  static constexpr int kExitUnitIndonesian = 5;
  static constexpr int kExitUnitEnglish = 6;
  /// Where the mascot goes on a tablet: out of sight and out of reach.
  static constexpr float kTabletMascotX = 10000.0f;

  /// The main menu in a new scene; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneMenu() override = default;
  bool init() override;

  /// Claims every touch (unless the exit panel is up) and plays the animation of the first ready picture
  /// under it.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;
  /// The back key closes the exit panel, offers it, or goes to the exit question.
  void onKeyPressed(pw::KeyCode key, pw::Event* event) override;

  virtual void ButtonBelajarCallback(pw::Ref* sender);
  virtual void ButtonBermainCallback(pw::Ref* sender);
  virtual void ButtonSettingCallback(pw::Ref* sender);

  /// Brings the pictures and buttons in and plays the title; the idle loops start after 1.5 s.
  void playOpening() override;
  void afterOpening() override;
  /// The menu does not freeze while it opens; the ring waits for the end of the opening all the same.
  [[nodiscard]] bool isOpeningOver() const override { return _opened; }
  /// Sends the pictures and buttons away; after 1.0 s the destination read then is opened.
  void playClosing() override;
  void afterClosing() override;

  /// Touch animations; each clears its ready flag, and bTitleFinish, bDulboFinish and bBusFinish set it
  /// again.
  void playAnimTitle();
  /// The second half of the title: the theme (unless music plays) and the subtitle voice.
  void sBg();
  void playAnimDulbo();
  void playAnimBus();
  void bTitleFinish();
  void bDulboFinish();
  void bBusFinish();

  [[nodiscard]] bool isTitleReady() const { return _titleReady; }
  [[nodiscard]] bool isDulboReady() const { return _dulboReady; }
  [[nodiscard]] bool isBusReady() const { return _busReady; }

 private:
  struct Layout;

  /// Accepts a press: the touch sound, the destination and the closing (started again when it runs);
  /// a destination whose screen is not in the game yet gets the sound only.
  void choose(int destination);
  /// Whether the game has the screen of a destination code.
  [[nodiscard]] static bool hasScreen(int destination);
  /// Takes the exit panel away and gives the menu its strip and buttons back.
  void hideExitPanel();
  /// Shows the exit panel over the menu with its buttons off.
  void showExitPanel();

  pw::Sprite* _background = nullptr;
  pw::Sprite* _busBanDadah = nullptr;
  pw::Sprite* _busBadan = nullptr;
  pw::Sprite* _lampuMerah1 = nullptr;
  pw::Sprite* _lampuMerah2 = nullptr;
  pw::Sprite* _lampuKuning1 = nullptr;
  pw::Sprite* _lampuKuning2 = nullptr;
  pw::Sprite* _lampuHijau1 = nullptr;
  pw::Sprite* _lampuHijau2 = nullptr;
  pw::Sprite* _dulboBadan = nullptr;
  pw::Sprite* _dulboTangan = nullptr;
  pw::Sprite* _title = nullptr;
  pw::Sprite* _logo = nullptr;
  pw::MenuItemSprite* _buttonBelajar = nullptr;
  pw::MenuItemSprite* _buttonBermain = nullptr;
  pw::MenuItemSprite* _buttonSetting = nullptr;
  bool _opened = false;
  bool _dulboReady = true;
  bool _titleReady = true;
  bool _busReady = true;
};
