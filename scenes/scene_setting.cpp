/*
 * Builds the settings screen from constant tables and turns touches, keys and button presses into
 * stored volumes or a change of screen. The rows of the slider table hold pointers to members, so
 * the same loops build, open, drag and key-step both sliders. A drag runs from onTouchBegan
 * through onTouchMoved to finishDrag, which stores the value read back from the knob's position.
 * playOpening and playClosing set _freeze and afterOpening clears it. A button that leaves the
 * screen sets _destination before playClosing, because afterClosing reads it when the closing has
 * run.
 */
#include "scenes/scene_setting.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/actions.hpp"
#include "engine/core/touch.hpp"
#include "engine/core/types.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "scenes/slider_track.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

// One row per slider. The mode is compared with _dragMode to find the held slider, and the
// pointers to members let a compile-time table name widgets that exist only once init has run.
struct SceneSetting::Slider {
  int mode;
  float y;
  // Where the knob stands before the opening moves it to the stored volume.
  float knobX;
  pw::Sprite* SceneSetting::*kosong;
  pw::ProgressTimer* SceneSetting::*bar;
  pw::Sprite* SceneSetting::*knob;
};

struct SceneSetting::Layout {
  using Picture = SceneBase::PictureEntry<SceneSetting>;
  using Button = SceneBase::ButtonEntry<SceneSetting>;
  // The button is a pointer to member, so it can be read only after addButtons has filled that
  // member.
  struct Caption {
    pw::MenuItemSprite* SceneSetting::*button;
    const char* text;
  };

  static constexpr Picture kBackground[] = {
      {"Background.png", 512.0f, 384.0f, false, kCentre, &SceneSetting::_background},
  };
  // Over the dimmer.
  static constexpr Picture kPanel[] = {
      {"PanelSetting.png", 512.0f, 384.0f, false, kCentre, &SceneSetting::_panel},
  };

  // Both bars stand at the same x; the knob runs 203 either side of it.
  static constexpr float kBarX = 572.0f;
  static constexpr const char* kBarKosong = "VolumeBarKosong.png";
  static constexpr const char* kBarFull = "VolumeBarFull.png";
  static constexpr const char* kKursor = "Kursor.png";
  static constexpr Slider kSliders[] = {
      {kDragMusic, 497.0f, 574.0f, &SceneSetting::_musicBarKosong, &SceneSetting::_musicBar,
       &SceneSetting::_musicKursor},
      {kDragSound, 370.0f, 572.0f, &SceneSetting::_soundBarKosong, &SceneSetting::_soundBar,
       &SceneSetting::_soundKursor},
  };
  static constexpr Picture kIcons[] = {
      {"IconMusik.png", 295.0f, 497.0f, false, kCentre, &SceneSetting::_iconMusik},
      {"IconSound.png", 295.0f, 370.0f, false, kCentre, &SceneSetting::_iconSound},
  };

  static constexpr Button kButtons[] = {
      {"ButtonClose1.png", "ButtonClose2.png", 822.0f, 584.0f, false,
       &SceneSetting::ButtonCloseSettingCallback, &SceneSetting::_buttonClose},
      {"ButtonRating1.png", "ButtonRating2.png", 322.0f, 258.0f, false, &SceneSetting::ButtonRatingCallback,
       &SceneSetting::_buttonRating},
      {"ButtonMore1.png", "ButtonMore2.png", 449.0f, 258.0f, false, &SceneSetting::ButtonMoreCallback,
       &SceneSetting::_buttonMore},
      {"ButtonMail1.png", "ButtonMail2.png", 576.0f, 258.0f, false, &SceneSetting::ButtonMailCallback,
       &SceneSetting::_buttonMail},
      {"ButtonRapor1.png", "ButtonRapor2.png", 704.0f, 258.0f, false, &SceneSetting::ButtonReportCallback,
       &SceneSetting::_buttonReport},
  };

  // English whatever the voice language.
  static constexpr Caption kCaptions[] = {
      {&SceneSetting::_buttonRating, "Rate"},
      {&SceneSetting::_buttonMore, "More Apps"},
      {&SceneSetting::_buttonMail, "Contact Us"},
      {&SceneSetting::_buttonReport, "Report"},
  };
  static constexpr const char* kFont = "fonts/Dimbo.ttf";
  static constexpr float kCaptionSize = 18.0f;
  static constexpr int kCaptionOutline = 2;
  // Passed as the vertical shift; y grows upwards, so a negative value puts the caption below.
  static constexpr float kCaptionDrop = -40.0f;
  static constexpr float kVersionSize = 20.0f;
  static constexpr int kVersionOutline = 3;

  // More than the 768 units of the frame's height: even the lowest row, at y 258, starts its drop
  // at 1282, out of sight.
  static constexpr float kDrop = 1024.0f;
  // Shorter than kOpeningSeconds and kClosingSeconds, so the movement is over before the freeze
  // ends or the next screen opens.
  static constexpr float kDropSeconds = 0.9f;
  // The end of the opening, stopped when a closing cuts it short.
  static constexpr int kOpeningEndTag = 0x5e77;

  static constexpr const char* kTouch = "sfx/touch";
};

pw::RefPtr<pw::Scene> SceneSetting::scene() { return createScene<SceneSetting>(); }

bool SceneSetting::init() {
  if (!beginBuild("SceneSetting")) {
    return false;
  }
  addPictures(Layout::kBackground);
  // The opaque black never shows at full strength: playOpening sets the opacity to 0 before init
  // returns and then fades it to kDimmerOpacity.
  if (pw::RefPtr<pw::LayerColor> dimmer = pw::LayerColor::create(pw::Color4B{0, 0, 0, 255})) {
    dimmer->setPosition(0.0f, 0.0f);
    addChild(dimmer, 0);
    _dimmer = dimmer.get();
  }
  addPictures(Layout::kPanel);
  for (const Slider& slider : Layout::kSliders) {
    this->*slider.kosong = addPicture(Layout::kBarKosong, inFrame(Layout::kBarX, slider.y), kCentre, 0);
    // Stays null when the picture or the timer cannot be made; the code that moves a slider checks
    // for that, so the knob works without its bar.
    pw::ProgressTimer* bar = nullptr;
    if (pw::RefPtr<pw::Sprite> full = TirvoRes::createSprite(Layout::kBarFull)) {
      if (pw::RefPtr<pw::ProgressTimer> timer = pw::ProgressTimer::create(full.get())) {
        // Fills from the left edge, horizontally only.
        timer->setType(pw::ProgressTimer::Type::Bar);
        timer->setMidpoint({0.0f, 0.0f});
        timer->setBarChangeRate({1.0f, 0.0f});
        timer->setPosition(inFrame(Layout::kBarX, slider.y));
        addChild(timer, 0);
        bar = timer.get();
      }
    }
    this->*slider.bar = bar;
    this->*slider.knob = addPicture(Layout::kKursor, inFrame(slider.knobX, slider.y), kCentre, 0);
  }
  addPictures(Layout::kIcons);
  addButtons(Layout::kButtons);
  // Has to follow addButtons, which creates the buttons that the captions hang on.
  for (const Layout::Caption& caption : Layout::kCaptions) {
    addCaption(this->*caption.button, caption.text);
  }
  setBackButton(_buttonClose, &SceneSetting::ButtonCloseSettingCallback);
  finishBuild();
  _dragMode = kDragNone;
  _dragOffset = 0.0f;
  // The label is left out of movingItems, so it keeps its corner while the panel drops and rises.
  addVersionLabel();
  // Comes last because it shifts the finished items upwards and sets the knobs and bars, which
  // must exist by then.
  playOpening();
  return true;
}

// The caption becomes part of the button and travels with it, so movingItems does not list it. The
// outline is set before the label is handed over, because a copy of it is made for the pressed
// picture.
void SceneSetting::addCaption(pw::MenuItemSprite* button, const char* text) {
  if (button == nullptr) {
    return;
  }
  pw::RefPtr<pw::Label> label =
      pw::Label::createWithTTF(text, Layout::kFont, Layout::kCaptionSize, pw::Size::ZERO,
                               pw::TextHAlignment::Center, pw::TextVAlignment::Center);
  if (!label) {
    return;
  }
  label->enableOutline(pw::Color4B::BLACK, Layout::kCaptionOutline);
  GlobalVar::addChildNodeToButton(label.get(), button, false, 0.0f, Layout::kCaptionDrop);
}

void SceneSetting::addVersionLabel() {
  pw::RefPtr<pw::Label> label =
      pw::Label::createWithTTF("v" + GlobalVar::jniGetVersion(), Layout::kFont, Layout::kVersionSize,
                               pw::Size::ZERO, pw::TextHAlignment::Center, pw::TextVAlignment::Center);
  if (!label) {
    return;
  }
  label->enableOutline(pw::Color4B::BLACK, Layout::kVersionOutline);
  // On the bottom edge, half its height in from the right edge of the screen.
  const pw::Size size = label->getContentSize();
  // The layout frame lies rx in from either side, which makes the screen 1024 + 2 * rx wide. With
  // rx 0 and a label of 60 by 24, the centre is at x 982 and y 12, so the text ends at 1012, 12
  // short of the edge.
  label->setPosition(1024.0f + 2.0f * rx - (size.width / 2.0f + size.height / 2.0f), size.height / 2.0f);
  addChild(label, 0);
  _version = label.get();
}

// Leaves out items that could not be created, so callers use the pointers unchecked. A new item on
// the panel must be listed here, or it stays behind when the panel moves.
std::vector<pw::Node*> SceneSetting::movingItems() const {
  std::vector<pw::Node*> items;
  for (pw::Node* node : std::initializer_list<pw::Node*>{
           _panel, _musicBarKosong, _musicBar, _musicKursor, _soundBarKosong, _soundBar, _soundKursor,
           _iconMusik, _iconSound, _buttonClose, _buttonRating, _buttonMore, _buttonMail, _buttonReport}) {
    if (node != nullptr) {
      items.push_back(node);
    }
  }
  return items;
}

// Null for kDragNone, which no row carries. After a release it still finds the last slider, since
// _dragMode is not reset then; finishDrag relies on this.
const SceneSetting::Slider* SceneSetting::heldSlider() const {
  for (const Slider& slider : Layout::kSliders) {
    if (slider.mode == _dragMode) {
      return &slider;
    }
  }
  return nullptr;
}

bool SceneSetting::onTouchBegan(pw::Touch* touch, pw::Event* /*event*/) {
  if (_freeze) {
    return false;
  }
  if (_dragTouch.isHeld()) {
    // A knob is held by another finger: this one is claimed and does nothing.
    return true;
  }
  const pw::Vec2 point = convertTouchToNodeSpace(touch);
  _dragMode = kDragNone;
  _dragOffset = 0.0f;
  for (const Slider& slider : Layout::kSliders) {
    pw::Sprite* knob = this->*slider.knob;
    if (knob != nullptr && knob->boundingBoxContains(point)) {
      _dragMode = slider.mode;
      // Keeps the knob from jumping to the finger. A knob at 572 touched at 580 gives -8, so a
      // move to 600 puts the knob at 592.
      _dragOffset = knob->getPositionX() - point.x;
      _dragTouch.take(touch);
      break;
    }
  }
  return true;
}

void SceneSetting::onTouchMoved(pw::Touch* touch, pw::Event* /*event*/) {
  if (!_dragTouch.owns(touch)) {
    return;
  }
  const Slider* slider = heldSlider();
  pw::Sprite* knob = slider != nullptr ? this->*slider->knob : nullptr;
  if (knob == nullptr) {
    return;
  }
  const kavrolin::SliderTrack track{Layout::kBarX + rx};
  // With rx 0 the track runs from 369 to 775: a touch at 790 with offset -8 asks for 782 and is
  // pinned to 775. The offset stays as it was, so the finger must come back below 783 before the
  // knob leaves the end.
  const float x = track.pin(convertTouchToNodeSpace(touch).x + _dragOffset);
  knob->setPositionX(x);
  const float value = track.valueAt(x);
  // The music is heard at its new volume while the finger moves; the effect
  // volume waits for the release, where a sample plays.
  if (slider->mode == kDragMusic) {
    // Applies the volume without storing it; CustomVar::setMusicVolume would write to the store on
    // every move.
    TirvoAudio::setVolume(this, 0.0f, value);
  }
  if (pw::ProgressTimer* bar = this->*slider->bar) {
    bar->setPercentage(value * 100.0f);
  }
}

void SceneSetting::onTouchEnded(pw::Touch* touch, pw::Event* /*event*/) {
  if (!_dragTouch.owns(touch)) {
    return;
  }
  finishDrag(true);
}

void SceneSetting::onTouchCancelled(pw::Touch* touch, pw::Event* /*event*/) {
  if (!_dragTouch.owns(touch)) {
    return;
  }
  finishDrag(false);
}

void SceneSetting::finishDrag(bool sample) {
  // Released before the early return, so that a missing slider or knob cannot leave the touch held
  // and block later drags.
  _dragTouch.clear();
  const Slider* slider = heldSlider();
  pw::Sprite* knob = slider != nullptr ? this->*slider->knob : nullptr;
  if (knob == nullptr) {
    return;
  }
  // One store write per release: each costs two fsyncs.
  storeVolume(*slider, kavrolin::SliderTrack{Layout::kBarX + rx}.valueAt(knob->getPositionX()), sample);
}

// Both setters store the volume and apply it as well. The effect volume is set before the sample
// plays, so the sample is heard at the new level; the music slider ignores the sample flag.
void SceneSetting::storeVolume(const Slider& slider, float value, bool sample) {
  if (slider.mode == kDragMusic) {
    CustomVar::setMusicVolume(this, value);
    return;
  }
  CustomVar::setSoundVolume(value);
  if (sample) {
    TirvoAudio::playEffect(Layout::kTouch, false);
  }
}

void SceneSetting::collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) {
  SceneBase::collectFocusTargets(out);
  for (const Slider& slider : Layout::kSliders) {
    if (pw::Sprite* knob = this->*slider.knob) {
      // The handler may keep a reference to the slider because the rows live in a static table,
      // not in the loop.
      out.push_back(kavrolin::FocusTarget{
          knob, nullptr, [this, &slider](pw::KeyCode key) { return stepKnob(slider, key); }});
    }
  }
}

bool SceneSetting::stepKnob(const Slider& slider, pw::KeyCode key) {
  if (key != pw::KeyCode::Left && key != pw::KeyCode::Right) {
    return false;
  }
  pw::Sprite* knob = this->*slider.knob;
  // The drag mode outlives the drag (the next touch sets it anew): only a finger still on a knob holds it.
  if (_freeze || _dragTouch.isHeld() || knob == nullptr) {
    return true;  // a held or frozen knob stays where it is
  }
  const kavrolin::SliderTrack track{Layout::kBarX + rx};
  // Whole steps, so that ten presses always reach an end exactly.
  const float steps = std::round(track.valueAt(knob->getPositionX()) / kKeyStep);
  // A knob dragged to 0.37 counts as 4 steps, so Right gives 0.5 and Left gives 0.3.
  const float wanted = (steps + (key == pw::KeyCode::Right ? 1.0f : -1.0f)) * kKeyStep;
  // At an end the wanted value is -0.1 or 1.1 and is brought back; the press is still stored and,
  // for the sound knob, still plays the sample.
  const float value = std::clamp(wanted, 0.0f, 1.0f);
  knob->setPositionX(track.knobX(value));
  if (pw::ProgressTimer* bar = this->*slider.bar) {
    bar->setPercentage(value * 100.0f);
  }
  storeVolume(slider, value, true);
  return true;
}

void SceneSetting::ButtonCloseSettingCallback(pw::Ref* /*sender*/) {
  // Also keeps a second press during the closing from starting it again.
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect(Layout::kTouch, false);
  _destination = kToMenu;
  playClosing();
}

void SceneSetting::ButtonRatingCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect(Layout::kTouch, false);
  GlobalVar::jniShowRate();
}

void SceneSetting::ButtonMoreCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect(Layout::kTouch, false);
  GlobalVar::jniShowMore();
}

void SceneSetting::ButtonMailCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect(Layout::kTouch, false);
  GlobalVar::jniShowMail();
}

void SceneSetting::ButtonReportCallback(pw::Ref* /*sender*/) {
  // No freeze check: the report card is reachable during the opening, and a
  // press during a closing turns it towards the report card.
  TirvoAudio::playEffect(Layout::kTouch, false);
  // Only afterClosing reads the destination, so changing it here redirects a closing that is
  // already running.
  _destination = kToRapor;
  playClosing();
}

void SceneSetting::playOpening() {
  if (!TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::playBackgroundMusic("sfx/theme", true);
  }
  _dragMode = kDragNone;
  _freeze = true;
  // Out-of-range stored values are only shown as the fallbacks; they are
  // stored only when the child lets go of that knob.
  const float music = kavrolin::shownVolume(CustomVar::getMusicVolume(), kMusicFallback);
  const float sound = kavrolin::shownVolume(CustomVar::getSoundVolume(), kSoundFallback);
  // With rx 0, a volume of 0.5 puts the knob at 369 + 0.5 * 406 = 572, the bar's centre.
  const kavrolin::SliderTrack track{Layout::kBarX + rx};
  for (const Slider& slider : Layout::kSliders) {
    const float volume = slider.mode == kDragMusic ? music : sound;
    if (pw::Sprite* knob = this->*slider.knob) {
      knob->setPositionX(track.knobX(volume));
    }
    if (pw::ProgressTimer* bar = this->*slider.bar) {
      bar->setPercentage(volume * 100.0f);
    }
  }
  if (_dimmer != nullptr) {
    _dimmer->setOpacity(0);
    _dimmer->runAction(pw::FadeTo::create(Layout::kDropSeconds, kDimmerOpacity));
  }
  for (pw::Node* node : movingItems()) {
    // The jump up and the relative move down cancel out, so each item ends at the y it was built
    // with.
    node->setPositionY(node->getPositionY() + Layout::kDrop);
    node->runAction(
        pw::EaseBackOut::create(pw::MoveBy::create(Layout::kDropSeconds, {0.0f, -Layout::kDrop})));
  }
  pw::RefPtr<pw::Sequence> end = pw::Sequence::create(pw::DelayTime::create(kOpeningSeconds),
                                                      pw::CallFunc::create([this] { afterOpening(); }));
  // The tag lets playClosing stop this one action without touching others that run on the scene.
  end->setTag(Layout::kOpeningEndTag);
  runAction(end);
}

void SceneSetting::afterOpening() { _freeze = false; }

void SceneSetting::playClosing() {
  _freeze = true;
  // A closing that cuts the opening short (the report button) stays frozen:
  // the opening's end must not clear the flag halfway through it.
  stopActionByTag(Layout::kOpeningEndTag);
  // A drag can still be under way when a second finger or the back key closes the screen. Its
  // volume is stored now, and later events of that touch are ignored because nothing owns it any
  // more.
  if (_dragTouch.isHeld()) {
    finishDrag(false);
  }
  if (_dimmer != nullptr) {
    _dimmer->stopAllActions();
    _dimmer->runAction(pw::FadeOut::create(Layout::kDropSeconds));
  }
  for (pw::Node* node : movingItems()) {
    // Without this, the rest of an unfinished drop would pull against the rise. The rise is
    // relative: an item stopped 300 above its place ends 1324 above it, still out of sight.
    node->stopAllActions();
    node->runAction(pw::EaseBackIn::create(pw::MoveBy::create(Layout::kDropSeconds, {0.0f, Layout::kDrop})));
  }
  runAfter(kClosingSeconds, [this] { afterClosing(); });
}

void SceneSetting::afterClosing() {
  // A code without a case opens nothing, so a new destination needs its own case here.
  switch (_destination) {
    case kToMenu:
      replaceWith(kavrolin::ScreenId::Menu);
      break;
    case kToRapor:
      replaceWith(kavrolin::ScreenId::Rapor);
      break;
    default:
      break;
  }
}
