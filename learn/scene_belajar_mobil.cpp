/*
 * Runs a car check lesson: the player taps six buttons, and each adds, changes or shows one part
 * of a drawn car. init builds the picture from the Layout tables, and playOpening keeps the checks
 * locked while their buttons fly in. A tap passes startCheck, which locks the other checks for the
 * length of a voice; an animation then ends in complete, which counts the check, shows its result
 * and grows its mark. The sixth completion leads to a cheer and playClosing, which the back button
 * reaches directly. The _freeze, _toDo and _leaving flags together decide whether a tap still
 * counts.
 */
#include "learn/scene_belajar_mobil.hpp"

#include "engine/core/actions.hpp"
#include "engine/core/types.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "platform/tirvo_ads.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

struct SceneBelajarMobil::Layout {
  using Picture = SceneBase::PictureEntry<SceneBelajarMobil>;
  using Button = SceneBase::ButtonEntry<SceneBelajarMobil>;

  // The car is drawn from the back of the cabin to the front: what is added later covers what is behind it.
  static constexpr Picture kPictures[] = {
      {"BackgroundBelajarMobil.png", 512.0f, 384.0f, false, kCentre, &SceneBelajarMobil::_background},
      {"MobilBelakang.png", 510.0f, 466.0f, false, kCentre, &SceneBelajarMobil::_mobilBelakang},
      {"MobilKotakP3K.png", 516.0f, 448.0f, false, kCentre, &SceneBelajarMobil::_kotakP3K},
      {"MobilKotakPeralatan.png", 508.0f, 411.0f, false, kCentre, &SceneBelajarMobil::_kotakPeralatan},
      {"MobilKursiDepan.png", 510.0f, 429.0f, false, kCentre, &SceneBelajarMobil::_kursiDepan},
      {"MobilPenumpangSabukPengaman.png", 600.0f, 394.0f, false, kCentre,
       &SceneBelajarMobil::_penumpangSabuk},
      {"MobilPenumpangKepala.png", 606.0f, 479.0f, false, kCentre, &SceneBelajarMobil::_penumpangKepala},
      {"MobilPenumpangKepala2.png", 606.0f, 479.0f, false, kCentre, &SceneBelajarMobil::_penumpangKepala2},
      {"MobilSopirKepala.png", 409.0f, 516.0f, false, kCentre, &SceneBelajarMobil::_sopirKepala},
      {"MobilSopirKepala2.png", 409.0f, 516.0f, false, kCentre, &SceneBelajarMobil::_sopirKepala2},
      {"MobilSopirSabukPengaman.png", 421.0f, 408.0f, false, kCentre, &SceneBelajarMobil::_sopirSabuk},
      {"MobilSopirTangan.png", 402.0f, 389.0f, false, kCentre, &SceneBelajarMobil::_sopirTangan},
      {"MobilAtas.png", 510.0f, 441.0f, false, kCentre, &SceneBelajarMobil::_mobilAtas},
      {"MobilBanKanan.png", 312.0f, 191.0f, false, kCentre, &SceneBelajarMobil::_banKanan},
      {"MobilBanKiri.png", 707.0f, 191.0f, false, kCentre, &SceneBelajarMobil::_banKiri},
      {"MobilBawah.png", 510.0f, 240.0f, false, kCentre, &SceneBelajarMobil::_mobilBawah, 3},
      {"Kap1.png", 510.0f, 349.0f, false, kCentre, &SceneBelajarMobil::_kap1, 3},
      {"Kap2.png", 510.0f, 431.0f, false, kCentre, &SceneBelajarMobil::_kap2, 3},
      {"MobilMesin.png", 510.0f, 292.0f, false, kCentre, &SceneBelajarMobil::_mesin, 3},
  };
  // What the checks have not put on the car yet.
  static constexpr pw::Sprite* SceneBelajarMobil::*kHidden[] = {
      &SceneBelajarMobil::_kotakP3K,       &SceneBelajarMobil::_kotakPeralatan,
      &SceneBelajarMobil::_penumpangSabuk, &SceneBelajarMobil::_penumpangKepala2,
      &SceneBelajarMobil::_sopirKepala2,   &SceneBelajarMobil::_sopirSabuk,
      &SceneBelajarMobil::_banKanan,       &SceneBelajarMobil::_banKiri,
      &SceneBelajarMobil::_kap2,           &SceneBelajarMobil::_mesin,
  };

  // Menu order: back, then the checks in check order.
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true,
       &SceneBelajarMobil::ButtonKembaliCallback, &SceneBelajarMobil::_buttonKembali},
      {"ButtonSabukPengaman1.png", "ButtonSabukPengaman2.png", 174.0f, 700.0f, false,
       &SceneBelajarMobil::ButtonSabukPengamanCallback, &SceneBelajarMobil::_buttonSabukPengaman},
      {"ButtonTidur1.png", "ButtonTidur2.png", 310.0f, 700.0f, false, &SceneBelajarMobil::ButtonTidurCallback,
       &SceneBelajarMobil::_buttonTidur},
      {"ButtonBan1.png", "ButtonBan2.png", 442.0f, 700.0f, false, &SceneBelajarMobil::ButtonBanCallback,
       &SceneBelajarMobil::_buttonBan},
      {"ButtonPerkakas1.png", "ButtonPerkakas2.png", 578.0f, 700.0f, false,
       &SceneBelajarMobil::ButtonPerkakasCallback, &SceneBelajarMobil::_buttonPerkakas},
      {"ButtonP3K1.png", "ButtonP3K2.png", 712.0f, 700.0f, false, &SceneBelajarMobil::ButtonP3KCallback,
       &SceneBelajarMobil::_buttonP3K},
      {"ButtonMesin1.png", "ButtonMesin2.png", 844.0f, 700.0f, false, &SceneBelajarMobil::ButtonMesinCallback,
       &SceneBelajarMobil::_buttonMesin},
  };
  // Skips the back button at index 0, so check i uses kButtons[1 + i]: check 0 gets the entry at x
  // 174, check 5 the one at x 844. A button inserted before the checks means raising this.
  static constexpr size_t kFirstCheckButton = 1;

  // Per check, in check order: its button, where its voice stands in the voice table, and its delay in the
  // opening (they fly in from the left, the rightmost first).
  struct CheckEntry {
    pw::MenuItemSprite* SceneBelajarMobil::*button;
    size_t voice;
    float flyInDelay;
  };
  // Indexed by the Check value, so the rows must keep that order. The voice column points into
  // kVoices, which is ordered differently: the first check has voice 4, the seat belt speech, and
  // so holds the others for 1.75 s.
  static constexpr CheckEntry kCheckEntries[kChecks] = {
      {&SceneBelajarMobil::_buttonSabukPengaman, 4, 1.0f}, {&SceneBelajarMobil::_buttonTidur, 5, 0.8f},
      {&SceneBelajarMobil::_buttonBan, 0, 0.6f},           {&SceneBelajarMobil::_buttonPerkakas, 3, 0.4f},
      {&SceneBelajarMobil::_buttonP3K, 2, 0.2f},           {&SceneBelajarMobil::_buttonMesin, 1, 0.0f},
  };

  // Each voice with the time its check holds the others (the speech fits inside it).
  struct Voice {
    const char* name;
    float seconds;
  };
  // Each time also outlasts the animation of its check, so a check is complete before the next can
  // start. The belt has 1.75 s for a jump of 1 s, the engine 3.1 s for a movement of 2 s. Keep
  // that margin when changing a voice.
  static constexpr Voice kVoices[kChecks] = {
      {"sfx/check_mobil_ban", 3.1f},
      {"sfx/check_mobil_mesin", 3.1f},
      {"sfx/check_mobil_obat", 2.35f},
      {"sfx/check_mobil_perkakas", 2.55f},
      {"sfx/check_mobil_sabuk_pengaman", 1.75f},
      {"sfx/check_mobil_waspada", 2.75f},
  };

  static constexpr const char* kCheckMark = "Benar.png";
  static constexpr int kCheckMarkZ = 2;
  static constexpr float kCheckMarkScale = 0.5f;
  static constexpr float kCheckMarkGrow = 0.5f;

  // Added to the delay in kCheckEntries, this gives the landing time: the engine button is in
  // place after 0.5 s, the seat belt button last, after 1.0 + 0.5 = 1.5 s.
  static constexpr float kFlyIn = 0.5f;
  static constexpr float kRise = 300.0f;
  static constexpr float kRiseSeconds = 0.5f;

  static constexpr float kJumpSeconds = 1.0f;
  static constexpr float kHighJump = 100.0f;
  static constexpr float kTyreJump = 50.0f;
  static constexpr int kBeltZ = 1;
  static constexpr int kThrownZ = 3;
  // The five landing places repeat positions from kPictures, in the same frame coordinates. Change
  // both together, or a thrown copy lands beside the picture that takes over from it.
  static constexpr pw::Vec2 kSopirSabuk{421.0f, 408.0f};
  static constexpr pw::Vec2 kBanKanan{312.0f, 191.0f};
  static constexpr pw::Vec2 kBanKiri{707.0f, 191.0f};
  static constexpr pw::Vec2 kKotakPeralatan{508.0f, 411.0f};
  static constexpr pw::Vec2 kKotakP3K{516.0f, 448.0f};
  // Once shown, the tyres slide out from under the body to their places.
  static constexpr float kTyreSlide = 30.0f;
  static constexpr float kTyreSlideSeconds = 0.5f;

  static constexpr float kEngineLift = 200.0f;
  // Three moving steps and two pauses make 3 * 0.5 + 2 * 0.25 = 2 s. The branch of
  // ButtonMesinCallback without an engine picture waits 4 * kEngineStep, also 2 s, so changing
  // only the pause would make the two differ.
  static constexpr float kEngineStep = 0.5f;
  static constexpr float kEnginePause = 0.25f;

  // The star bursts are centred on these points, which are the positions of the two heads in
  // kPictures.
  static constexpr pw::Vec2 kSopirKepala{409.0f, 516.0f};
  static constexpr pw::Vec2 kPenumpangKepala{606.0f, 479.0f};
  static constexpr int kStarZ = 10;
  static constexpr float kStarSeconds = 1.0f;

  // The two waits run one after the other, counted from the last completion: the cheer comes after
  // 1 s and the closing after 2 s.
  static constexpr float kCheerAfter = 1.0f;
  static constexpr float kCloseAfterCheer = 1.0f;
};

pw::RefPtr<pw::Scene> SceneBelajarMobil::scene() { return createScene<SceneBelajarMobil>(); }

// The order matters: kHidden can only be applied once addPictures has filled the slots, and
// playOpening needs the buttons in place because it moves them from where they rest.
bool SceneBelajarMobil::init() {
  if (!beginBuild("SceneBelajarMobil")) {
    return false;
  }
  addPictures(Layout::kPictures);
  // A slot may be null here, and the rest of the class tests its sprites before use in the same
  // way, so a lesson with a picture absent can still go on.
  for (pw::Sprite* SceneBelajarMobil::*slot : Layout::kHidden) {
    if (pw::Sprite* sprite = this->*slot) {
      sprite->setVisible(false);
    }
  }
  _toDo.fill(true);
  // The marks wait where the buttons rest, so they sit on them once the buttons have flown in.
  for (size_t i = 0; i < kChecks; ++i) {
    // The place is read from the table because the button itself does not exist yet; addButtons
    // runs after this loop.
    const auto& button = Layout::kButtons[Layout::kFirstCheckButton + i];
    _checkMarks[i] =
        addPicture(Layout::kCheckMark, inFrame(button.x, button.y), kCentre, Layout::kCheckMarkZ);
    // At scale 0 the mark is present but cannot be seen. complete later grows it to
    // kCheckMarkScale.
    if (_checkMarks[i] != nullptr) {
      _checkMarks[i]->setScale(0.0f);
    }
  }
  addButtons(Layout::kButtons);
  setBackButton(_buttonKembali, &SceneBelajarMobil::ButtonKembaliCallback);
  finishBuild();
  _completed = 0;
  _leaving = false;
  _closed = false;
  for (size_t i = 0; i < kChecks; ++i) {
    _voiceNames[i] = Layout::kVoices[i].name;
    _voiceLengths[i] = Layout::kVoices[i].seconds;
  }
  playOpening();
  return true;
}

// Moves the check buttons one window width to the left and lets each glide back by the same
// amount, so they end exactly where the table put them. The back button is not in kCheckEntries:
// it stays put and answers during the opening.
void SceneBelajarMobil::playOpening() {
  // Music that is already playing carries on instead of starting again from the beginning.
  if (!TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::playBackgroundMusic("sfx/theme", true);
  }
  _freeze = true;
  TirvoAudio::playVoice("sfx/title_check_mobil");
  const float winW = GlobalVar::winSize.width;
  for (const auto& entry : Layout::kCheckEntries) {
    if (pw::MenuItemSprite* button = this->*entry.button) {
      button->setPosition(button->getPosition() - pw::Vec2(winW, 0.0f));
      button->runAction(
          pw::Sequence::create(pw::DelayTime::create(entry.flyInDelay),
                               pw::EaseBackOut::create(pw::MoveBy::create(Layout::kFlyIn, {winW, 0.0f}))));
    }
  }
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

void SceneBelajarMobil::afterOpening() { unfreeze(); }

// Called when the opening ends and when a check's voice time is over. Either may happen after the
// back button was pressed, so _leaving keeps the checks locked during the closing.
void SceneBelajarMobil::unfreeze() {
  if (!_leaving) {
    _freeze = false;
  }
}

// Does not look at _freeze, so the player can leave during the opening, a running check or the
// wait for the cheer.
void SceneBelajarMobil::ButtonKembaliCallback(pw::Ref* /*sender*/) {
  TirvoAudio::playEffect("sfx/touch", false);
  playClosing();
}

// May run twice, for instance when back is pressed during the wait for the cheer and the sequence
// from checkSemua then gets here as well. afterClosing takes care of the second call.
void SceneBelajarMobil::playClosing() {
  _freeze = true;
  _leaving = true;
  // Builds a new action at each call, so no two nodes share one.
  auto rise = [] {
    return pw::EaseBackIn::create(pw::MoveBy::create(Layout::kRiseSeconds, {0.0f, Layout::kRise}));
  };
  for (const auto& entry : Layout::kCheckEntries) {
    if (pw::MenuItemSprite* button = this->*entry.button) {
      button->runAction(rise());
    }
  }
  // The marks are separate sprites, not children of the buttons, so they need the same rise to
  // leave together with them.
  for (pw::Sprite* mark : _checkMarks) {
    if (mark != nullptr) {
      mark->runAction(rise());
    }
  }
  runAfter(kClosingSeconds, [this] { afterClosing(); });
}

// _closed lets only the first call through, so the advert is requested and the scene replaced once
// even if two closings were under way.
void SceneBelajarMobil::afterClosing() {
  if (_closed) {
    return;
  }
  _closed = true;
  TirvoAds::showInterstitial(false);
  replaceWith(kavrolin::ScreenId::PilihBelajar);
}

// Gate for the six check buttons. Returns false, with nothing changed, while the scene is frozen
// or when this check was done before. Otherwise it takes the lock, starts the voice and marks the
// check as used; the caller must then start an animation that ends in complete, or the lesson
// never reaches six.
bool SceneBelajarMobil::startCheck(Check check) {
  const auto index = static_cast<size_t>(check);
  if (_freeze || !_toDo[index]) {
    return false;
  }
  _freeze = true;
  const size_t voice = Layout::kCheckEntries[index].voice;
  TirvoAudio::playVoice(_voiceNames[voice]);
  // The wait belongs to the background, so the layer's own actions (opening, closing) never cut it short.
  auto wait = pw::Sequence::create(pw::DelayTime::create(_voiceLengths[voice]),
                                   pw::CallFunc::create([this] { unfreeze(); }));
  if (_background != nullptr) {
    _background->runAction(wait);
  } else {
    runAction(wait);
  }
  _toDo[index] = false;
  return true;
}

// Runs once per check, from its finish method, as startCheck lets none through twice. checkSemua
// only schedules the cheer and closing, so the last check still shows its result and mark before
// they begin.
void SceneBelajarMobil::complete(Check check, void (SceneBelajarMobil::*showResult)()) {
  ++_completed;
  checkSemua();
  (this->*showResult)();
  if (pw::Sprite* mark = _checkMarks[static_cast<size_t>(check)]) {
    mark->runAction(
        pw::EaseBackOut::create(pw::ScaleTo::create(Layout::kCheckMarkGrow, Layout::kCheckMarkScale)));
  }
  TirvoAudio::playEffect("sfx/benar", false);
}

// Comparing for equality is enough because _completed rises by one per check.
void SceneBelajarMobil::checkSemua() {
  if (_completed != kChecks) {
    return;
  }
  _freeze = true;
  runAction(pw::Sequence::create(
      pw::DelayTime::create(Layout::kCheerAfter), pw::CallFunc::create([this] { scheer(); }),
      pw::DelayTime::create(Layout::kCloseAfterCheer), pw::CallFunc::create([this] { playClosing(); })));
}

void SceneBelajarMobil::scheer() { TirvoAudio::playEffect("sfx/cheer", false); }

// Adds a copy of the picture at the check's button and sends it in one arc to place, reaching
// height on the way; after runs on the copy once it lands. The start is the button's own position,
// already in scene coordinates, while place is in table coordinates and goes through inFrame.
pw::Sprite* SceneBelajarMobil::throwFromButton(Check check, const char* picture, int z, const pw::Vec2& place,
                                               float height, pw::RefPtr<pw::FiniteTimeAction> after) {
  const pw::MenuItemSprite* button = this->*Layout::kCheckEntries[static_cast<size_t>(check)].button;
  pw::Sprite* thrown = button != nullptr ? addPicture(picture, button->getPosition(), kCentre, z) : nullptr;
  if (thrown == nullptr) {
    // Nothing to throw: the check still completes when the jump would have landed.
    runAction(pw::Sequence::create(pw::DelayTime::create(Layout::kJumpSeconds), std::move(after)));
    return nullptr;
  }
  thrown->runAction(pw::Sequence::create(
      pw::JumpTo::create(Layout::kJumpSeconds, inFrame(place.x, place.y), height, 1), std::move(after)));
  return thrown;
}

void SceneBelajarMobil::ButtonSabukPengamanCallback(pw::Ref* /*sender*/) {
  if (!startCheck(kSabuk)) {
    return;
  }
  // The finish call comes before Hide, so the belt on the driver is visible before the flying copy
  // vanishes and there is no gap between them. The tool box and first aid box follow the same
  // order.
  throwFromButton(kSabuk, "MobilSopirSabukPengaman.png", Layout::kBeltZ, Layout::kSopirSabuk,
                  Layout::kHighJump,
                  pw::Sequence::create(pw::CallFunc::create([this] { bSabukFinish(); }), pw::Hide::create(),
                                       pw::RemoveSelf::create()));
}

// Nothing is thrown here: the heads are swapped at once and the check completes without waiting
// for the voice, which still holds the other checks for 2.75 s.
void SceneBelajarMobil::ButtonTidurCallback(pw::Ref* /*sender*/) {
  if (!startCheck(kTidur)) {
    return;
  }
  for (pw::Sprite* tired : {_penumpangKepala, _sopirKepala}) {
    if (tired != nullptr) {
      tired->setVisible(false);
    }
  }
  for (pw::Sprite* rested : {_penumpangKepala2, _sopirKepala2}) {
    if (rested != nullptr) {
      rested->setVisible(true);
    }
  }
  // The tired passenger's head carries the completion and then leaves the scene for good.
  auto finish = pw::CallFunc::create([this] { bTidurFinish(); });
  if (_penumpangKepala != nullptr) {
    _penumpangKepala->runAction(pw::Sequence::create(finish, pw::RemoveSelf::create()));
  } else {
    runAction(finish);
  }
  addStarBurst(inFrame(Layout::kSopirKepala.x, Layout::kSopirKepala.y));
  addStarBurst(inFrame(Layout::kPenumpangKepala.x, Layout::kPenumpangKepala.y));
}

// The burst emits for one second and then removes itself, so no pointer to it is kept. If it
// cannot be created the check goes on without stars.
void SceneBelajarMobil::addStarBurst(const pw::Vec2& at) {
  pw::RefPtr<pw::ParticleFlower> stars = pw::ParticleFlower::create();
  if (!stars) {
    return;
  }
  TirvoRes::setParticleTexture(stars.get(), 3, "Bintang.png");
  stars->setDuration(Layout::kStarSeconds);
  stars->setBlendAdditive(true);
  stars->setAutoRemoveOnFinish(true);
  stars->setPosition(at);
  addChild(stars, Layout::kStarZ);
}

void SceneBelajarMobil::ButtonBanCallback(pw::Ref* /*sender*/) {
  if (!startCheck(kBan)) {
    return;
  }
  // Only the right tyre's copy completes the check, once it is gone.
  throwFromButton(
      kBan, "MobilBanKanan.png", Layout::kThrownZ, Layout::kBanKanan, Layout::kTyreJump,
      pw::Sequence::create(pw::RemoveSelf::create(), pw::CallFunc::create([this] { bBanFinish(); })));
  // This copy only removes itself. If it called bBanFinish too, the tyre check would count twice
  // and _completed would reach six with another check still open.
  throwFromButton(kBan, "MobilBanKiri.png", Layout::kThrownZ, Layout::kBanKiri, Layout::kTyreJump,
                  pw::RemoveSelf::create());
}

void SceneBelajarMobil::ButtonPerkakasCallback(pw::Ref* /*sender*/) {
  if (!startCheck(kPerkakas)) {
    return;
  }
  throwFromButton(kPerkakas, "MobilKotakPeralatan.png", Layout::kThrownZ, Layout::kKotakPeralatan,
                  Layout::kHighJump,
                  pw::Sequence::create(pw::CallFunc::create([this] { bPerkakasFinish(); }),
                                       pw::Hide::create(), pw::RemoveSelf::create()));
}

void SceneBelajarMobil::ButtonP3KCallback(pw::Ref* /*sender*/) {
  if (!startCheck(kP3K)) {
    return;
  }
  throwFromButton(kP3K, "MobilKotakP3K.png", Layout::kThrownZ, Layout::kKotakP3K, Layout::kHighJump,
                  pw::Sequence::create(pw::CallFunc::create([this] { bP3KFinish(); }), pw::Hide::create(),
                                       pw::RemoveSelf::create()));
}

// Swaps the hood pictures and plays the engine's movement; closeHood undoes the swap when the
// check completes.
void SceneBelajarMobil::ButtonMesinCallback(pw::Ref* /*sender*/) {
  if (!startCheck(kMesin)) {
    return;
  }
  if (_kap1 != nullptr) {
    _kap1->setVisible(false);
  }
  if (_kap2 != nullptr) {
    _kap2->setVisible(true);
  }
  auto finish = pw::CallFunc::create([this] { bMesinFinish(); });
  if (_mesin == nullptr) {
    runAction(pw::Sequence::create(pw::DelayTime::create(4 * Layout::kEngineStep), finish));
    return;
  }
  // The two moves cancel out, +200 and -200, and the turn is a full 360 degrees, so the engine is
  // back at its starting place when finish hides it.
  _mesin->setVisible(true);
  // Up out of the bay, one full turn, and back down: 2 s in all.
  _mesin->runAction(pw::Sequence::create(
      pw::MoveBy::create(Layout::kEngineStep, {0.0f, Layout::kEngineLift}),
      pw::DelayTime::create(Layout::kEnginePause), pw::RotateBy::create(Layout::kEngineStep, 360.0f),
      pw::DelayTime::create(Layout::kEnginePause),
      pw::MoveBy::create(Layout::kEngineStep, {0.0f, -Layout::kEngineLift}), finish));
}

void SceneBelajarMobil::bSabukFinish() { complete(kSabuk, &SceneBelajarMobil::showBelts); }

void SceneBelajarMobil::bTidurFinish() {
  // The tired head removes itself right after this; nothing may use it again.
  _penumpangKepala = nullptr;
  complete(kTidur, &SceneBelajarMobil::showRestedHeads);
}

void SceneBelajarMobil::bBanFinish() { complete(kBan, &SceneBelajarMobil::showTyres); }

void SceneBelajarMobil::bPerkakasFinish() { complete(kPerkakas, &SceneBelajarMobil::showToolBox); }

void SceneBelajarMobil::bP3KFinish() { complete(kP3K, &SceneBelajarMobil::showFirstAidBox); }

void SceneBelajarMobil::bMesinFinish() { complete(kMesin, &SceneBelajarMobil::closeHood); }

// Shows the passenger's belt as well, although only the driver's was thrown.
void SceneBelajarMobil::showBelts() {
  for (pw::Sprite* belt : {_sopirSabuk, _penumpangSabuk}) {
    if (belt != nullptr) {
      belt->setVisible(true);
    }
  }
}

// ButtonTidurCallback has already shown these heads, so this changes nothing on screen; it gives
// complete the result step it calls for each check.
void SceneBelajarMobil::showRestedHeads() {
  for (pw::Sprite* head : {_penumpangKepala2, _sopirKepala2}) {
    if (head != nullptr) {
      head->setVisible(true);
    }
  }
}

// The real tyres appear where the copies landed and then move apart by 30 units: the right one
// from x 312 to 282, the left one from 707 to 737 in table coordinates. The move is relative, so
// it must run only once.
void SceneBelajarMobil::showTyres() {
  const std::pair<pw::Sprite*, float> tyres[] = {{_banKanan, -Layout::kTyreSlide},
                                                 {_banKiri, Layout::kTyreSlide}};
  for (const auto& [tyre, dx] : tyres) {
    if (tyre != nullptr) {
      tyre->setVisible(true);
      tyre->runAction(pw::EaseBackOut::create(pw::MoveBy::create(Layout::kTyreSlideSeconds, {dx, 0.0f})));
    }
  }
}

void SceneBelajarMobil::showToolBox() {
  if (_kotakPeralatan != nullptr) {
    _kotakPeralatan->setVisible(true);
  }
}

void SceneBelajarMobil::showFirstAidBox() {
  if (_kotakP3K != nullptr) {
    _kotakP3K->setVisible(true);
  }
}

void SceneBelajarMobil::closeHood() {
  if (_kap1 != nullptr) {
    _kap1->setVisible(true);
  }
  for (pw::Sprite* gone : {_kap2, _mesin}) {
    if (gone != nullptr) {
      gone->setVisible(false);
    }
  }
}
