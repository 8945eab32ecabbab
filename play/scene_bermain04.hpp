#pragma once
// Play module 4, the bus trip: a bus drives over the town map from waypoint
// to waypoint, steered with the joystick pad (or the arrow keys and WASD).
// Passengers appear at the eight stops, board when the bus arrives, each picks
// another stop, and every one brought there scores 10. The turbo, charged over
// 10 s, doubles the speed for 5 s. After 60 s the score and its stars go to
// the result screen.
//
// Two units: this header's board, controls and round flow live in
// scene_bermain04.cpp; the driving and the passengers in
// bermain04_jalan.cpp. The map itself is play/bus_map.hpp.
//
// NOTE: a waiting passenger is a child of the map container tagged with its
// seat (0 to 23); a passenger aboard is a child of the layer tagged with its
// panel slot (0 to 23). Nothing else on either carries those tags.

#include <array>
#include <string>

#include "app/scene_base.hpp"
#include "engine/core/types.hpp"

namespace pw {
class Label;
class LayerColor;
class ProgressTimer;
class Sprite;
}  // namespace pw

class SceneBermain04 : public SceneBase {
 public:
  static constexpr int kSeats = 24;
  static constexpr int kSlots = 24;
  static constexpr int kStops = 8;
  static constexpr int kWaypoints = 23;
  /// Tag of the knob inside the pad, and of the four bus views inside the bus holder (1 right .. 4 down).
  static constexpr int kKnobTag = 1;
  /// Destination codes: back to the play selection, or the time is up.
  static constexpr int kToPilihBermain = 0;
  static constexpr int kToResult = 1;
  /// Frozen while the title voice plays.
  static constexpr float kOpeningSeconds = 1.75f;
  static constexpr int kRoundSeconds = 60;
  /// Seconds of driving per unit of distance: 200 units a second, 400 with the turbo.
  static constexpr float kSpeedNormal = 0.005f;
  static constexpr float kSpeedTurbo = 0.0025f;
  static constexpr int kModule = 4;

  /// The bus trip in a new scene, showing its help; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneBermain04() override = default;
  bool init() override;
  /// The pad (when the bus may move) and the turbo (when it is ready); always claimed.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;
  /// Only the touch that took the pad moves the knob and steers.
  void onTouchMoved(pw::Touch* touch, pw::Event* event) override;
  void onTouchEnded(pw::Touch* touch, pw::Event* event) override;
  void onTouchCancelled(pw::Touch* touch, pw::Event* event) override;
  /// Back as the back button; arrows and WASD one step that way; T or Space the turbo.
  void onKeyPressed(pw::KeyCode key, pw::Event* event) override;

  /// Leaves 0.3 s later to the play selection (also the back key, also once the time is up).
  virtual void ButtonKembaliCallback(pw::Ref* sender);
  /// Not bound to a button: the turbo works through the touch handlers.
  virtual void ButtonTurboFullCallback(pw::Ref* sender);
  /// Takes the help away and starts the round.
  virtual void ButtonMulaiCallback(pw::Ref* sender);
  /// Not bound to a button: the joystick works through the touch handlers.
  virtual void ButtonJalanCallback(pw::Ref* sender);

  void playOpening() override;
  void afterOpening() override;
  /// The game leaves without a closing animation.
  void playClosing() override;
  /// Stops everything and opens the play selection (0) or the result screen (1).
  void afterClosing() override;

  [[nodiscard]] int getScore() const { return _score; }
  [[nodiscard]] int getSecondsLeft() const { return _seconds; }
  [[nodiscard]] int getWaypoint() const { return _waypoint; }
  [[nodiscard]] int getDirection() const { return _direction; }
  [[nodiscard]] bool canMove() const { return _canMove; }
  [[nodiscard]] bool isTurboReady() const { return _turboReady; }
  [[nodiscard]] bool isTurboActive() const { return _turboActive; }
  [[nodiscard]] bool isPadHeld() const { return _padHeld; }
  [[nodiscard]] float getSpeedFactor() const { return _speed; }
  [[nodiscard]] bool isPlaying() const { return _playing; }
  /// Passengers aboard for destination stop d.
  [[nodiscard]] int getAboard(int d) const { return _aboard[static_cast<size_t>(d)]; }
  [[nodiscard]] pw::Node* getMap() const { return _map; }
  [[nodiscard]] pw::Sprite* getBus() const { return _bus; }
  [[nodiscard]] pw::Sprite* getPad() const { return _pad; }
  [[nodiscard]] pw::Sprite* getTurboButton() const { return _buttonTurbo; }
  [[nodiscard]] pw::ProgressTimer* getChargingBar() const { return _charging; }
  /// Where panel slot i stands on the layer.
  [[nodiscard]] static pw::Vec2 getSlotPosition(int slot);
  /// Where seat k of the waiting passengers stands on the map.
  [[nodiscard]] pw::Vec2 generateIconPosition(int seat) const;
  /// Stars of a score, shared by modules 2 to 4: 0 for 0, 1 up to 49, 2 up to 129, 3 from 130.
  [[nodiscard]] static int getStars(int score);
  /// The bus view shown: 1 right, 2 left, 3 up, 4 down, 0 none.
  [[nodiscard]] int getShownView() const;

 private:
  struct Layout;
  struct LayoutItem;

  /// Builds layout items in order, each at its edge, keeping each in its member.
  template <size_t N>
  void addItems(const LayoutItem (&items)[N]) {
    for (const LayoutItem& item : items) {
      addItem(item);
    }
  }
  void addItem(const LayoutItem& item);
  /// The turbo is pressed with Enter too, once the round runs.
  void collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) override;
  void preload();
  void unload();
  void initSrc();
  void buildMap();
  void startHelpAnimations();
  void mulai();
  void removeHelp();
  void cekWaktu(float dt);
  void updateSkor();
  void animasiCharging();
  void decreasePercentage();
  void increasePercentage();
  void bTurboF();
  void useTurbo();
  /// Steps the bus one waypoint in direction when it may move (joystick zone, arrow key).
  void steer(int direction);

  // Driving and passengers (bermain04_jalan.cpp).
  void jalan();
  void bJalanF();
  void animasiKanan();
  void animasiKiri();
  void animasiAtas();
  void animasiBawah();
  void showView(int tag);
  void addParticles(int from, int to);
  void generatePenumpang();
  [[nodiscard]] bool cekPenuh() const;
  void generateIcon(int seat);
  void cekAdaPenumpangNaik();
  /// A stop other than s with room, drawn at random; -1 when every other destination is full.
  [[nodiscard]] int randomTujuan(int s);
  void generateIconB(int slot);
  void cekAdaPenumpangTurun();

  void sTouch();
  void sLastTime();
  void sTimeRing();
  void sBintang();

  pw::Node* _map = nullptr;
  pw::Sprite* _pad = nullptr;
  pw::LayerColor* _dim = nullptr;
  pw::Sprite* _panelPenumpang = nullptr;
  pw::Sprite* _helpPenumpang = nullptr;
  pw::Sprite* _helpPanah = nullptr;
  pw::Sprite* _helpTurbo = nullptr;
  std::array<pw::Sprite*, 8> _legend{};
  pw::Sprite* _panelTimer = nullptr;
  pw::Sprite* _panelSkor = nullptr;
  std::array<pw::Sprite*, 4> _busSamples{};
  pw::Label* _labelSkor = nullptr;
  pw::Label* _labelTimer = nullptr;
  int _seconds = 0;
  int _score = 0;
  pw::MenuItemSprite* _buttonKembali = nullptr;
  pw::Sprite* _buttonTurbo = nullptr;
  pw::MenuItemSprite* _buttonMulai = nullptr;
  pw::Sprite* _zoneUp = nullptr;
  pw::Sprite* _zoneDown = nullptr;
  pw::Sprite* _zoneRight = nullptr;
  pw::Sprite* _zoneLeft = nullptr;
  pw::Sprite* _bus = nullptr;
  bool _canMove = false;
  int _direction = 1;
  int _waypoint = 0;
  std::array<pw::Vec2, kWaypoints> _waypointPositions{};
  std::array<pw::Vec2, kSlots> _slotPositions{};
  float _speed = kSpeedNormal;
  std::array<int, kStops> _aboard{};
  std::array<std::string, 3> _waitingNames;
  std::array<std::string, 3> _aboardNames;
  bool _turboReady = false;
  pw::ProgressTimer* _charging = nullptr;
  bool _turboActive = false;
  bool _padHeld = false;
  // The finger that took the pad; other fingers do nothing to it.
  int _padTouch = -1;
  // The round runs from start until the screen leaves.
  bool _playing = false;
  // Back was taken: a second press makes no sound and schedules no second leave.
  bool _leaving = false;
  // The next screen was asked for: a leave still pending (back and time-up together) does nothing.
  bool _closed = false;
};
