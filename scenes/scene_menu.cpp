/*
 * Runs the main menu: it places the pictures and buttons, slides them in, answers taps and hands
 * over to the chosen screen. Building ends by starting the opening, whose timer then starts the
 * idle loops. A button or the back key stores a destination code and starts the closing, whose
 * timer looks that code up in a table and replaces the screen. The title, the mascot and the bus
 * each have a ready flag, cleared when the reaction starts and set again when it is over. The back
 * key can raise an exit panel instead, and the touch and key handlers both check whether it is up.
 */
#include "scenes/scene_menu.hpp"

#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/types.hpp"
#include "engine/render/sprite.hpp"
#include "platform/tirvo_ads.hpp"
#include "platform/tirvo_internal_ads.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"

// Being nested in the class, these tables may point at its private members, so the shared builders
// can fill in each sprite and button.
struct SceneMenu::Layout {
  using Picture = SceneBase::PictureEntry<SceneMenu>;
  using Button = SceneBase::ButtonEntry<SceneMenu>;
  // Links a destination code to its screen. hasScreen() reads the table before a closing starts
  // and afterClosing() reads it again at the end, so a code without a row here leads nowhere.
  struct Destination {
    int code;
    kavrolin::ScreenId screen;
    // Raises the banner just before that screen opens; init() hides it again whenever the menu is
    // built.
    bool showsBanner;
  };

  // Drawn in this order, later pictures over earlier ones.
  static constexpr Picture kPictures[] = {
      {"BackgroundMenu.png", 512.0f, 384.0f, false, kCentre, &SceneMenu::_background},
      {"BusBanDadah.png", 787.0f, 108.0f, false, kCentre, &SceneMenu::_busBanDadah},
      {"BusBadan.png", 1010.0f, 172.0f, false, kCentre, &SceneMenu::_busBadan},
      {"LampuMerah1.png", 59.0f, 696.0f, false, kCentre, &SceneMenu::_lampuMerah1},
      {"LampuMerah2.png", 59.0f, 696.0f, false, kCentre, &SceneMenu::_lampuMerah2},
      {"LampuKuning1.png", 127.0f, 696.0f, false, kCentre, &SceneMenu::_lampuKuning1},
      {"LampuKuning2.png", 127.0f, 696.0f, false, kCentre, &SceneMenu::_lampuKuning2},
      {"LampuHijau1.png", 196.0f, 696.0f, false, kCentre, &SceneMenu::_lampuHijau1},
      {"LampuHijau2.png", 196.0f, 696.0f, false, kCentre, &SceneMenu::_lampuHijau2},
      {"DulboBadan.png", 164.0f, 72.0f, false, kCentre, &SceneMenu::_dulboBadan},
      // The hand turns about its bottom middle, where it meets the arm.
      {"DulboTanganDadah.png", 325.0f, 74.0f, false, {0.5f, 0.0f}, &SceneMenu::_dulboTangan},
      {"TitleKavrolin.png", 512.0f, 590.0f, false, kCentre, &SceneMenu::_title},
      {"LogoTirvo.png", 918.0f, 663.0f, false, kCentre, &SceneMenu::_logo},
  };
  static constexpr Button kButtons[] = {
      {"ButtonBelajar1.png", "ButtonBelajar2.png", 390.0f, 324.0f, false, &SceneMenu::ButtonBelajarCallback,
       &SceneMenu::_buttonBelajar},
      {"ButtonBermain1.png", "ButtonBermain2.png", 638.0f, 324.0f, false, &SceneMenu::ButtonBermainCallback,
       &SceneMenu::_buttonBermain},
      {"ButtonSetting1.png", "ButtonSetting2.png", 949.0f, 75.0f, true, &SceneMenu::ButtonSettingCallback,
       &SceneMenu::_buttonSetting},
  };
  // A button whose screen is not in the game yet only plays the touch sound
  // (a closing towards nothing would leave the child on an emptied menu).
  static constexpr Destination kDestinations[] = {
      {kToExit, kavrolin::ScreenId::Exit, false},
      {kToSetting, kavrolin::ScreenId::Setting, false},
      {kToPilihBelajar, kavrolin::ScreenId::PilihBelajar, true},
      {kToPilihBermain, kavrolin::ScreenId::PilihBermain, true},
  };

  static constexpr pw::Vec2 kSideAdsStore{949.0f, 175.0f};
  static constexpr int kSideAdsZ = 5;

  // Length of a single entrance or exit move, before any delay: the settings button waits 0.6 s
  // and moves for 0.5 s, so it is in place 1.1 s after the opening starts.
  static constexpr float kEntry = 0.5f;
  static constexpr pw::Vec2 kSettingShift{300.0f, -300.0f};
  static constexpr float kSettingDelay = 0.6f;
  static constexpr float kSlideDelay = 0.4f;
  static constexpr pw::Vec2 kMascotAway{-1000.0f, 300.0f};
  static constexpr pw::Vec2 kBusAway{500.0f, 300.0f};

  // Five steps of 0.1 s make a pop of 0.5 s. The last one is 1.0, so the title ends at its normal
  // size and the pop can be repeated.
  static constexpr float kTitleSteps[] = {0.8f, 1.2f, 0.9f, 1.1f, 1.0f};
  static constexpr float kTitleStep = 0.1f;
  static constexpr float kTitleSubDelay = 2.0f;
  // Counted from the subtitle voice, not from the tap: 2.0 s + 2.3 s keep the title deaf to taps
  // for 4.3 s.
  static constexpr float kTitleReadyDelay = 2.3f;
  static constexpr float kDulboReadyDelay = 0.9f;
  static constexpr float kBusSteps[] = {0.9f, 1.2f, 0.9f, 1.2f, 0.9f};
  static constexpr float kBusFrontTurns[] = {10.0f, -10.0f, 10.0f, -10.0f, 0.0f};
  static constexpr float kBusStep = 0.3f;
  static constexpr float kBusFrontStep = 0.5f;
  // Added after the five scale steps: 5 x 0.3 s + 1.4 s make the bus ready again after 2.9 s. The
  // front part stops turning at 5 x 0.5 s = 2.5 s, so a new tap meets it at rest.
  static constexpr float kBusReadyDelay = 1.4f;
  static constexpr float kRest = 2.0f;
};

namespace {

constexpr const char* kTouch = "sfx/touch";

// A sequence built from a list that a loop filled.
pw::RefPtr<pw::Sequence> sequenceOf(pw::Sequence::ActionList steps) {
  return pw::Sequence::createWithArray(std::move(steps));
}

// A missing node is skipped here, so callers can pass a picture or button that failed to load
// without checking it.
void runForever(pw::Node* node, pw::Sequence::ActionList steps) {
  if (node != nullptr) {
    node->runAction(pw::RepeatForever::create(sequenceOf(std::move(steps))));
  }
}

// A button's idle pulse: wait, grow to 1.1 in 1 s, settle back in 0.5 s, wait again.
void pulseForever(pw::Node* button, float before, bool bounce, float after) {
  pw::RefPtr<pw::ActionInterval> settle = pw::ScaleTo::create(0.5f, 1.0f);
  if (bounce) {
    settle = pw::EaseBounceOut::create(settle);
  }
  // The cycle length is before + 1.5 s + after. The two big buttons use 1.0 and 1.0, and 1.5 and
  // 0.5, so both repeat every 3.5 s and stay half a second apart.
  pw::Sequence::ActionList steps{pw::DelayTime::create(before), pw::ScaleTo::create(1.0f, 1.1f), settle};
  if (after > 0.0f) {
    steps.push_back(pw::DelayTime::create(after));
  }
  runForever(button, std::move(steps));
}

bool contains(const pw::Node* node, const pw::Vec2& point) {
  return node != nullptr && node->boundingBoxContains(point);
}

}  // namespace

pw::RefPtr<pw::Scene> SceneMenu::scene() { return createScene<SceneMenu>(); }

bool SceneMenu::init() {
  if (!beginBuild("SceneMenu")) {
    return false;
  }
  TirvoAds::hideBanner();
  // The flags are set before playOpening(), which clears the title's again through
  // playAnimTitle(). Set afterwards, they would let a tap start a second title animation over the
  // first.
  _titleReady = true;
  _dulboReady = true;
  _busReady = true;
  addPictures(Layout::kPictures);
  // The parts are moved as well as hidden, because onTouchBegan() finds the mascot by its box and
  // has no visibility check of its own. The opening slide is relative, so it brings them back to
  // this X.
  if (GlobalVar::jniIsTablet()) {
    for (pw::Sprite* part : {_dulboBadan, _dulboTangan}) {
      if (part != nullptr) {
        part->setVisible(false);
        part->setPositionX(kTabletMascotX);
      }
    }
  }
  addButtons(Layout::kButtons);
  finishBuild();
  // The store button keeps its distance from the right edge, like the settings button.
  TirvoInternalAds::addSideAds(this, fromRightEdge(Layout::kSideAdsStore.x, Layout::kSideAdsStore.y),
                               Layout::kSideAdsZ, 0);
  // Comes last because the opening shifts the parts away from their laid-out places and moves them
  // back by the same amount, so they must already stand where they belong.
  playOpening();
  return true;
}

bool SceneMenu::onTouchBegan(pw::Touch* touch, pw::Event* /*event*/) {
  // Touches go to the exit panel while it is up.
  if (TirvoInternalAds::isShowingExitAds) {
    return false;
  }
  // At most one reaction starts per touch, tested in the order title, mascot, bus. A part that is
  // still busy is passed over, and the touch is claimed even when it hits nothing.
  const pw::Vec2 at = convertTouchToNodeSpace(touch);
  if (_titleReady && contains(_title, at)) {
    playAnimTitle();
  } else if (_dulboReady && contains(_dulboBadan, at)) {
    playAnimDulbo();
  } else if (_busReady && contains(_busBadan, at)) {
    playAnimBus();
  }
  return true;
}

void SceneMenu::onKeyPressed(pw::KeyCode key, pw::Event* /*event*/) {
  if (key != pw::KeyCode::Back) {
    return;
  }
  // The handler may replace this screen.
  pw::RefPtr<pw::Node> hold(this);
  TirvoAudio::playEffect(kTouch, false);
  // With the panel up, back only closes it; the next press is the one that can leave the menu.
  if (TirvoInternalAds::isShowingExitAds) {
    hideExitPanel();
    return;
  }
  TirvoInternalAds::setSideAdsVisible(this, false);
  if (TirvoInternalAds::shouldShowExitAds) {
    const int unit = GlobalVar::language == 1 ? kExitUnitEnglish : kExitUnitIndonesian;
    // When no panel is loaded the flag stays true and control falls through to the exit question,
    // so the next back press tries the panel again.
    if (TirvoInternalAds::isAdLoaded(unit)) {
      showExitPanel();
      return;
    }
  } else {
    // The panel was offered last time; this time the question comes, and the
    // way back offers the panel again.
    TirvoInternalAds::shouldShowExitAds = true;
  }
  _destination = kToExit;
  playClosing();
}

void SceneMenu::showExitPanel() {
  // Switches the buttons off separately, since the check in onTouchBegan() covers only the title,
  // mascot and bus.
  if (_menu != nullptr) {
    _menu->setEnabled(false);
  }
  TirvoInternalAds::showExitAds(
      this,
      [this](pw::Ref*) {
        // Hiding the panel fires this once more, when it no longer shows.
        if (TirvoInternalAds::isShowingExitAds) {
          TirvoAudio::playEffect(kTouch, false);
          hideExitPanel();
        }
      },
      "PanelSetting.png", "ButtonClose1.png");
}

// Shared by the back key and the panel's close button. It undoes both halves of the showing: the
// side ads hidden in onKeyPressed() and the menu disabled in showExitPanel().
void SceneMenu::hideExitPanel() {
  TirvoInternalAds::setSideAdsVisible(this, true);
  TirvoInternalAds::hideExitAds(this);
  if (_menu != nullptr) {
    _menu->setEnabled(true);
  }
}

void SceneMenu::ButtonBelajarCallback(pw::Ref* /*sender*/) { choose(kToPilihBelajar); }

void SceneMenu::ButtonBermainCallback(pw::Ref* /*sender*/) { choose(kToPilihBermain); }

void SceneMenu::ButtonSettingCallback(pw::Ref* /*sender*/) { choose(kToSetting); }

void SceneMenu::choose(int destination) {
  // No freeze check: a press while the menu opens or closes is taken, and the
  // closing reads whichever destination came last.
  TirvoAudio::playEffect(kTouch, false);
  // Tested before the destination is stored, so pressing a button without a screen during a
  // closing leaves the earlier choice in force.
  if (!hasScreen(destination)) {
    return;
  }
  _destination = destination;
  playClosing();
}

bool SceneMenu::hasScreen(int destination) {
  for (const auto& entry : Layout::kDestinations) {
    if (entry.code == destination) {
      return kavrolin::isScreenBuilt(entry.screen);
    }
  }
  // An unknown code counts as a missing screen, so choose() starts no closing for it.
  return false;
}

void SceneMenu::playOpening() {
  const float winW = GlobalVar::winSize.width;
  // The pop changes the scale and the fade below changes the opacity, so both can run on the title
  // together.
  playAnimTitle();
  if (_title != nullptr) {
    _title->setOpacity(0);
    _title->runAction(pw::FadeIn::create(Layout::kEntry));
  }
  for (pw::MenuItemSprite* button : {_buttonBelajar, _buttonBermain}) {
    if (button != nullptr) {
      button->setScale(0.0f);
      button->runAction(pw::EaseBackOut::create(pw::ScaleTo::create(Layout::kEntry, 1.0f)));
    }
  }
  if (_buttonSetting != nullptr) {
    // Shifted out and later moved by the exact opposite: a button at (949, 75) starts from (1249,
    // -225) and returns to (949, 75).
    _buttonSetting->setPosition(_buttonSetting->getPosition() + Layout::kSettingShift);
    _buttonSetting->runAction(
        pw::Sequence::create(pw::DelayTime::create(Layout::kSettingDelay),
                             pw::MoveBy::create(Layout::kEntry, -Layout::kSettingShift)));
  }
  for (pw::Sprite* part : {_dulboBadan, _dulboTangan}) {
    if (part != nullptr) {
      part->setPositionX(part->getPositionX() - winW);
      part->runAction(
          pw::Sequence::create(pw::DelayTime::create(Layout::kSlideDelay),
                               pw::EaseBackOut::create(pw::MoveBy::create(Layout::kEntry, {winW, 0.0f}))));
    }
  }
  for (pw::Sprite* part : {_busBadan, _busBanDadah}) {
    if (part != nullptr) {
      // The bus starts half a window to the right, 512 units on a window 1024 wide. Body and front
      // get the same shift, delay and easing, so they travel as one.
      part->setPositionX(part->getPositionX() + winW * 0.5f);
      part->runAction(pw::Sequence::create(
          pw::DelayTime::create(Layout::kSlideDelay),
          pw::EaseBackIn::create(pw::MoveBy::create(Layout::kEntry, {-winW * 0.5f, 0.0f}))));
    }
  }
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

void SceneMenu::afterOpening() {
  _opened = true;
  TirvoAds::showCrossInterstitial();
  // The three moves add up to zero, so the title drifts in a closed loop of 8.7 s, pause included,
  // and does not creep away.
  runForever(_title, {pw::DelayTime::create(1.2f), pw::MoveBy::create(2.5f, {10.0f, -10.0f}),
                      pw::MoveBy::create(2.5f, {-20.0f, 0.0f}), pw::MoveBy::create(2.5f, {10.0f, 10.0f})});
  // The three lit lamps blink 0.4 s apart, each on for 1.2 s and off for 1.2 s.
  runForever(_lampuMerah2, {pw::ToggleVisibility::create(), pw::DelayTime::create(1.2f)});
  // The waits of this lamp and the next also add up to 1.2 s, like the red one's, so the 0.4 s
  // offsets hold however long the menu stays open.
  runForever(_lampuKuning2,
             {pw::DelayTime::create(0.4f), pw::ToggleVisibility::create(), pw::DelayTime::create(0.8f)});
  runForever(_lampuHijau2,
             {pw::DelayTime::create(0.8f), pw::ToggleVisibility::create(), pw::DelayTime::create(0.4f)});
  pulseForever(_buttonBelajar, 1.0f, true, 1.0f);
  pulseForever(_buttonBermain, 1.5f, true, 0.5f);
  pulseForever(_buttonSetting, 1.0f, false, 0.0f);
}

void SceneMenu::playClosing() {
  // The traffic light keeps blinking, and the layer keeps its timers, so the
  // first closing's end still comes when a later press starts another.
  for (pw::Node* node :
       std::initializer_list<pw::Node*>{_title, _buttonBelajar, _buttonBermain, _buttonSetting, _dulboBadan,
                                        _dulboTangan, _busBadan, _busBanDadah}) {
    if (node != nullptr) {
      // The idle loops must end first: a button's endless pulse would keep setting its scale
      // against the shrink to zero. This also drops the pending ready callbacks of the mascot and
      // bus, which run on their sprites.
      node->stopAllActions();
    }
  }
  if (_title != nullptr) {
    _title->runAction(pw::FadeOut::create(Layout::kEntry));
  }
  for (pw::MenuItemSprite* button : {_buttonBelajar, _buttonBermain}) {
    if (button != nullptr) {
      button->runAction(pw::EaseBackIn::create(pw::ScaleTo::create(Layout::kEntry, 0.0f)));
    }
  }
  if (_buttonSetting != nullptr) {
    _buttonSetting->runAction(
        pw::EaseBackIn::create(pw::MoveBy::create(Layout::kEntry, Layout::kSettingShift)));
  }
  for (pw::Sprite* part : {_dulboBadan, _dulboTangan}) {
    if (part != nullptr) {
      part->runAction(pw::EaseBackIn::create(pw::MoveBy::create(Layout::kEntry, Layout::kMascotAway)));
    }
  }
  for (pw::Sprite* part : {_busBadan, _busBanDadah}) {
    if (part != nullptr) {
      part->runAction(pw::EaseBackIn::create(pw::MoveBy::create(Layout::kEntry, Layout::kBusAway)));
    }
  }
  // With a second press 0.2 s after the first, the first timer still ends the closing, and the
  // screen opened is the one stored by the second press.
  runAfter(kClosingSeconds, [this] { afterClosing(); });
}

void SceneMenu::afterClosing() {
  stopAllActions();
  TirvoAudio::stopAllEffects();
  for (const auto& destination : Layout::kDestinations) {
    if (destination.code != _destination) {
      continue;
    }
    if (destination.showsBanner) {
      // The banner is requested before the switch, because the return right after replaceWith()
      // leaves no later step in this screen.
      TirvoAds::showBanner();
    }
    replaceWith(destination.screen);
    return;
  }
}

// Runs in the opening and again on a tap. The chain goes on through sBg() to bTitleFinish() on the
// layer's timers, so stopping the title's own actions does not break it.
void SceneMenu::playAnimTitle() {
  _titleReady = false;
  TirvoAudio::playVoice("sfx/title");
  if (_title != nullptr) {
    pw::Sequence::ActionList steps;
    for (float scale : Layout::kTitleSteps) {
      steps.push_back(pw::ScaleTo::create(Layout::kTitleStep, scale));
    }
    _title->runAction(sequenceOf(std::move(steps)));
  }
  runAfter(Layout::kTitleSubDelay, [this] { sBg(); });
}

void SceneMenu::sBg() {
  // Music already playing is left alone, so tapping the title again repeats the voices without
  // restarting the theme.
  if (!TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::playBackgroundMusic("sfx/theme", true);
  }
  TirvoAudio::playVoice("sfx/title_sub");
  runAfter(Layout::kTitleReadyDelay, [this] { bTitleFinish(); });
}

void SceneMenu::playAnimDulbo() {
  _dulboReady = false;
  TirvoAudio::playEffect("sfx/woohoo", false);
  if (_dulboBadan != nullptr) {
    // The body carries the callback that makes the mascot ready, and the hand only waves. Taps are
    // tested against the body too, so without that sprite no tap could start this at all.
    _dulboBadan->runAction(pw::Sequence::create(pw::DelayTime::create(Layout::kDulboReadyDelay),
                                                pw::CallFunc::create([this] { bDulboFinish(); })));
  }
  if (_dulboTangan != nullptr) {
    _dulboTangan->runAction(
        pw::Sequence::create(pw::RotateTo::create(0.1f, 10.0f), pw::RotateTo::create(0.5f, -10.0f),
                             pw::RotateTo::create(0.5f, 0.0f), pw::DelayTime::create(Layout::kRest)));
  }
}

void SceneMenu::playAnimBus() {
  _busReady = false;
  TirvoAudio::playEffect("sfx/transportasi_mobil1", false);
  if (_busBadan != nullptr) {
    pw::Sequence::ActionList steps;
    for (float scale : Layout::kBusSteps) {
      steps.push_back(pw::ScaleTo::create(Layout::kBusStep, scale));
    }
    steps.push_back(pw::DelayTime::create(Layout::kBusReadyDelay));
    // Placed at the end of the body's own sequence, so the bus takes no new tap until its scaling
    // and the pause are over.
    steps.push_back(pw::CallFunc::create([this] { bBusFinish(); }));
    _busBadan->runAction(sequenceOf(std::move(steps)));
  }
  if (_busBanDadah != nullptr) {
    pw::Sequence::ActionList turns;
    for (float degrees : Layout::kBusFrontTurns) {
      turns.push_back(pw::RotateTo::create(Layout::kBusFrontStep, degrees));
    }
    turns.push_back(pw::DelayTime::create(Layout::kRest));
    _busBanDadah->runAction(sequenceOf(std::move(turns)));
  }
}

void SceneMenu::bTitleFinish() { _titleReady = true; }

void SceneMenu::bDulboFinish() { _dulboReady = true; }

void SceneMenu::bBusFinish() { _busReady = true; }
