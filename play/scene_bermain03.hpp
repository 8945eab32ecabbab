#pragma once
// Play module 3, the endless motorbike ride: the rider stays near the bottom
// while the road scrolls down a little faster every tick and rows of stars
// and obstacles come down four lanes. Two hold-to-steer buttons (or the
// arrow keys and A/D) move the rider between the lanes; a star is 5 points,
// and the first obstacle ends the ride and sends its points to the result.
//
// NOTE: a road item is a sprite tagged 1 to 19, a direct child of the layer,
// and its kind is its exact scale: 0.99 a star still to take, 0.98 a star
// already taken (on its way to the score panel), 1 an obstacle.

#include <array>

#include "app/scene_base.hpp"
#include "engine/core/types.hpp"
#include "play/steering_button.hpp"

namespace pw {
class Label;
class LayerColor;
class Sprite;
}  // namespace pw

class SceneBermain03 : public SceneBase {
 public:
  /// Destination codes: back to the play selection, or crashed (to the result).
  static constexpr int kToPilihBermain = 0;
  static constexpr int kToResult = 1;
  /// Frozen while the title voice plays.
  static constexpr float kOpeningSeconds = 1.6f;
  /// Module number of this game on the result screen and in the store.
  static constexpr int kModule = 3;
  /// Road items carry the tags 1 to 19, the next one cycling.
  static constexpr int kFirstItemTag = 1;
  static constexpr int kLastItemTag = 19;
  /// The kinds of road items, by their exact scale.
  static constexpr float kStarScale = 0.99f;
  static constexpr float kTakenStarScale = 0.98f;
  static constexpr float kObstacleScale = 1.0f;
  /// Tag of the rider's invisible hit-box child.
  static constexpr int kHitBoxTag = 1;
  /// Action tags of steering right and left on the rider.
  static constexpr int kRightActionTag = 1;
  static constexpr int kLeftActionTag = 2;

  /// The ride in a new scene, showing its help; empty when it cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneBermain03() override = default;
  bool init() override;
  /// A touch beginning on a steering button holds it; always claimed.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;
  /// The holding touch sliding off its button stops the rider (the button stays its own until it lifts).
  void onTouchMoved(pw::Touch* touch, pw::Event* event) override;
  /// The holding touch lifting lets go of its button.
  void onTouchEnded(pw::Touch* touch, pw::Event* event) override;
  void onTouchCancelled(pw::Touch* touch, pw::Event* event) override;
  /// Left / A and right / D hold the steering buttons as a touch would; the back key stays the back key.
  void onKeyPressed(pw::KeyCode key, pw::Event* event) override;
  void onKeyReleased(pw::KeyCode key, pw::Event* event) override;

  /// Leaves 0.3 s later (also the back key): to the play selection, or to the result after a crash.
  virtual void ButtonKembaliCallback(pw::Ref* sender);
  /// Takes the help away and starts the ride.
  virtual void ButtonMulaiCallback(pw::Ref* sender);
  /// Steering is done by the touch hooks on the two steering sprites; these do nothing.
  virtual void ButtonKananCallback(pw::Ref* sender);
  virtual void ButtonKiriCallback(pw::Ref* sender);

  void playOpening() override;
  void afterOpening() override;
  /// The ride leaves without a closing animation.
  void playClosing() override;
  /// Stops everything and opens the play selection (0) or the result screen (1).
  void afterClosing() override;

  [[nodiscard]] int getScore() const { return _score; }
  /// Design units the road moves per tick.
  [[nodiscard]] float getSpeed() const { return _speed; }
  [[nodiscard]] int getRowsSpawned() const { return _spawnedRows; }
  [[nodiscard]] bool isRiding() const { return _riding; }
  [[nodiscard]] bool isCrashed() const { return _crashed; }
  [[nodiscard]] pw::Sprite* getRider() const { return _pengendara; }
  [[nodiscard]] const kavrolin::SteeringButton& getRightButton() const { return _kanan; }
  [[nodiscard]] const kavrolin::SteeringButton& getLeftButton() const { return _kiri; }
  [[nodiscard]] bool isRightHeld() const { return _kanan.isHeld(); }
  [[nodiscard]] bool isLeftHeld() const { return _kiri.isHeld(); }
  /// The three road tiles, bottom one first at the start.
  [[nodiscard]] std::array<pw::Sprite*, 3> getRoadTiles() const { return {_jalan1, _jalan2, _jalan3}; }
  /// The box an obstacle must touch to crash: the rider's hit-box child, on the layer.
  [[nodiscard]] pw::Rect getCrashBox() const;
  /// Stars of a score, shared by modules 2 to 4: 0 for 0, 1 up to 49, 2 up to 129, 3 from 130.
  [[nodiscard]] static int getStars(int score);

 private:
  struct Layout;
  enum class Side { Right, Left };

  void preload();
  void unload();
  void buildSteering();
  void startHelpAnimations();
  void mulai();
  void updateGame(float dt);
  void randomStarObstacle();
  [[nodiscard]] int getLimit() const;
  void addItem(const char* picture, float x, float y, float scale);
  void cekCollision();
  void ambilBintang(pw::Node* star);
  void nubruk();
  void pressSide(Side side, const kavrolin::SteeringHolder& holder);
  void releaseSide(Side side, const kavrolin::SteeringHolder& holder);
  void cekKanan();
  void cekKiri();
  void updateSkor();
  void sTouch();
  void sBintang();
  void sNubruk();
  void sBelok();

  pw::Sprite* _jalan1 = nullptr;
  pw::Sprite* _jalan2 = nullptr;
  pw::Sprite* _jalan3 = nullptr;
  pw::LayerColor* _dim = nullptr;
  pw::Sprite* _helpDapatBintang = nullptr;
  pw::Sprite* _helpPanah = nullptr;
  pw::Sprite* _helpRintangan = nullptr;
  pw::Sprite* _pengendara = nullptr;
  pw::Sprite* _contohRintangan1 = nullptr;
  pw::Sprite* _contohRintangan2 = nullptr;
  pw::Sprite* _contohRintangan3 = nullptr;
  pw::Sprite* _contohBintang = nullptr;
  pw::Sprite* _panelSkor = nullptr;
  pw::MenuItemSprite* _buttonKembali = nullptr;
  pw::MenuItemSprite* _buttonMulai = nullptr;
  kavrolin::SteeringButton _kanan;
  kavrolin::SteeringButton _kiri;
  pw::Label* _labelSkor = nullptr;
  int _nextTag = kFirstItemTag;
  int _score = 0;
  float _speed = 0.0f;
  int _rowsSinceObstacle = 0;
  int _spawnedRows = 0;
  int _distance = 0;
  int _motorSound = -1;
  bool _riding = false;
  bool _crashed = false;
  // Back was taken: a second press makes no sound, and a crash in the last 0.3 s changes nowhere to go.
  bool _leaving = false;
  // The next screen was asked for: a leave still pending (back and the crash together) does nothing.
  bool _closed = false;
};
