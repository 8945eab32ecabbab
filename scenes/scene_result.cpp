/*
 * Stores the round just played, shows its score, stars and trophy, and leads on to the menu or
 * another round. The round arrives in GlobalVar as resultsGame, resultsScore and resultsStar.
 * init() stores it before building anything, then playOpening() starts one timed sequence per
 * star; the last one calls showButtons(), which writes the numbers kept in _record and brings the
 * two buttons. A button sets _destination and calls playClosing(), which goes straight on to
 * afterClosing() to find and open the next screen.
 */
#include "scenes/scene_result.hpp"

#include <optional>

#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/render/label.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "platform/tirvo_ads.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_db.hpp"
#include "services/tirvo_res.hpp"

// Tables that tie pictures, labels and buttons to the members that receive them, so init() can
// build and prepare them in loops, followed by the timings and the settings of the sparkles.
struct SceneResult::Layout {
  using Picture = SceneBase::PictureEntry<SceneResult>;
  static constexpr Picture kPictures[] = {
      {"Tamat.png", 512.0f, 384.0f, false, kCentre, &SceneResult::_background},
      {"PanelSetting.png", 512.0f, 404.0f, false, kCentre, &SceneResult::_panel},
      {"Ikon1KotakObat.png", 384.0f, 387.0f, false, kCentre, &SceneResult::_ikon1},
      {"Ikon2TebakGambar.png", 384.0f, 387.0f, false, kCentre, &SceneResult::_ikon2},
      {"Ikon3Berkendara.png", 384.0f, 387.0f, false, kCentre, &SceneResult::_ikon3},
      {"Ikon4Kavrolin.png", 384.0f, 387.0f, false, kCentre, &SceneResult::_ikon4},
      {"PanelResult.png", 488.0f, 441.0f, false, kCentre, &SceneResult::_panelResult},
      {"TitleHasilBermain.png", 512.0f, 682.0f, false, kCentre, &SceneResult::_title},
      {"Tropy.png", 789.0f, 374.0f, false, kCentre, &SceneResult::_tropy},
      {"BintangEmas1.png", 296.0f, 530.0f, false, kCentre, &SceneResult::_bintangKiri},
      {"BintangEmas2.png", 383.0f, 539.0f, false, kCentre, &SceneResult::_bintangTengah},
      {"BintangEmas3.png", 470.0f, 530.0f, false, kCentre, &SceneResult::_bintangKanan},
  };

  // Each module's icon shows only after a round of that module.
  struct Icon {
    int module;
    pw::Sprite* SceneResult::*slot;
  };
  static constexpr Icon kIcons[] = {
      {1, &SceneResult::_ikon1},
      {2, &SceneResult::_ikon2},
      {3, &SceneResult::_ikon3},
      {4, &SceneResult::_ikon4},
  };
  // The trophy and the stars grow in from nothing.
  static constexpr pw::Sprite* SceneResult::*kGrowing[] = {&SceneResult::_tropy, &SceneResult::_bintangKiri,
                                                           &SceneResult::_bintangTengah,
                                                           &SceneResult::_bintangKanan};

  // A number label: its place, with rx added to x when it is built, and the member that gets the
  // pointer.
  struct Text {
    float x;
    float y;
    pw::Label* SceneResult::*slot;
  };
  static constexpr Text kLabels[] = {
      {622.0f, 470.0f, &SceneResult::_labelScore},
      {622.0f, 330.0f, &SceneResult::_labelBest},
  };
  static constexpr const char* kFont = "fonts/Dimbo.ttf";
  static constexpr float kFontSize = 50.0f;
  static constexpr pw::Size kLabelBox{320.0f, 72.0f};
  static constexpr int kDigits = 4;

  using Button = SceneBase::ButtonEntry<SceneResult>;
  static constexpr Button kButtons[] = {
      {"ButtonMenu1.png", "ButtonMenu2.png", 405.0f, 220.0f, false, &SceneResult::ButtonMenuCallback,
       &SceneResult::_buttonMenu},
      {"ButtonPlayAgain1.png", "ButtonPlayAgain2.png", 620.0f, 220.0f, false,
       &SceneResult::ButtonPlayAgainCallback, &SceneResult::_buttonPlayAgain},
  };

  // Every way on passes an interstitial; the other codes are play module
  // numbers, whose screens the registry knows.
  struct Destination {
    int code;
    kavrolin::ScreenId screen;
    bool showsInterstitial;
  };
  static constexpr Destination kDestinations[] = {
      {kToMenu, kavrolin::ScreenId::Menu, true},
  };
  // Holds for a code that is not in kDestinations, which is how the play modules are handled.
  static constexpr bool kPlayAgainShowsInterstitial = true;

  static constexpr const char* kStarHits[] = {"sfx/starhit1", "sfx/starhit2", "sfx/starhit3"};
  static constexpr const char* kPlayCountKeys[] = {CustomVar::VAR_TOTAL_PLAY1, CustomVar::VAR_TOTAL_PLAY2,
                                                   CustomVar::VAR_TOTAL_PLAY3, CustomVar::VAR_TOTAL_PLAY4};
  static constexpr float kTrophyGrowSeconds = 1.0f;
  static constexpr float kButtonGrowSeconds = 0.5f;
  // The second button starts 0.25 s after the first. With 0.5 s of growth each, both stand at full
  // size 0.75 s after showButtons().
  static constexpr float kPlayAgainDelay = 0.25f;

  // The sparkle burst of a star.
  static constexpr int kParticleZ = 10;
  static constexpr int kSparkleKind = 3;
  // An upper limit that one burst does not reach: 62.5 sparkles a second for 1 s make about 62.
  static constexpr int kSparkleTotal = 250;
  static constexpr float kSparkleRate = 62.5f;
  static constexpr float kSparkleSeconds = 1.0f;
  static constexpr float kSparkleLife = 1.0f;
  // Lifetimes spread from 0 to 2 s, so the burst thins out gradually instead of vanishing at once.
  static constexpr float kSparkleLifeVar = 1.0f;
  static constexpr float kSparkleSpeed = 160.0f;
  static constexpr float kSparkleSpeedVar = 20.0f;
  static constexpr float kSparkleAngle = 90.0f;
  // A spread this wide covers the full circle, so sparkles leave in all directions whatever the
  // base angle.
  static constexpr float kSparkleAngleVar = 360.0f;
  // Negative, so sparkles are pulled back towards the star while the tangential push bends their
  // paths.
  static constexpr float kSparkleRadial = -60.0f;
  static constexpr float kSparkleTangential = 15.0f;
  static constexpr float kSparkleSize = 30.0f;
  static constexpr float kSparkleSizeVar = 10.0f;
  static constexpr pw::Color4F kSparkleStart{0.5f, 0.5f, 0.5f, 1.0f};
  // With a middle value of 0.5 the red, green and blue parts each fall between 0 and 1, which
  // gives sparkles of many colours.
  static constexpr pw::Color4F kSparkleStartVar{0.5f, 0.5f, 0.5f, 0.5f};
  static constexpr pw::Color4F kSparkleEnd{0.0f, 0.0f, 0.0f, 1.0f};
  static constexpr float kSparkleSpin = 90.0f;
  static constexpr float kSparkleSpinVar = 10.0f;
};

pw::RefPtr<pw::Scene> SceneResult::scene() { return createScene<SceneResult>(); }

bool SceneResult::init() {
  // The round is over the moment it is handed over: it is kept before
  // anything is shown, so neither the back key during the stars nor a closed
  // window can lose it.
  recordRound();
  // A failure from here on costs only the display; the round is already stored.
  if (!beginBuild("SceneResult")) {
    return false;
  }
  addPictures(Layout::kPictures);
  // The four icons share one place, so no more than one may be visible. resultsGame 3 leaves only
  // _ikon3; a value outside 1 to 4 hides them all.
  for (const auto& icon : Layout::kIcons) {
    if (pw::Sprite* sprite = this->*icon.slot) {
      sprite->setVisible(icon.module == GlobalVar::resultsGame);
    }
  }
  // Scale 0 keeps them out of sight until an action grows them. Stars that were not earned, and
  // the trophy without a new best score, stay that way.
  for (pw::Sprite* SceneResult::*slot : Layout::kGrowing) {
    if (pw::Sprite* sprite = this->*slot) {
      sprite->setScale(0.0f);
    }
  }
  for (const auto& text : Layout::kLabels) {
    pw::RefPtr<pw::Label> label =
        pw::Label::createWithTTF("0000", Layout::kFont, Layout::kFontSize, Layout::kLabelBox,
                                 pw::TextHAlignment::Center, pw::TextVAlignment::Top);
    if (label) {
      label->setTextColor(pw::Color4B::BLACK);
      label->setPosition(text.x + rx, text.y);
      addChild(label, 0);
    }
    // Null when the label could not be made; showButtons() tests for it before writing a number.
    this->*text.slot = label.get();
  }
  addButtons(Layout::kButtons);
  for (pw::MenuItemSprite* button : {_buttonMenu, _buttonPlayAgain}) {
    if (button != nullptr) {
      button->setVisible(false);
    }
  }
  // The back key leads to the menu even before the buttons are shown.
  setBackButton(_buttonMenu, &SceneResult::ButtonMenuCallback);
  finishBuild();
  // Must be false before playOpening(): with no star to show, that call reaches showButtons() at
  // once, which does nothing when the flag is set.
  _buttonsShown = false;
  playOpening();
  return true;
}

void SceneResult::ButtonMenuCallback(pw::Ref* /*sender*/) {
  // Set only while the next screen is being opened: a second press in the same
  // moment must not ask for a second interstitial.
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect("sfx/touch", false);
  _destination = kToMenu;
  playClosing();
}

void SceneResult::ButtonPlayAgainCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect("sfx/touch", false);
  // The module just played is also the destination code, so afterClosing() looks up the same game
  // again.
  _destination = GlobalVar::resultsGame;
  playClosing();
}

void SceneResult::playOpening() {
  if (TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::stopBackgroundMusic();
  }
  TirvoAudio::playEffect("sfx/cheer", false);
  // Loaded ahead so that each sound is ready when its star lands; playClosing() unloads the same
  // three.
  for (const char* hit : Layout::kStarHits) {
    TirvoAudio::preloadEffect(hit);
  }
  for (pw::Node* grows : {static_cast<pw::Node*>(_tropy), static_cast<pw::Node*>(_bintangKiri),
                          static_cast<pw::Node*>(_bintangTengah), static_cast<pw::Node*>(_bintangKanan)}) {
    if (grows != nullptr) {
      grows->setScale(0.0f);
    }
  }
  for (pw::Node* button : {_buttonMenu, _buttonPlayAgain}) {
    if (button != nullptr) {
      button->setVisible(false);
    }
  }
  // Stars come left, right, middle, one a second; the last one brings the buttons.
  const int stars = GlobalVar::resultsStar;
  // Without a valid star count no sequence would run, and the buttons hang on the last sequence,
  // so they are brought here directly.
  if (stars < 1 || stars > 3) {
    showButtons();
    return;
  }
  // The sounds are numbered by order of arrival, the sparkles by place from left to right, so the
  // second star, on the right, pairs sStarHit2 with showParticle3. With two stars the right one is
  // the last and brings the buttons; the middle one stays at scale 0.
  runStar(_bintangKiri, kLeftStarDelay, &SceneResult::sStarHit1, &SceneResult::showParticle1, stars == 1);
  if (stars >= 2) {
    runStar(_bintangKanan, kRightStarDelay, &SceneResult::sStarHit2, &SceneResult::showParticle3, stars == 2);
  }
  if (stars == 3) {
    runStar(_bintangTengah, kMiddleStarDelay, &SceneResult::sStarHit3, &SceneResult::showParticle2, true);
  }
}

// Waits, plays the sound, releases the sparkles and then grows the star. The sequences of all
// stars start together, so each delay counts from the start of the opening and not from the star
// before.
void SceneResult::runStar(pw::Sprite* star, float delay, void (SceneResult::*sound)(),
                          void (SceneResult::*sparkle)(), bool last) {
  pw::Sequence::ActionList steps{
      pw::DelayTime::create(delay),
      pw::CallFunc::create([this, sound] { (this->*sound)(); }),
      pw::CallFunc::create([this, sparkle] { (this->*sparkle)(); }),
      pw::EaseBackOut::create(pw::ScaleTo::create(kStarGrowSeconds, 1.0f)),
  };
  // Added after the growth step, so the buttons wait until the last star has its full size.
  if (last) {
    steps.push_back(pw::CallFunc::create([this] { showButtons(); }));
  }
  pw::RefPtr<pw::Sequence> entrance = pw::Sequence::createWithArray(std::move(steps));
  if (star != nullptr) {
    star->runAction(entrance);
  } else {
    // Without its picture the star's timing still holds, so the buttons still come.
    runAction(entrance);
  }
}

// Nothing is left to do here: the last star's sequence brings the buttons itself.
void SceneResult::afterOpening() {}

// Read from the buttons rather than from a timer: the opening is over once each existing button is
// visible and its growth has ended. A missing button is skipped, so it cannot hold the answer at
// false.
bool SceneResult::isOpeningOver() const {
  for (const pw::MenuItemSprite* button : {_buttonMenu, _buttonPlayAgain}) {
    if (button != nullptr && (!button->isVisible() || button->getNumberOfRunningActions() != 0)) {
      return false;
    }
  }
  return true;
}

void SceneResult::sStarHit1() { TirvoAudio::playEffect(Layout::kStarHits[0], false); }

void SceneResult::sStarHit2() { TirvoAudio::playEffect(Layout::kStarHits[1], false); }

void SceneResult::sStarHit3() { TirvoAudio::playEffect(Layout::kStarHits[2], false); }

// The burst takes its place from the star itself, so moving a star in kPictures moves its sparkles
// too. Without the picture there is no burst, though the sound still plays.
void SceneResult::showParticle1() {
  if (_bintangKiri != nullptr) {
    addParticle(_bintangKiri->getPosition());
  }
}

void SceneResult::showParticle2() {
  if (_bintangTengah != nullptr) {
    addParticle(_bintangTengah->getPosition());
  }
}

void SceneResult::showParticle3() {
  if (_bintangKanan != nullptr) {
    addParticle(_bintangKanan->getPosition());
  }
}

// Sets up one short burst at the given place and adds it at a z order of 10, above the labels at
// 0. If the particle system cannot be made, the star simply comes without sparkles.
void SceneResult::addParticle(const pw::Vec2& position) {
  pw::RefPtr<pw::ParticleSystem> sparkles =
      pw::ParticleSystem::createWithTotalParticles(Layout::kSparkleTotal);
  if (!sparkles) {
    return;
  }
  TirvoRes::setParticleTexture(sparkles.get(), Layout::kSparkleKind, "Bintang.png");
  sparkles->setDuration(Layout::kSparkleSeconds);
  sparkles->setEmissionRate(Layout::kSparkleRate);
  sparkles->setLife(Layout::kSparkleLife);
  sparkles->setLifeVar(Layout::kSparkleLifeVar);
  sparkles->setSpeed(Layout::kSparkleSpeed);
  sparkles->setSpeedVar(Layout::kSparkleSpeedVar);
  sparkles->setAngle(Layout::kSparkleAngle);
  sparkles->setAngleVar(Layout::kSparkleAngleVar);
  sparkles->setGravity(pw::Vec2::ZERO);
  sparkles->setRadialAccel(Layout::kSparkleRadial);
  sparkles->setRadialAccelVar(0.0f);
  sparkles->setTangentialAccel(Layout::kSparkleTangential);
  sparkles->setTangentialAccelVar(0.0f);
  sparkles->setStartSize(Layout::kSparkleSize);
  sparkles->setStartSizeVar(Layout::kSparkleSizeVar);
  sparkles->setEndSize(Layout::kSparkleSize);
  sparkles->setEndSizeVar(Layout::kSparkleSizeVar);
  sparkles->setStartColor(Layout::kSparkleStart);
  sparkles->setStartColorVar(Layout::kSparkleStartVar);
  sparkles->setEndColor(Layout::kSparkleEnd);
  sparkles->setEndColorVar({0.0f, 0.0f, 0.0f, 0.0f});
  sparkles->setStartSpin(Layout::kSparkleSpin);
  sparkles->setStartSpinVar(Layout::kSparkleSpinVar);
  sparkles->setEndSpin(0.0f);
  sparkles->setEndSpinVar(0.0f);
  // Additive blending adds a sparkle's colour to the picture behind it. As the colour runs towards
  // black it adds less and less, so sparkles fade away without turning into dark spots.
  sparkles->setBlendAdditive(true);
  sparkles->setPosition(position);
  addChild(sparkles, Layout::kParticleZ);
}

// Counts the round for modules 1 to 4 and hands in the score only when it is above 0, so a round
// without points raises the play count but leaves the best score alone. Each call counts a round,
// so it must run once per result.
void SceneResult::recordRound() {
  _record = {};
  const int module = GlobalVar::resultsGame;
  if (module >= 1 && module <= 4) {
    TirvoDB::incrementUsing(Layout::kPlayCountKeys[module - 1]);
  }
  const int score = GlobalVar::resultsScore;
  if (score > 0) {
    // The order matters: the best score is read after this round's score was handed in, so the
    // card compares against the updated value.
    _record.newBest = TirvoDB::setHighScoresModule(module, score);
    _record.score = score;
    _record.best = TirvoDB::getHighScores(module);
  }
  _recorded = true;
}

// Ends the opening: trophy, numbers and buttons. The guard keeps a second call from shrinking
// buttons that already stand and from repeating the voice.
void SceneResult::showButtons() {
  if (_buttonsShown) {
    return;
  }
  _buttonsShown = true;
  // With a score of 0 both labels keep the "0000" they were created with.
  if (GlobalVar::resultsScore > 0) {
    if (_record.newBest) {
      if (_tropy != nullptr) {
        _tropy->runAction(pw::EaseBackOut::create(pw::ScaleTo::create(Layout::kTrophyGrowSeconds, 1.0f)));
      }
      TirvoAudio::playVoice("sfx/tertinggi");
    }
    if (_labelScore != nullptr) {
      GlobalVar::setLabelWithValue(_labelScore, _record.score, Layout::kDigits);
    }
    if (_labelBest != nullptr) {
      GlobalVar::setLabelWithValue(_labelBest, _record.best, Layout::kDigits);
    }
  }
  // Runs in step with buttons[] below: the menu button grows at once, the other after the delay.
  const float delays[] = {0.0f, Layout::kPlayAgainDelay};
  pw::MenuItemSprite* buttons[] = {_buttonMenu, _buttonPlayAgain};
  for (size_t i = 0; i < 2; ++i) {
    if (buttons[i] == nullptr) {
      continue;
    }
    buttons[i]->setVisible(true);
    // Shrunk in the same step that makes it visible, so the button never appears at full size
    // before it grows.
    buttons[i]->setScale(0.0f);
    buttons[i]->runAction(
        pw::Sequence::create(pw::DelayTime::create(delays[i]),
                             pw::EaseBackOut::create(pw::ScaleTo::create(Layout::kButtonGrowSeconds, 1.0f))));
  }
}

// There is no closing animation, so the next screen is opened within the same call.
void SceneResult::playClosing() {
  for (const char* hit : Layout::kStarHits) {
    TirvoAudio::unloadEffect(hit);
  }
  afterClosing();
}

// Turns _destination into a screen in two steps: the registry is asked first, then a matching
// entry in kDestinations replaces its answer. Code 2 has the registry's screen for module 2 and
// the default for the interstitial; kToMenu takes both values from the table.
void SceneResult::afterClosing() {
  std::optional<kavrolin::ScreenId> screen = kavrolin::screenForPlayModule(_destination);
  bool interstitial = Layout::kPlayAgainShowsInterstitial;
  for (const auto& entry : Layout::kDestinations) {
    if (entry.code == _destination) {
      screen = entry.screen;
      interstitial = entry.showsInterstitial;
    }
  }
  // Tested before the interstitial and before _freeze is set, so a destination that cannot be
  // opened leaves the screen as usable as it was.
  if (!screen || !kavrolin::isScreenBuilt(*screen)) {
    // No interstitial, and the result screen stays with its buttons working.
    pw::logError("SceneResult: module %d has no screen to open", _destination);
    return;
  }
  if (interstitial) {
    TirvoAds::showInterstitial(true);
  }
  pw::RefPtr<pw::Scene> next = kavrolin::makeScreen(*screen);
  // Frozen only when a scene was really made; otherwise both buttons would go on ignoring presses
  // on a screen that stays. The test has to come before the move below, which gives the pointer
  // away.
  if (next) {
    _freeze = true;
  }
  replaceWith(std::move(next));
}
