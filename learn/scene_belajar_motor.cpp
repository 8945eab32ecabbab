/*
 * Plays a motorbike safety check: the player taps six icons on the left, and each tap speaks a
 * line and puts a piece of gear on the rider or the bike. A touch or a focus press goes through
 * startItem to the item's animation, whose end calls complete, which counts the item and grows its
 * mark; checkSemua then waits for the sixth and leads to playClosing. _freeze bars new items
 * during the opening, a voice and the closing, while _toDo lets each item run once. The steps are
 * chained by timed actions, so a missing sprite is replaced by a wait of the same length to keep
 * the count and the exit going.
 */
#include "learn/scene_belajar_motor.hpp"

#include "engine/core/actions.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/sprite.hpp"
#include "platform/tirvo_ads.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"

// The screen's fixed data. kIcons and kItemEntries are both indexed by Item and must keep the same
// order; kVoices has an order of its own and is reached through ItemEntry::voice.
struct SceneBelajarMotor::Layout {
  using Picture = SceneBase::PictureEntry<SceneBelajarMotor>;
  using Button = SceneBase::ButtonEntry<SceneBelajarMotor>;

  static constexpr Picture kBackground[] = {
      {"BackgroundBelajarMotor.png", 512.0f, 384.0f, false, kCentre, &SceneBelajarMotor::_background},
  };
  // The panel, its icons and their marks keep to the screen's left edge whatever its width (no rx).
  struct EdgePicture {
    const char* name;
    pw::Vec2 at;
  };
  static constexpr EdgePicture kPanel{"PanelButton.png", {125.0f, 500.0f}};
  static constexpr EdgePicture kIcons[kItems] = {
      {"ButtonHelm.png", {182.0f, 641.0f}},   {"ButtonSarungTangan.png", {68.0f, 641.0f}},
      {"ButtonSepatu.png", {182.0f, 501.0f}}, {"ButtonJaket.png", {68.0f, 501.0f}},
      {"ButtonSpion.png", {182.0f, 360.0f}},  {"ButtonLampu.png", {68.0f, 360.0f}},
  };
  static constexpr const char* kCheckMark = "Benar.png";
  // Added to the icon's centre, so the helmet's mark sits at (182, 611), over the lower part of
  // its icon.
  static constexpr pw::Vec2 kMarkBelowIcon{0.0f, -30.0f};
  // The second mirror lies behind the rider, every other piece of gear over it.
  static constexpr Picture kRider[] = {
      {"Spion2.png", 446.0f, 349.0f, false, kCentre, &SceneBelajarMotor::_spion2},
      {"Orang.png", 513.0f, 314.0f, false, kCentre, &SceneBelajarMotor::_orang},
      {"Helm.png", 518.0f, 463.0f, false, kCentre, &SceneBelajarMotor::_helm},
      {"SarungTangan.png", 478.0f, 311.0f, false, kCentre, &SceneBelajarMotor::_sarungTangan},
      {"Sepatu.png", 498.0f, 175.0f, false, kCentre, &SceneBelajarMotor::_sepatu},
      {"Jaket.png", 543.0f, 339.0f, false, kCentre, &SceneBelajarMotor::_jaket},
      {"Spion1.png", 458.0f, 346.0f, false, kCentre, &SceneBelajarMotor::_spion1},
      {"LampuNyala.png", 270.0f, 222.0f, false, kCentre, &SceneBelajarMotor::_lampuNyala},
  };
  // The pieces hidden when the opening starts. The rider is left out because he rides in visible;
  // both mirrors are listed although they belong to one item.
  static constexpr pw::Sprite* SceneBelajarMotor::*kGear[] = {
      &SceneBelajarMotor::_helm,       &SceneBelajarMotor::_sarungTangan, &SceneBelajarMotor::_sepatu,
      &SceneBelajarMotor::_jaket,      &SceneBelajarMotor::_spion2,       &SceneBelajarMotor::_spion1,
      &SceneBelajarMotor::_lampuNyala,
  };
  // What rides off at the end; the lamp's move, the last of them, leads to the closing.
  static constexpr pw::Sprite* SceneBelajarMotor::*kRidesOff[] = {
      &SceneBelajarMotor::_orang,  &SceneBelajarMotor::_helm,  &SceneBelajarMotor::_sarungTangan,
      &SceneBelajarMotor::_sepatu, &SceneBelajarMotor::_jaket, &SceneBelajarMotor::_spion2,
      &SceneBelajarMotor::_spion1,
  };
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true,
       &SceneBelajarMotor::ButtonKembaliCallback, &SceneBelajarMotor::_buttonKembali},
  };

  // Per item: its hit box (left, bottom, width, height: a 100 x 100 square on its icon), where its voice
  // stands in the voice table, its delay in the opening, its animation and the wait before the all-done
  // test once its mark has grown.
  struct ItemEntry {
    // Must follow the icon's place in kIcons by hand: the helmet icon at (182, 641) less half of
    // 100 gives the corner (132, 591).
    pw::Rect hitBox;
    size_t voice;
    float popInDelay;
    void (SceneBelajarMotor::*animation)();
    // Counted after the 0.5 s growth of the mark, so the all-done test comes 1.5 s after complete
    // for most items and 2.5 s after it for the lamp.
    float checkDelay;
  };
  // The voice column crosses over to the other table: the helmet is item 0 but speaks entry 1, the
  // gloves are item 1 but speak entry 0.
  static constexpr ItemEntry kItemEntries[kItems] = {
      {{132.0f, 591.0f, 100.0f, 100.0f}, 1, 0.2f, &SceneBelajarMotor::playAnimHelm, 1.0f},
      {{18.0f, 591.0f, 100.0f, 100.0f}, 0, 0.4f, &SceneBelajarMotor::playAnimSarungTangan, 1.0f},
      {{132.0f, 451.0f, 100.0f, 100.0f}, 3, 0.6f, &SceneBelajarMotor::playAnimSepatu, 1.0f},
      {{18.0f, 451.0f, 100.0f, 100.0f}, 2, 0.8f, &SceneBelajarMotor::playAnimJaket, 1.0f},
      {{132.0f, 310.0f, 100.0f, 100.0f}, 5, 1.0f, &SceneBelajarMotor::playAnimSpion, 1.0f},
      {{18.0f, 310.0f, 100.0f, 100.0f}, 4, 1.2f, &SceneBelajarMotor::playAnimLampu, 2.0f},
  };
  struct Voice {
    const char* name;
    // Sets how long other items stay blocked; it is not read from the sound, so a longer recording
    // needs a larger number here or the next voice can start over it.
    float seconds;
  };
  static constexpr Voice kVoices[kItems] = {
      {"sfx/check_motor_sarung_tangan", 1.85f}, {"sfx/check_motor_helm", 3.55f},
      {"sfx/check_motor_jaket", 1.75f},         {"sfx/check_motor_alas_kaki", 2.25f},
      {"sfx/check_motor_lampu", 3.4f},          {"sfx/check_motor_spion", 1.4f},
  };

  // The icon's pop: up, down, up, a little down, back to its size.
  struct PopStep {
    float seconds;
    float scale;
  };
  // Scales are absolute and the steps add up to 0.5 s. The last one has to be 1.0, or the icon
  // would keep the wrong size afterwards.
  static constexpr PopStep kPop[] = {
      {0.15f, 1.3f}, {0.1f, 0.5f}, {0.1f, 1.0f}, {0.075f, 0.7f}, {0.075f, 1.0f}};
  static constexpr float kPopIn = 0.4f;

  static constexpr float kFlySeconds = 0.5f;
  static constexpr float kFlyDistance = 512.0f;
  static constexpr float kBlinkSeconds = 1.0f;
  static constexpr int kBlinks = 3;
  // Resting places of the gear that flies in, equal to those in kRider; change both together.
  // Inside the scene's methods the bare name kHelm is the Item, and Layout::kHelm is this point.
  static constexpr pw::Vec2 kHelm{518.0f, 463.0f};
  static constexpr pw::Vec2 kSarungTangan{478.0f, 311.0f};
  static constexpr pw::Vec2 kSepatu{498.0f, 175.0f};
  static constexpr pw::Vec2 kJaket{543.0f, 339.0f};
  // The gloves start just off the left edge and the jacket just off the right edge, whatever the width.
  static constexpr float kGlovesStartX = -34.0f;
  static constexpr float kJacketStartX = 1055.0f;

  static constexpr float kMarkScale = 0.5f;
  static constexpr float kMarkGrow = 0.5f;
  static constexpr float kRideOffSeconds = 2.0f;

  static constexpr float kBackShift = 300.0f;
  static constexpr float kBackSeconds = 0.9f;
  static constexpr float kPanelShift = 400.0f;
  static constexpr float kPanelIn = 0.2f;
  static constexpr float kRiderIn = 0.9f;
  static constexpr float kSlideOut = 0.9f;
};

namespace {

using pw::CallFunc;
using pw::DelayTime;
using pw::Sequence;

}  // namespace

pw::RefPtr<pw::Scene> SceneBelajarMotor::scene() { return createScene<SceneBelajarMotor>(); }

// Builds the screen from the tables and starts the opening at once. The pictures and the button
// have to be in place before playOpening, which shifts them from their final positions and moves
// them back.
bool SceneBelajarMotor::init() {
  if (!beginBuild("SceneBelajarMotor")) {
    return false;
  }
  _toDo.fill(true);
  for (size_t i = 0; i < kItems; ++i) {
    _hitBoxes[i] = Layout::kItemEntries[i].hitBox;
  }
  addPictures(Layout::kBackground);
  _panel = addPicture(Layout::kPanel.name, Layout::kPanel.at, kCentre, 0);
  for (size_t i = 0; i < kItems; ++i) {
    _icons[i] = addPicture(Layout::kIcons[i].name, Layout::kIcons[i].at, kCentre, 0);
  }
  for (size_t i = 0; i < kItems; ++i) {
    _checkMarks[i] =
        addPicture(Layout::kCheckMark, Layout::kIcons[i].at + Layout::kMarkBelowIcon, kCentre, 0);
    if (_checkMarks[i] != nullptr) {
      // Scaled to nothing rather than hidden, so complete only has to grow the mark.
      _checkMarks[i]->setScale(0.0f);
    }
  }
  addPictures(Layout::kRider);
  addButtons(Layout::kButtons);
  setBackButton(_buttonKembali, &SceneBelajarMotor::ButtonKembaliCallback);
  finishBuild();
  _finale = false;
  _leaving = false;
  _closed = false;
  for (size_t i = 0; i < kItems; ++i) {
    _voiceNames[i] = Layout::kVoices[i].name;
    _voiceLengths[i] = Layout::kVoices[i].seconds;
  }
  playOpening();
  return true;
}

// Moves things off their places first and then animates them by the opposite amount, so they end
// where init put them: the panel goes from x 125 to -275 and back. The last icon starts at 1.2 s
// and is full size at 1.6 s.
void SceneBelajarMotor::playOpening() {
  // Music that is already playing carries on instead of starting again.
  if (!TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::playBackgroundMusic("sfx/theme", true);
  }
  _freeze = true;
  TirvoAudio::playVoice("sfx/title_check_motor");
  _completed = 0;
  for (pw::Sprite* SceneBelajarMotor::*slot : Layout::kGear) {
    if (pw::Sprite* gear = this->*slot) {
      gear->setVisible(false);
    }
  }
  for (size_t i = 0; i < kItems; ++i) {
    if (pw::Sprite* icon = _icons[i]) {
      icon->setScale(0.0f);
      icon->runAction(Sequence::create(DelayTime::create(Layout::kItemEntries[i].popInDelay),
                                       pw::EaseBackOut::create(pw::ScaleTo::create(Layout::kPopIn, 1.0f))));
    }
  }
  if (_buttonKembali != nullptr) {
    _buttonKembali->setPosition(_buttonKembali->getPosition() +
                                pw::Vec2(Layout::kBackShift, Layout::kBackShift));
    _buttonKembali->runAction(
        pw::MoveBy::create(Layout::kBackSeconds, {-Layout::kBackShift, -Layout::kBackShift}));
  }
  if (_panel != nullptr) {
    _panel->setPosition(_panel->getPosition() - pw::Vec2(Layout::kPanelShift, 0.0f));
    _panel->runAction(pw::MoveBy::create(Layout::kPanelIn, {Layout::kPanelShift, 0.0f}));
  }
  if (_orang != nullptr) {
    const float winW = GlobalVar::winSize.width;
    // One whole screen width to the right, so the rider starts out of view on wide screens too.
    _orang->setPosition(_orang->getPosition() + pw::Vec2(winW, 0.0f));
    _orang->runAction(pw::EaseBackOut::create(pw::MoveBy::create(Layout::kRiderIn, {-winW, 0.0f})));
  }
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

void SceneBelajarMotor::afterOpening() { unfreeze(); }

// Called at the end of the opening and of each voice. Either can come due after the player has
// chosen to leave, and then the freeze must stay.
void SceneBelajarMotor::unfreeze() {
  if (!_leaving) {
    _freeze = false;
  }
}

// Does not look at _freeze, so the player can leave during the opening or in the middle of a
// voice.
void SceneBelajarMotor::ButtonKembaliCallback(pw::Ref* /*sender*/) {
  TirvoAudio::playEffect("sfx/touch", false);
  playClosing();
}

// Can run more than once, for example when back is pressed during the final ride; each run
// schedules its own afterClosing. Panel, icons and marks get the same shift and time so that they
// slide out as one.
void SceneBelajarMotor::playClosing() {
  _freeze = true;
  _leaving = true;
  for (pw::Sprite* node : _icons) {
    if (node != nullptr) {
      node->runAction(pw::MoveBy::create(Layout::kSlideOut, {-Layout::kPanelShift, 0.0f}));
    }
  }
  for (pw::Sprite* node : _checkMarks) {
    if (node != nullptr) {
      node->runAction(pw::MoveBy::create(Layout::kSlideOut, {-Layout::kPanelShift, 0.0f}));
    }
  }
  if (_panel != nullptr) {
    _panel->runAction(pw::MoveBy::create(Layout::kSlideOut, {-Layout::kPanelShift, 0.0f}));
  }
  if (_buttonKembali != nullptr) {
    _buttonKembali->runAction(
        pw::MoveBy::create(Layout::kSlideOut, {Layout::kBackShift, Layout::kBackShift}));
  }
  runAfter(kClosingSeconds, [this] { afterClosing(); });
}

void SceneBelajarMotor::afterClosing() {
  // Lets only the first of several scheduled closings show the interstitial and change the screen.
  if (_closed) {
    return;
  }
  _closed = true;
  TirvoAds::showInterstitial(false);
  replaceWith(kavrolin::ScreenId::PilihBelajar);
}

// Returns false while frozen and true otherwise, even when the touch hits no icon. The boxes do
// not overlap, so the search ends at the first hit; a finished item's box no longer reacts.
bool SceneBelajarMotor::onTouchBegan(pw::Touch* touch, pw::Event* /*event*/) {
  if (_freeze) {
    return false;
  }
  const pw::Vec2 point = convertTouchToNodeSpace(touch);
  for (size_t i = 0; i < kItems; ++i) {
    if (_toDo[i] && _hitBoxes[i].containsPoint(point)) {
      startItem(static_cast<Item>(i));
      break;
    }
  }
  return true;
}

// Offers the unfinished items after the base class's own targets. _toDo is tested again on the
// press because the item may have been done since the list was made.
void SceneBelajarMotor::collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) {
  SceneBase::collectFocusTargets(out);
  for (size_t i = 0; i < kItems; ++i) {
    if (_icons[i] != nullptr && _toDo[i]) {
      // As a touch on its hit box: nothing while another explanation runs.
      out.push_back({_icons[i], [this, i] {
                       if (!_freeze && _toDo[i]) {
                         startItem(static_cast<Item>(i));
                       }
                     }});
    }
  }
}

// Callers check _freeze and _toDo first. The freeze lasts as long as the voice, not the animation:
// the mirrors block for 1.4 s, yet their all-done test comes 2.5 s after the tap, so two items can
// overlap. The animation method clears the item's _toDo flag before this returns.
void SceneBelajarMotor::startItem(Item item) {
  const auto& entry = Layout::kItemEntries[static_cast<size_t>(item)];
  _freeze = true;
  TirvoAudio::playVoice(_voiceNames[entry.voice]);
  // The wait belongs to the background, so it runs apart from the layer's own opening and closing.
  auto wait = Sequence::create(DelayTime::create(_voiceLengths[entry.voice]),
                               CallFunc::create([this] { unfreeze(); }));
  if (_background != nullptr) {
    _background->runAction(wait);
  } else {
    runAction(wait);
  }
  (this->*entry.animation)();
}

// Only decoration: nothing waits for the pop, so without an icon it is simply skipped.
void SceneBelajarMotor::popIcon(Item item) {
  pw::Sprite* icon = _icons[static_cast<size_t>(item)];
  if (icon == nullptr) {
    return;
  }
  Sequence::ActionList steps;
  for (const auto& step : Layout::kPop) {
    steps.push_back(pw::ScaleTo::create(step.seconds, step.scale));
  }
  icon->runAction(Sequence::createWithArray(std::move(steps)));
}

// Shows gear at from, moves it by the offset in 0.5 s, blinks it three times in 1 s and then calls
// finish, 1.5 s in all. The offset is relative, so from plus by must equal the resting place.
void SceneBelajarMotor::flyOn(pw::Sprite* gear, const pw::Vec2& from, const pw::Vec2& by,
                              void (SceneBelajarMotor::*finish)()) {
  TirvoAudio::playEffect("sfx/naik", false);
  auto done = CallFunc::create([this, finish] { (this->*finish)(); });
  // The item still has to be counted without its picture, or the sixth check would never be
  // reached.
  if (gear == nullptr) {
    runAction(Sequence::create(DelayTime::create(Layout::kFlySeconds + Layout::kBlinkSeconds), done));
    return;
  }
  gear->setPosition(from);
  gear->setVisible(true);
  gear->runAction(Sequence::create(pw::MoveBy::create(Layout::kFlySeconds, by),
                                   pw::Blink::create(Layout::kBlinkSeconds, Layout::kBlinks), done));
}

// The helmet starts at y 463 + 512 = 975 and drops 512 back to 463.
void SceneBelajarMotor::playAnimHelm() {
  popIcon(kHelm);
  _toDo[kHelm] = false;
  // Down onto the head from above the screen.
  flyOn(_helm, inFrame(Layout::kHelm.x, Layout::kHelm.y + Layout::kFlyDistance),
        {0.0f, -Layout::kFlyDistance}, &SceneBelajarMotor::bHelmFinish);
}

void SceneBelajarMotor::playAnimSarungTangan() {
  popIcon(kSarungTangan);
  _toDo[kSarungTangan] = false;
  // The start is fixed to the left edge, so the path takes up the extra width: from -34 to 478 is
  // 512 when rx is 0, and 612 when rx is 100, ending at 478 + rx.
  flyOn(_sarungTangan, {Layout::kGlovesStartX, Layout::kSarungTangan.y},
        {Layout::kSarungTangan.x - Layout::kGlovesStartX + rx, 0.0f},
        &SceneBelajarMotor::bSarungTanganFinish);
}

void SceneBelajarMotor::playAnimSepatu() {
  popIcon(kSepatu);
  _toDo[kSepatu] = false;
  // Comes up from below the screen: 175 - 512 = -337, then 512 up to 175.
  flyOn(_sepatu, inFrame(Layout::kSepatu.x, Layout::kSepatu.y - Layout::kFlyDistance),
        {0.0f, Layout::kFlyDistance}, &SceneBelajarMotor::bSepatuFinish);
}

void SceneBelajarMotor::playAnimJaket() {
  popIcon(kJaket);
  _toDo[kJaket] = false;
  // The mirror image of the gloves: the piece moves left by 1055 - 543 = 512 plus rx.
  flyOn(_jaket, fromRightEdge(Layout::kJacketStartX, Layout::kJaket.y),
        {Layout::kJaket.x - Layout::kJacketStartX - rx, 0.0f}, &SceneBelajarMotor::bJaketFinish);
}

// The mirrors do not fly; they appear in place and blink together. Only the second one carries the
// finishing call, so that the pair counts as one item.
void SceneBelajarMotor::playAnimSpion() {
  popIcon(kSpion);
  _toDo[kSpion] = false;
  if (_spion1 != nullptr) {
    _spion1->setVisible(true);
    _spion1->runAction(pw::Blink::create(Layout::kBlinkSeconds, Layout::kBlinks));
  }
  auto done = CallFunc::create([this] { bSpionFinish(); });
  if (_spion2 != nullptr) {
    _spion2->setVisible(true);
    _spion2->runAction(Sequence::create(pw::Blink::create(Layout::kBlinkSeconds, Layout::kBlinks), done));
  } else {
    runAction(Sequence::create(DelayTime::create(Layout::kBlinkSeconds), done));
  }
}

// The lit lamp also appears in place, and finishes after 1 s instead of the 1.5 s of the flying
// gear.
void SceneBelajarMotor::playAnimLampu() {
  popIcon(kLampu);
  _toDo[kLampu] = false;
  auto done = CallFunc::create([this] { bLampuFinish(); });
  if (_lampuNyala != nullptr) {
    _lampuNyala->setVisible(true);
    _lampuNyala->runAction(Sequence::create(pw::Blink::create(Layout::kBlinkSeconds, Layout::kBlinks), done));
  } else {
    runAction(Sequence::create(DelayTime::create(Layout::kBlinkSeconds), done));
  }
}

void SceneBelajarMotor::bHelmFinish() { complete(kHelm, Layout::kItemEntries[kHelm].checkDelay); }

void SceneBelajarMotor::bSarungTanganFinish() {
  complete(kSarungTangan, Layout::kItemEntries[kSarungTangan].checkDelay);
}

void SceneBelajarMotor::bSepatuFinish() { complete(kSepatu, Layout::kItemEntries[kSepatu].checkDelay); }

void SceneBelajarMotor::bJaketFinish() { complete(kJaket, Layout::kItemEntries[kJaket].checkDelay); }

void SceneBelajarMotor::bSpionFinish() { complete(kSpion, Layout::kItemEntries[kSpion].checkDelay); }

void SceneBelajarMotor::bLampuFinish() { complete(kLampu, Layout::kItemEntries[kLampu].checkDelay); }

// Counts the item as soon as its animation ends, but tests for the end only after the mark has
// grown and the delay has passed, so the player sees the mark before the finale.
void SceneBelajarMotor::complete(Item item, float delay) {
  ++_completed;
  TirvoAudio::playEffect("sfx/benar", false);
  auto check =
      Sequence::create(pw::EaseBackOut::create(pw::ScaleTo::create(Layout::kMarkGrow, Layout::kMarkScale)),
                       DelayTime::create(delay), CallFunc::create([this] { checkSemua(); }));
  if (pw::Sprite* mark = _checkMarks[static_cast<size_t>(item)]) {
    mark->runAction(check);
  } else {
    runAction(check);
  }
}

void SceneBelajarMotor::checkSemua() {
  // _finale is needed because two tests can both see six. If the lamp is tapped right as the
  // mirrors' 1.4 s voice ends, it is counted at 2.4 s; the mirrors' test at 2.5 s starts the
  // finale, and the lamp's own test at 4.9 s must do nothing.
  if (_completed != kItems || _finale) {
    return;
  }
  _finale = true;
  scheer();
  // A full screen width to the left, whatever the screen's size.
  const pw::Vec2 away{-GlobalVar::winSize.width, 0.0f};
  for (pw::Sprite* SceneBelajarMotor::*slot : Layout::kRidesOff) {
    if (pw::Sprite* node = this->*slot) {
      node->runAction(pw::MoveBy::create(Layout::kRideOffSeconds, away));
    }
  }
  // Hung on the lamp's move alone so that the ride-off asks for the closing once, after 2 s with
  // or without the lamp's picture.
  auto close = CallFunc::create([this] { playClosing(); });
  if (_lampuNyala != nullptr) {
    _lampuNyala->runAction(Sequence::create(pw::MoveBy::create(Layout::kRideOffSeconds, away), close));
  } else {
    runAction(Sequence::create(DelayTime::create(Layout::kRideOffSeconds), close));
  }
}

void SceneBelajarMotor::scheer() { TirvoAudio::playEffect("sfx/cheer", false); }
