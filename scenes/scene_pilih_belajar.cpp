/*
 * Builds its screen from constant tables, slides it in, and after an accepted press slides it out
 * before another screen opens. The button callbacks end in choose(), which stores a destination
 * code and starts playClosing(); a timer then runs afterClosing(), which turns the code into a
 * screen. The inherited _freeze flag ties the phases together: playOpening() and playClosing() set
 * it, afterOpening() clears it, and choose() turns presses away while it is set.
 */
#include "scenes/scene_pilih_belajar.hpp"

#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/types.hpp"
#include "engine/render/sprite.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"

// Nested in the class so that its tables can hold pointers to the private picture and button
// fields.
struct ScenePilihBelajar::Layout {
  using Picture = SceneBase::PictureEntry<ScenePilihBelajar>;
  using Button = SceneBase::ButtonEntry<ScenePilihBelajar>;

  // The left hand goes behind the body, the right hand in front of it.
  static constexpr Picture kPictures[] = {
      {"Background.png", 512.0f, 384.0f, false, kCentre, &ScenePilihBelajar::_background},
      {"CharaQuorviTanganKiri.png", 668.0f, 358.0f, false, kCentre, &ScenePilihBelajar::_tanganKiri},
      {"CharaQuorviBadan.png", 516.0f, 391.0f, false, kCentre, &ScenePilihBelajar::_badan},
      {"CharaQuorviTanganKanan.png", 311.0f, 339.0f, false, kCentre, &ScenePilihBelajar::_tanganKanan},
      {"TitleBelajar.png", 512.0f, 692.0f, false, kCentre, &ScenePilihBelajar::_title},
  };
  // The last column is the field through which the opening, the pulse and the closing later reach
  // the button.
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true,
       &ScenePilihBelajar::ButtonKembaliCallback, &ScenePilihBelajar::_buttonKembali},
      {"ButtonBelajarMotor1.png", "ButtonBelajarMotor2.png", 124.0f, 328.0f, false,
       &ScenePilihBelajar::ButtonBelajarMotorCallback, &ScenePilihBelajar::_buttonBelajarMotor},
      {"ButtonBelajarMobil1.png", "ButtonBelajarMobil2.png", 902.0f, 328.0f, false,
       &ScenePilihBelajar::ButtonBelajarMobilCallback, &ScenePilihBelajar::_buttonBelajarMobil},
  };

  struct Destination {
    int code;
    kavrolin::ScreenId screen;
  };
  // A code passed to choose() needs a row here; without one screenOf() comes back empty and the
  // press gives the touch sound only.
  static constexpr Destination kDestinations[] = {
      {kToMenu, kavrolin::ScreenId::Menu},
      {kToBelajarMotor, kavrolin::ScreenId::BelajarMotor},
      {kToBelajarMobil, kavrolin::ScreenId::BelajarMobil},
  };

  // Keep this below kOpeningSeconds and kClosingSeconds, both 1.0: at 0.9 the moves have 0.1 s to
  // spare before presses count again or the screen is replaced.
  static constexpr float kSlide = 0.9f;
  static constexpr float kTitleRise = 400.0f;
  static constexpr float kBackShift = 300.0f;
  // The right hand (screen left) waves up to +30 degrees, the left hand to -30.
  static constexpr float kWaveRight = 30.0f;
  static constexpr float kWaveLeft = -30.0f;
  // One quarter of the wave in waveTwice(): 4 x 0.2 = 0.8 s, so a chosen lesson's wave fits into
  // the 1.0 s closing.
  static constexpr float kWaveStep = 0.2f;
  static constexpr float kFirstWaveDown = 0.3f;
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kPulseHalf = 1.0f;
};

namespace {

// There and back twice: the wave of a chosen lesson.
pw::RefPtr<pw::Sequence> waveTwice(float degrees, float step) {
  // The angles are absolute, so the hand ends upright at 0 whatever angle it had at the start.
  return pw::Sequence::create(pw::RotateTo::create(step, degrees), pw::RotateTo::create(step, 0.0f),
                              pw::RotateTo::create(step, degrees), pw::RotateTo::create(step, 0.0f));
}

}  // namespace

pw::RefPtr<pw::Scene> ScenePilihBelajar::scene() { return createScene<ScenePilihBelajar>(); }

bool ScenePilihBelajar::init() {
  if (!beginBuild("ScenePilihBelajar")) {
    return false;
  }
  addPictures(Layout::kPictures);
  addButtons(Layout::kButtons);
  // Has to follow addButtons(), because _buttonKembali is null until the table has been worked
  // through.
  setBackButton(_buttonKembali, &ScenePilihBelajar::ButtonKembaliCallback);
  finishBuild();
  // Comes last, since the opening shifts nodes away from the table positions they were just given.
  playOpening();
  return true;
}

void ScenePilihBelajar::ButtonKembaliCallback(pw::Ref* /*sender*/) { choose(kToMenu, nullptr, 0.0f); }

void ScenePilihBelajar::ButtonBelajarMotorCallback(pw::Ref* /*sender*/) {
  choose(kToBelajarMotor, _tanganKanan, Layout::kWaveRight);
}

void ScenePilihBelajar::ButtonBelajarMobilCallback(pw::Ref* /*sender*/) {
  choose(kToBelajarMobil, _tanganKiri, Layout::kWaveLeft);
}

void ScenePilihBelajar::choose(int destination, pw::Sprite* hand, float degrees) {
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect("sfx/touch", false);
  // Checked after the sound but before anything moves, so a lesson that is not built leaves the
  // screen usable and _freeze clear.
  const std::optional<kavrolin::ScreenId> screen = screenOf(destination);
  if (!screen || !kavrolin::isScreenBuilt(*screen)) {
    return;
  }
  if (hand != nullptr) {
    hand->runAction(waveTwice(degrees, Layout::kWaveStep));
  }
  // Stored before the closing starts, because afterClosing() looks the code up again when the
  // timer fires.
  _destination = destination;
  playClosing();
}

std::optional<kavrolin::ScreenId> ScenePilihBelajar::screenOf(int destination) {
  for (const auto& entry : Layout::kDestinations) {
    if (entry.code == destination) {
      return entry.screen;
    }
  }
  return std::nullopt;
}

void ScenePilihBelajar::playOpening() {
  if (!TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::playBackgroundMusic("sfx/theme", true);
  }
  _freeze = true;
  TirvoAudio::playVoice("sfx/title_pilih_belajar");
  const float winW = GlobalVar::winSize.width;
  // Moves the node out by away at once, then runs the opposite move, so it lands exactly on its
  // table position. With a width of 1024 the car button jumps from x 902 to 1926 and slides back
  // to 902.
  auto slideIn = [](pw::Node* node, const pw::Vec2& away, bool eased) {
    if (node == nullptr) {
      return;
    }
    node->setPosition(node->getPosition() + away);
    pw::RefPtr<pw::ActionInterval> move = pw::MoveBy::create(Layout::kSlide, -away);
    // Both branches need the same pointer type, hence the explicit conversion of the eased action.
    node->runAction(eased ? pw::RefPtr<pw::ActionInterval>(pw::EaseBackOut::create(move)) : move);
  };
  slideIn(_buttonBelajarMobil, {winW, 0.0f}, true);
  slideIn(_buttonBelajarMotor, {-winW, 0.0f}, true);
  slideIn(_title, {0.0f, Layout::kTitleRise}, true);
  slideIn(_buttonKembali, {Layout::kBackShift, Layout::kBackShift}, false);
  // The mascot drops from one screen width above (the width, also for this fall) and bounces.
  for (pw::Sprite* part : {_tanganKiri, _badan, _tanganKanan}) {
    if (part != nullptr) {
      // The three parts get the same shift and the same bounce, which keeps the body and hands
      // together during the fall.
      part->setPosition(part->getPosition() + pw::Vec2(0.0f, winW));
      part->runAction(pw::EaseBounceOut::create(pw::MoveBy::create(Layout::kSlide, {0.0f, -winW})));
    }
  }
  // The hands fall already raised; afterOpening() lowers them.
  if (_tanganKanan != nullptr) {
    _tanganKanan->setRotation(Layout::kWaveRight);
  }
  if (_tanganKiri != nullptr) {
    _tanganKiri->setRotation(Layout::kWaveLeft);
  }
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

void ScenePilihBelajar::afterOpening() {
  _freeze = false;
  const std::pair<pw::Sprite*, float> hands[] = {{_tanganKanan, Layout::kWaveRight},
                                                 {_tanganKiri, Layout::kWaveLeft}};
  for (const auto& [hand, degrees] : hands) {
    if (hand != nullptr) {
      // From the raised pose: down in 0.3 s, up in 0.2 s and down in 0.2 s, so the greeting is
      // over 0.7 s after the opening.
      hand->runAction(pw::Sequence::create(pw::RotateTo::create(Layout::kFirstWaveDown, 0.0f),
                                           pw::RotateTo::create(Layout::kWaveStep, degrees),
                                           pw::RotateTo::create(Layout::kWaveStep, 0.0f)));
    }
  }
  for (pw::MenuItemSprite* button : {_buttonBelajarMotor, _buttonBelajarMobil}) {
    if (button != nullptr) {
      // One pulse takes 1 s up to 1.2 and 1 s back to 1.0. It never ends by itself; playClosing()
      // stops it.
      button->runAction(pw::RepeatForever::create(
          pw::Sequence::create(pw::ScaleTo::create(Layout::kPulseHalf, Layout::kPulseScale),
                               pw::ScaleTo::create(Layout::kPulseHalf, 1.0f))));
    }
  }
}

void ScenePilihBelajar::playClosing() {
  _freeze = true;
  // The hands keep their actions, so a wave started by the press goes on.
  for (pw::Node* node :
       std::initializer_list<pw::Node*>{_buttonBelajarMobil, _buttonBelajarMotor, _title, _buttonKembali}) {
    if (node != nullptr) {
      // Without this the lesson buttons would go on pulsing while they slide away. It must come
      // before slideOut(), or it would cancel the new moves too.
      node->stopAllActions();
    }
  }
  stopAllActions();
  const float winW = GlobalVar::winSize.width;
  auto slideOut = [](pw::Node* node, const pw::Vec2& by, bool eased) {
    if (node == nullptr) {
      return;
    }
    // A relative move, so the node leaves from wherever it stands when the closing begins.
    pw::RefPtr<pw::ActionInterval> move = pw::MoveBy::create(Layout::kSlide, by);
    node->runAction(eased ? pw::RefPtr<pw::ActionInterval>(pw::EaseBackIn::create(move)) : move);
  };
  slideOut(_buttonBelajarMobil, {winW, 0.0f}, true);
  slideOut(_buttonBelajarMotor, {-winW, 0.0f}, true);
  slideOut(_title, {0.0f, Layout::kTitleRise}, true);
  slideOut(_buttonKembali, {Layout::kBackShift, Layout::kBackShift}, false);
  runAfter(kClosingSeconds, [this] { afterClosing(); });
}

void ScenePilihBelajar::afterClosing() {
  GlobalVar::layerCleanup(this);
  TirvoAudio::stopAllEffects();
  // choose() let through only codes that have a screen, so the lookup succeeds for a closing
  // started by a press.
  if (const std::optional<kavrolin::ScreenId> screen = screenOf(_destination)) {
    replaceWith(*screen);
  }
}
