#pragma once
// The settings over the dimmed background: the music and sound sliders, the
// close button, four captioned buttons (rate the app, more apps, contact us,
// the report card) and the app's version in the bottom-right corner. The
// music follows its knob while it is dragged; both volumes are stored when
// the knob is let go.

#include <vector>

#include "app/scene_base.hpp"
#include "app/touch_owner.hpp"

namespace pw {
class Label;
class LayerColor;
class ProgressTimer;
class Sprite;
}  // namespace pw

class SceneSetting : public SceneBase {
 public:
  /// Destination codes.
  static constexpr int kToMenu = 0;
  static constexpr int kToRapor = 1;
  /// Drag modes: no knob held, the music knob, the sound knob.
  static constexpr int kDragNone = 0;
  static constexpr int kDragMusic = 1;
  static constexpr int kDragSound = 2;
  /// Length of the opening (frozen) and of the closing.
  static constexpr float kOpeningSeconds = 1.0f;
  static constexpr float kClosingSeconds = 1.0f;
  /// Opacity the dimmer fades to.
  static constexpr uint8_t kDimmerOpacity = 150;
  /// What the sliders show for a stored volume outside 0..1.
  static constexpr float kMusicFallback = 0.5f;
  static constexpr float kSoundFallback = 0.9f;

  /// The settings in a new scene; empty when they cannot be built.
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();

  ~SceneSetting() override = default;
  bool init() override;

  /// Not claimed while frozen; on a knob it starts that knob's drag, owned by this touch.
  bool onTouchBegan(pw::Touch* touch, pw::Event* event) override;
  /// Moves the held knob, keeping the finger's offset; the music volume follows at once.
  void onTouchMoved(pw::Touch* touch, pw::Event* event) override;
  /// Stores the held knob's volume (the sound knob also plays a sample).
  void onTouchEnded(pw::Touch* touch, pw::Event* event) override;
  /// Stores the held knob's volume without a sample: what the child hears is what is kept.
  void onTouchCancelled(pw::Touch* touch, pw::Event* event) override;

  /// Back to the menu (also the back key); ignored while frozen.
  virtual void ButtonCloseSettingCallback(pw::Ref* sender);
  /// The store's rating page, the maker's other apps, the mail form; the screen stays. Ignored while frozen.
  virtual void ButtonRatingCallback(pw::Ref* sender);
  virtual void ButtonMoreCallback(pw::Ref* sender);
  virtual void ButtonMailCallback(pw::Ref* sender);
  /// To the report card; taken even while frozen, so it also turns a closing towards the report card.
  virtual void ButtonReportCallback(pw::Ref* sender);

  /// The theme (unless music plays), the knobs at the stored volumes, the dimmer and the panel coming down.
  void playOpening() override;
  void afterOpening() override;
  /// The panel goes up and the dimmer fades out; the destination opens after 1.0 s.
  void playClosing() override;
  void afterClosing() override;

  [[nodiscard]] int getDragMode() const { return _dragMode; }

  /// How far Left and Right move a knob the focus ring stands on.
  static constexpr float kKeyStep = 0.1f;

 protected:
  /// The buttons and the two knobs; on a knob Left and Right turn its volume down and up.
  void collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) override;

 private:
  struct Layout;
  struct Slider;

  [[nodiscard]] const Slider* heldSlider() const;
  /// The held knob's value: stored (and applied), with the sample sound when asked.
  void finishDrag(bool sample);
  /// Stores a slider's volume as a released knob does (the sound one plays the sample).
  void storeVolume(const Slider& slider, float value, bool sample);
  /// Moves a knob by steps of kKeyStep from the keys; false for keys other than Left and Right.
  bool stepKnob(const Slider& slider, pw::KeyCode key);
  void addCaption(pw::MenuItemSprite* button, const char* text);
  void addVersionLabel();
  /// Every item that comes down with the panel and goes up with it.
  [[nodiscard]] std::vector<pw::Node*> movingItems() const;

  pw::Sprite* _background = nullptr;
  pw::LayerColor* _dimmer = nullptr;
  pw::Sprite* _panel = nullptr;
  pw::Sprite* _musicBarKosong = nullptr;
  pw::ProgressTimer* _musicBar = nullptr;
  pw::Sprite* _musicKursor = nullptr;
  pw::Sprite* _soundBarKosong = nullptr;
  pw::ProgressTimer* _soundBar = nullptr;
  pw::Sprite* _soundKursor = nullptr;
  pw::Sprite* _iconMusik = nullptr;
  pw::Sprite* _iconSound = nullptr;
  pw::MenuItemSprite* _buttonClose = nullptr;
  pw::MenuItemSprite* _buttonRating = nullptr;
  pw::MenuItemSprite* _buttonMore = nullptr;
  pw::MenuItemSprite* _buttonMail = nullptr;
  pw::MenuItemSprite* _buttonReport = nullptr;
  pw::Label* _version = nullptr;
  int _dragMode = kDragNone;
  // Knob x minus touch x when the drag began.
  float _dragOffset = 0.0f;
  // The touch that holds a knob; other fingers move nothing.
  kavrolin::TouchOwner _dragTouch;
};
