/*
 * Runs a bus round against a clock: it builds the map, steering pad, turbo bar and help, then
 * waits for the start button. ButtonMulaiCallback opens the round by starting the turbo charge,
 * the repeating passenger action and the one-second clock. Pad moves and arrow or letter keys both
 * end in steer(), which stores the direction and calls jalan(). The turbo goes round in a cycle:
 * charge, ready, boost, charge again. Back and the clock's end both lead to afterClosing(), where
 * _destination picks the next screen and _closed lets only the first call through.
 */
#include "play/scene_bermain04.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/actions.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/progress_timer.hpp"
#include "engine/render/sprite.hpp"
#include "platform/tirvo_ads.hpp"
#include "play/bermain04_layout.hpp"
#include "play/bus_map.hpp"
#include "play/star_rule.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

namespace {

using pw::CallFunc;
using pw::DelayTime;
using pw::MoveBy;
using pw::RepeatForever;
using pw::ScaleTo;
using pw::Sequence;

// Help loops: each a 3.6 s cycle of six 0.2 s nudges and its pauses.
struct HelpLoop {
  // Seconds to wait before the first nudge; the matching wait at the end is `after`. Together with
  // the nudges they must add up to the same cycle in every loop, or the hints drift out of turn.
  float before;
  pw::Vec2 nudge;
  float after;
};

}  // namespace

pw::RefPtr<pw::Scene> SceneBermain04::scene() { return createScene<SceneBermain04>(); }

bool SceneBermain04::init() {
  if (!beginBuild("SceneBermain04")) {
    return false;
  }
  preload();
  initSrc();

  using L = Layout;
  pw::RefPtr<pw::Node> map = pw::Node::create();
  map->setAnchorPoint({0.5f, 0.5f});
  map->setContentSize(kavrolin::bus::kMapSize);
  map->setPosition(kavrolin::bus::kMapStart);
  addChild(map, 0);
  // A plain pointer is enough once the map is a child of the layer, which keeps it alive after the
  // local reference goes.
  _map = map.get();

  addItems(L::kPad);
  if (_pad != nullptr) {
    pw::RefPtr<pw::Sprite> knob = TirvoRes::createSprite(L::kKnob);
    if (knob) {
      knob->setPosition(L::kKnobRest);
      _pad->addChild(knob, 0, kKnobTag);
    }
  }
  // Added after the map and the pad but before the help pictures, so that the shade falls between
  // them; keep this order of calls.
  pw::RefPtr<pw::LayerColor> dim = pw::LayerColor::create(L::kDim);
  if (dim) {
    dim->setPosition(0.0f, 0.0f);
    addChild(dim, 0);
  }
  _dim = dim.get();
  addItems(L::kHelp);
  for (size_t i = 0; i < _legend.size(); ++i) {
    const L::Legend& icon = L::kLegend[i];
    _legend[i] = addPicture(icon.name, icon.at, kCentre, 0);
  }
  addItems(L::kPanels);
  for (size_t i = 0; i < _busSamples.size(); ++i) {
    const L::Legend& sample = L::kBusSamples[i];
    _busSamples[i] = addPicture(sample.name, sample.at, kCentre, 0);
    if (_busSamples[i] != nullptr) {
      _busSamples[i]->setScale(L::kBusSampleScale);
    }
  }
  for (const auto& text : L::kLabels) {
    pw::Sprite* panel = this->*text.panel;
    pw::RefPtr<pw::Label> label = pw::Label::createWithTTF(text.text, L::kFont, L::kFontSize);
    if (label && panel != nullptr) {
      label->setTextColor(pw::Color4B::BLACK);
      label->setPosition(text.inPanel);
      panel->addChild(label, 0);
    }
    // Without its panel the label is never added to the scene and dies with the local reference,
    // so the slot must be null here or it would dangle.
    this->*text.slot = panel != nullptr ? label.get() : nullptr;
  }

  addItems(L::kTurbo);
  // The bar starts full and drains while the turbo charges, so 100 percent means nothing is
  // charged yet. The change rate of 0 across and 1 up makes it shrink in height only.
  if (pw::RefPtr<pw::Sprite> bar = TirvoRes::createSprite(L::kCharging)) {
    pw::RefPtr<pw::ProgressTimer> charging = pw::ProgressTimer::create(bar.get());
    charging->setType(pw::ProgressTimer::Type::Bar);
    charging->setMidpoint({0.0f, 1.0f});
    charging->setBarChangeRate({0.0f, 1.0f});
    charging->setPercentage(100.0f);
    charging->setPosition(fromRightEdge(L::kTurboAt.x, L::kTurboAt.y));
    addChild(charging, L::kTurboZ);
    _charging = charging.get();
  }
  addItems(L::kZones);
  // The zones are made transparent rather than removed because onTouchMoved still tests their
  // bounding boxes.
  for (pw::Sprite* zone : {_zoneRight, _zoneLeft, _zoneUp, _zoneDown}) {
    if (zone != nullptr) {
      zone->setOpacity(0);
    }
  }

  addButtons(L::kButtons);
  setBackButton(_buttonKembali, &SceneBermain04::ButtonKembaliCallback);

  buildMap();

  finishBuild();
  // The arrows steer here; the focus ring steps aside.
  setArrowKeysForScreen(true);
  // Round state is set before playOpening(). With _canMove false the pad and the keys do nothing
  // yet, and with _turboReady false neither does the turbo.
  _padHeld = false;
  _padTouch = -1;
  _canMove = false;
  _waypoint = 0;
  _direction = kavrolin::bus::kRight;
  _speed = kSpeedNormal;
  _seconds = 0;
  _score = 0;
  _aboard.fill(0);
  _turboReady = false;
  _turboActive = false;
  _playing = false;
  _leaving = false;
  _closed = false;
  playOpening();
  return true;
}

// Turns a layout entry into a picture: Frame and Right entries are converted from their own
// reference to layer coordinates, and other entries are used as they stand.
void SceneBermain04::addItem(const LayoutItem& item) {
  pw::Vec2 at = item.at;
  if (item.edge == LayoutItem::Edge::Frame) {
    at = inFrame(at.x, at.y);
  } else if (item.edge == LayoutItem::Edge::Right) {
    at = fromRightEdge(at.x, at.y);
  }
  pw::Sprite* sprite = addPicture(item.name, at, item.anchor, item.z);
  // An entry without a slot is a picture that no member refers to later. With a slot, the result
  // is stored even when it is null, which is why users of these members test them first.
  if (item.slot != nullptr) {
    this->*item.slot = sprite;
  }
}

void SceneBermain04::preload() {
  for (const char* effect : Layout::kPreloaded) {
    TirvoAudio::preloadEffect(effect);
  }
}

void SceneBermain04::unload() {
  for (const char* effect : Layout::kPreloaded) {
    TirvoAudio::unloadEffect(effect);
  }
}

// Copies the constant tables into members; the slot positions are worked out from one row of
// three.
void SceneBermain04::initSrc() {
  for (int i = 0; i < kWaypoints; ++i) {
    _waypointPositions[static_cast<size_t>(i)] = kavrolin::bus::kWaypoints[static_cast<size_t>(i)].at;
  }
  for (int i = 0; i < kSlots; ++i) {
    _slotPositions[static_cast<size_t>(i)] = getSlotPosition(i);
  }
  for (size_t k = 0; k < 3; ++k) {
    _waitingNames[k] = Layout::kWaitingNames[k];
    _aboardNames[k] = Layout::kAboardNames[k];
  }
}

// Slots fill rows of three from the top down. Slot 4 gives d = 1 and j = 1: the second place of
// the row, lowered by one row step. Slot 0 must not be replaced by a negative index, since j
// indexes the row table directly.
pw::Vec2 SceneBermain04::getSlotPosition(int slot) {
  const int d = slot / 3;
  const int j = slot % 3;
  const Layout::Slot& s = Layout::kSlotRow[static_cast<size_t>(j)];
  return {s.x, s.y - Layout::kRowStep * static_cast<float>(d)};
}

// Freezes the buttons for the length of the title voice, while the help loops already run
// underneath.
void SceneBermain04::playOpening() {
  TirvoAds::hideBanner();
  TirvoAudio::playBackgroundMusic("sfx/gameplay", true);
  TirvoAudio::playVoice("sfx/title_bermain_kav_rolin");
  _freeze = true;
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
  startHelpAnimations();
}

void SceneBermain04::startHelpAnimations() {
  const float nudge = Layout::kNudge;
  const float step = Layout::kNudgeSeconds;
  auto loop = [step](pw::Node* node, const HelpLoop& plan) {
    if (node == nullptr) {
      return;
    }
    pw::Sequence::ActionList parts;
    // A zero pause is left out of the sequence instead of being added as an empty delay.
    if (plan.before > 0.0f) {
      parts.push_back(DelayTime::create(plan.before));
    }
    // Each nudge is followed by its exact opposite, so the picture ends every cycle where it began
    // and does not creep away under the endless repeat.
    for (int i = 0; i < 3; ++i) {
      parts.push_back(MoveBy::create(step, plan.nudge));
      parts.push_back(MoveBy::create(step, -plan.nudge));
    }
    if (plan.after > 0.0f) {
      parts.push_back(DelayTime::create(plan.after));
    }
    node->runAction(RepeatForever::create(Sequence::createWithArray(std::move(parts))));
  };
  // The three hints take turns. At 0.2 s a nudge, six nudges last 1.2 s, so the first moves from 0
  // to 1.2 s, the second from 1.2 to 2.4 and the third from 2.4 to 3.6, when all start over
  // together.
  loop(_helpPenumpang, {0.0f, {-nudge, nudge}, 2.4f});
  loop(_helpPanah, {1.2f, {-nudge, -nudge}, 1.2f});
  loop(_helpTurbo, {2.4f, {nudge, -nudge}, 0.0f});
}

void SceneBermain04::afterOpening() { _freeze = false; }

void SceneBermain04::playClosing() {}

// Schedules the leave after a short delay so the touch sound can be heard. If the clock runs out
// during that delay, cekWaktu() changes the destination and the result screen opens instead.
void SceneBermain04::ButtonKembaliCallback(pw::Ref* /*sender*/) {
  if (_freeze || _leaving) {
    return;
  }
  _leaving = true;
  // Once the time is up the round is finished: back only hurries on to its result.
  if (_destination != kToResult) {
    _destination = kToPilihBermain;
  }
  sTouch();
  // The delay runs on the button itself, so stopAllActions() on the layer does not cancel it; a
  // late call is then caught by _closed in afterClosing().
  pw::Node* runner = _buttonKembali != nullptr ? static_cast<pw::Node*>(_buttonKembali) : this;
  runner->runAction(Sequence::create(DelayTime::create(Layout::kBackSeconds),
                                     CallFunc::create([this] { afterClosing(); })));
}

// Empty because the turbo is fired through useTurbo() from the touch, key and focus hooks.
void SceneBermain04::ButtonTurboFullCallback(pw::Ref* /*sender*/) {}

void SceneBermain04::ButtonJalanCallback(pw::Ref* /*sender*/) {}

// Accepted once a round: _playing blocks a second press, which would otherwise start a second
// passenger loop next to the first.
void SceneBermain04::ButtonMulaiCallback(pw::Ref* /*sender*/) {
  if (_freeze || _playing || _leaving) {
    return;
  }
  _playing = true;
  _speed = kSpeedNormal;
  bJalanF();
  _seconds = kRoundSeconds;
  _waypoint = 0;
  _score = 0;
  mulai();
  _turboReady = false;
  _aboard.fill(0);
  // The call comes before the delay, so the first passengers are generated at the start of the
  // round and not one interval later. The action runs on the layer and ends with its
  // stopAllActions().
  runAction(RepeatForever::create(Sequence::create(CallFunc::create([this] { generatePenumpang(); }),
                                                   DelayTime::create(Layout::kSpawnSeconds))));
  schedule(&SceneBermain04::cekWaktu, 1.0f);
}

void SceneBermain04::mulai() {
  _turboReady = false;
  _turboActive = false;
  removeHelp();
  if (_buttonMulai != nullptr) {
    _buttonMulai->setVisible(false);
  }
  animasiCharging();
}

void SceneBermain04::removeHelp() {
  removeForGood(_dim);
  // Loops over the addresses of the members, so removeForGood() receives the fields themselves and
  // not copies; the reference loops below do the same.
  for (pw::Sprite** help : {&_helpPenumpang, &_helpPanah, &_helpTurbo}) {
    removeForGood(*help);
  }
  for (pw::Sprite*& icon : _legend) {
    removeForGood(icon);
  }
  for (pw::Sprite*& sample : _busSamples) {
    removeForGood(sample);
  }
}

// Start of the turbo cycle, entered from mulai() and again when a boost ends. Resetting the speed
// here is what ends the boost.
void SceneBermain04::animasiCharging() {
  _turboActive = false;
  _speed = kSpeedNormal;
  // With no bar to draw, one delay of the same total length keeps the turbo's timing unchanged.
  if (_charging == nullptr) {
    runAfter(Layout::kChargeSteps * Layout::kChargeStepSeconds, [this] { bTurboF(); });
    return;
  }
  // Every step moves the bar by one point, so kChargeSteps is both the number of steps and the
  // points drained. useTurbo() uses the same count to put them back.
  _charging->runAction(
      Sequence::create(pw::Repeat::create(Sequence::create(CallFunc::create([this] { decreasePercentage(); }),
                                                           DelayTime::create(Layout::kChargeStepSeconds)),
                                          Layout::kChargeSteps),
                       CallFunc::create([this] { bTurboF(); })));
}

void SceneBermain04::decreasePercentage() {
  if (_charging != nullptr) {
    _charging->setPercentage(_charging->getPercentage() - 1.0f);
  }
}

void SceneBermain04::increasePercentage() {
  if (_charging != nullptr) {
    _charging->setPercentage(_charging->getPercentage() + 1.0f);
  }
}

// Marks the turbo ready and pulses its button until useTurbo() stops it.
void SceneBermain04::bTurboF() {
  _turboReady = true;
  if (_buttonTurbo != nullptr) {
    _buttonTurbo->runAction(
        RepeatForever::create(Sequence::create(ScaleTo::create(Layout::kPulseSeconds, Layout::kPulseScale),
                                               ScaleTo::create(Layout::kPulseSeconds, 1.0f))));
  }
}

// Spends a ready turbo. The flag drops at once, so a second tap during the boost returns early and
// cannot start a second refill on the bar.
void SceneBermain04::useTurbo() {
  if (!_turboReady) {
    return;
  }
  _turboActive = true;
  _turboReady = false;
  _speed = kSpeedTurbo;
  if (_buttonTurbo != nullptr) {
    // Stopping the pulse can leave the button at any size between the two scales, hence the reset
    // to 1.
    _buttonTurbo->stopAllActions();
    _buttonTurbo->setScale(1.0f);
  }
  if (_charging == nullptr) {
    runAfter(Layout::kChargeSteps * Layout::kBoostStepSeconds, [this] { animasiCharging(); });
    return;
  }
  _charging->runAction(
      Sequence::create(pw::Repeat::create(Sequence::create(CallFunc::create([this] { increasePercentage(); }),
                                                           DelayTime::create(Layout::kBoostStepSeconds)),
                                          Layout::kChargeSteps),
                       CallFunc::create([this] { animasiCharging(); })));
}

bool SceneBermain04::onTouchBegan(pw::Touch* touch, pw::Event* /*event*/) {
  if (_closed) {
    return true;
  }
  const pw::Vec2 point = convertTouchToNodeSpace(touch);
  // One finger owns the pad until it lifts, known by its touch id; other fingers cannot take it
  // over meanwhile.
  if (_canMove && !_padHeld && _pad != nullptr && _pad->getBoundingBox().containsPoint(point)) {
    _padHeld = true;
    _padTouch = touch->getId();
    if (pw::Node* knob = _pad->getChildByTag(kKnobTag)) {
      knob->setPosition(Layout::kKnobRest);
    }
  }
  // Tested apart from the pad, so a second finger can fire the turbo while the first one steers.
  if (_buttonTurbo != nullptr && _turboReady && _buttonTurbo->getBoundingBox().containsPoint(point)) {
    useTurbo();
  }
  return true;
}

void SceneBermain04::onTouchMoved(pw::Touch* touch, pw::Event* /*event*/) {
  if (!_padHeld || touch->getId() != _padTouch || _pad == nullptr || _closed) {
    return;
  }
  const pw::Vec2 point = convertTouchToNodeSpace(touch);
  // Outside the pad the knob stays where it was and no new direction is given, but the touch keeps
  // its hold and can slide back in.
  if (!_pad->getBoundingBox().containsPoint(point)) {
    return;
  }
  pw::Node* knob = _pad->getChildByTag(kKnobTag);
  // The knob is a child of the pad, so the point goes from layer to world to pad coordinates
  // before it can be placed.
  const pw::Vec2 inPad = _pad->convertToNodeSpace(convertToWorldSpace(point));
  if (knob != nullptr) {
    knob->setPosition(inPad);
  }
  const pw::Vec2 off = inPad - Layout::kKnobRest;
  // Small movements around the rest point move the knob but do not steer.
  if (std::hypot(off.x, off.y) < Layout::kKnobReach || !_canMove) {
    return;
  }
  const pw::Vec2 p = _pad->getPosition();
  const float band = Layout::kZoneBand;
  auto inside = [&point](const pw::Sprite* zone) {
    return zone != nullptr && zone->getBoundingBox().containsPoint(point);
  };
  // A sideways turn needs the finger within one band of the pad's height, an upright one within
  // one band of its x. With the pad at (100, 100) and a band of 20, (150, 110) is level and steers
  // right, while (150, 150) is neither and keeps the old direction.
  const bool level = point.y > p.y - band && point.y < p.y + band;
  const bool plumb = point.x > p.x - band && point.x < p.x + band;
  if (inside(_zoneRight) && point.x > p.x + band && level) {
    steer(kavrolin::bus::kRight);
  } else if (inside(_zoneLeft) && point.x < p.x + band && level) {
    steer(kavrolin::bus::kLeft);
  } else if (inside(_zoneUp) && point.y > p.y + band && plumb) {
    steer(kavrolin::bus::kUp);
  } else if (inside(_zoneDown) && point.y < p.y + band && plumb) {
    steer(kavrolin::bus::kDown);
  }
}

// Frees the pad and recentres the knob. The direction is left alone, so lifting the finger gives
// no steering order.
void SceneBermain04::onTouchEnded(pw::Touch* touch, pw::Event* /*event*/) {
  if (!_padHeld || touch->getId() != _padTouch) {
    return;
  }
  _padHeld = false;
  _padTouch = -1;
  if (_pad != nullptr) {
    if (pw::Node* knob = _pad->getChildByTag(kKnobTag)) {
      knob->setPosition(Layout::kKnobRest);
    }
  }
}

void SceneBermain04::onTouchCancelled(pw::Touch* touch, pw::Event* event) { onTouchEnded(touch, event); }

void SceneBermain04::onKeyPressed(pw::KeyCode key, pw::Event* event) {
  using pw::KeyCode;
  switch (key) {
    case KeyCode::Right:
    case KeyCode::D:
      steer(kavrolin::bus::kRight);
      return;
    case KeyCode::Left:
    case KeyCode::A:
      steer(kavrolin::bus::kLeft);
      return;
    case KeyCode::Up:
    case KeyCode::W:
      steer(kavrolin::bus::kUp);
      return;
    case KeyCode::Down:
    case KeyCode::S:
      steer(kavrolin::bus::kDown);
      return;
    case KeyCode::T:
    case KeyCode::Space:
      // useTurbo() checks only that the turbo is ready, so the closed test has to be made by its
      // callers.
      if (!_closed) {
        useTurbo();
      }
      return;
    default:
      SceneBase::onKeyPressed(key, event);
      return;
  }
}

void SceneBermain04::collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) {
  SceneBase::collectFocusTargets(out);
  if (_buttonTurbo != nullptr && _playing && !_closed) {
    // Pressing it while it charges does nothing, as a tap does nothing.
    out.push_back({_buttonTurbo, [this] {
                     // Tested again inside the callback, because the scene may have closed after
                     // the target list was gathered.
                     if (!_closed) {
                       useTurbo();
                     }
                   }});
  }
}

// Common gate for pad and keys. The direction is stored first because jalan() takes no argument.
void SceneBermain04::steer(int direction) {
  if (!_canMove || _closed) {
    return;
  }
  _direction = direction;
  jalan();
}

// Counts first and then tests: the tick that brings 1 down to 0 sounds the ring, not another
// last-seconds tick.
void SceneBermain04::cekWaktu(float /*dt*/) {
  --_seconds;
  if (_labelTimer != nullptr) {
    GlobalVar::setLabelTimer(_labelTimer, std::max(_seconds, 0));
  }
  if (_seconds >= 1 && _seconds <= Layout::kLastSeconds) {
    sLastTime();
  }
  if (_seconds > 0) {
    return;
  }
  // Stops the clock so that the ending below is scheduled once.
  unschedule(&SceneBermain04::cekWaktu);
  // Set before the delay, so a press on back during the ring still leads to the result.
  _destination = kToResult;
  sTimeRing();
  runAction(Sequence::create(DelayTime::create(Layout::kRingSeconds),
                             DelayTime::create(Layout::kTimeUpSeconds),
                             CallFunc::create([this] { afterClosing(); })));
}

void SceneBermain04::updateSkor() {
  if (_labelSkor != nullptr) {
    GlobalVar::setLabelWithValue(_labelSkor, _score, Layout::kScoreDigits);
  }
}

int SceneBermain04::getStars(int score) { return kavrolin::starsForScore(score); }

// The single way out, reached from back and from the clock. _closed is set first, so whichever
// comes second does nothing.
void SceneBermain04::afterClosing() {
  if (_closed) {
    return;
  }
  _closed = true;
  TirvoAds::showBanner();
  stopAllActions();
  unschedule(&SceneBermain04::cekWaktu);
  // Sounds are stopped before unload() releases the effects they play from.
  TirvoAudio::stopAllEffects();
  TirvoAudio::stopBackgroundMusic();
  unload();
  _freeze = true;
  _canMove = false;
  _playing = false;
  if (_destination == kToPilihBermain) {
    leaveToPlaySelection();
  } else if (_destination == kToResult) {
    // The score is read here and not when the clock ran out, so the points and the stars come from
    // the same final value.
    handOverToResult(kModule, _score, getStars(_score));
  }
}

void SceneBermain04::sTouch() { TirvoAudio::playEffect("sfx/touch", false); }

void SceneBermain04::sLastTime() { TirvoAudio::playEffect("sfx/timetick", false); }

void SceneBermain04::sTimeRing() { TirvoAudio::playEffect("sfx/timering", false); }

void SceneBermain04::sBintang() { TirvoAudio::playEffect("sfx/koin", false); }
