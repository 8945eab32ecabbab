/*
 * Runs one drag-and-drop sorting round: a help view, shuffled pictures falling in, each drop
 * judged against two boxes, and the number of wrong drops passed on as score and stars. The start
 * button clears the help and resetMain() queues the items above the screen. Then the touch
 * handlers carry one item at a time, and cekSelesai() brings the next one down or ends the round.
 * _freeze turns away buttons and touches, while _touchEnabled decides whether an item may be
 * picked up. Both ways out pass through afterClosing().
 */
#include "play/scene_bermain01.hpp"

#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/random.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/particle_system.hpp"
#include "engine/render/sprite.hpp"
#include "platform/tirvo_ads.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

// Being nested in the class, these tables can name its private members, so a row pairs a picture
// or button with the member it belongs to and init() needs no code per node.
struct SceneBermain01::Layout {
  using Picture = SceneBase::PictureEntry<SceneBermain01>;

  static constexpr Picture kBackground[] = {
      {"BackgroundBermain01.png", 512.0f, 384.0f, false, kCentre, &SceneBermain01::_background},
  };
  // Drawn over the dim layer, in this order.
  static constexpr Picture kPictures[] = {
      {"KotakAlat.png", 804.0f, 397.0f, false, kCentre, &SceneBermain01::_kotakAlat},
      {"KotakP3K.png", 220.0f, 397.0f, false, kCentre, &SceneBermain01::_kotakP3K},
      {"Alat1.png", 512.0f, 410.0f, false, kCentre, &SceneBermain01::_sampleAlat},
      {"Obat1.png", 512.0f, 624.0f, false, kCentre, &SceneBermain01::_sampleObat},
      {"HelpPanahKeAlat.png", 640.0f, 410.0f, false, kCentre, &SceneBermain01::_panahKeAlat},
      {"HelpPanahKeP3K.png", 379.0f, 600.0f, false, kCentre, &SceneBermain01::_panahKeP3K},
      {"HelpTeks2.png", 545.0f, 552.0f, false, kCentre, &SceneBermain01::_helpTeks},
  };
  // afterClosing() looks up the row whose code equals _destination. A new code needs a row here,
  // or the scene stays where it is with its input shut.
  struct Destination {
    int code;
    kavrolin::ScreenId screen;
    bool showsInterstitial;
    // The round's result goes to the result screen through GlobalVar.
    bool handsOverResult;
  };
  static constexpr Destination kDestinations[] = {
      {kToPilihBermain, kavrolin::ScreenId::PilihBermain, true, false},
      {kToResult, kavrolin::ScreenId::Result, false, true},
  };

  // The help arrows wait hidden for their turn in the help loop.
  static constexpr pw::Sprite* SceneBermain01::*kHiddenAtStart[] = {&SceneBermain01::_panahKeAlat,
                                                                    &SceneBermain01::_panahKeP3K};
  static constexpr pw::Color4B kDim{0, 0, 0, 150};
  using Button = SceneBase::ButtonEntry<SceneBermain01>;
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true,
       &SceneBermain01::ButtonKembaliCallback, &SceneBermain01::_buttonKembali},
      {"ButtonMulai1.png", "ButtonMulai2.png", 512.0f, 223.0f, false, &SceneBermain01::ButtonMulaiCallback,
       &SceneBermain01::_buttonMulai},
  };

  // The order is a rule: resetMain() treats indexes below kToolCount as tools, and kSpots is read
  // with the same index. Index 12, for example, is Obat3.png, a medicine, and rests at 130, 340
  // before rx is added.
  static constexpr const char* kPictureNames[kItemCount] = {
      "Alat1.png", "Alat2.png", "Alat3.png",  "Alat4.png", "Alat5.png", "Alat6.png",  "Alat7.png",
      "Alat8.png", "Alat9.png", "Alat10.png", "Obat1.png", "Obat2.png", "Obat3.png",  "Obat4.png",
      "Obat5.png", "Obat6.png", "Obat7.png",  "Obat8.png", "Obat9.png", "Obat10.png",
  };
  // Where each filed picture rests inside its box, by picture index.
  static constexpr pw::Vec2 kSpots[kItemCount] = {
      {717.0f, 485.0f}, {780.0f, 484.0f}, {717.0f, 380.0f}, {792.0f, 379.0f}, {830.0f, 467.0f},
      {694.0f, 295.0f}, {875.0f, 313.0f}, {748.0f, 295.0f}, {901.0f, 469.0f}, {817.0f, 325.0f},
      {129.0f, 517.0f}, {134.0f, 435.0f}, {130.0f, 340.0f}, {133.0f, 267.0f}, {224.0f, 508.0f},
      {222.0f, 421.0f}, {217.0f, 303.0f}, {292.0f, 490.0f}, {290.0f, 391.0f}, {307.0f, 292.0f},
  };

  // The middle column: tools at exactly 512, medicines a tenth to the right.
  static constexpr float kToolX = 512.0f;
  // Must remain a different float from kToolX once rx is added, because isWaiting() and
  // onTouchEnded() compare these values exactly.
  static constexpr float kObatX = 512.1f;
  static constexpr float kColumnY = 384.0f;
  // Item t waits 768 t above the first one, which starts one screen up.
  static constexpr float kFirstDropY = 1152.0f;
  // The first fall and each later one move the queue by this same step. Item t starts at 1152 +
  // 768 t and lands at 384 + 768 t, so item 0 reaches the middle while item 1 stops at 1152.
  static constexpr float kScreenStep = 768.0f;
  static constexpr float kDropSeconds = 1.0f;
  static constexpr float kNextDropSeconds = 0.5f;
  static constexpr float kSettleSeconds = 0.2f;
  static constexpr float kDraggedScale = 0.5f;
  static constexpr float kMarkSeconds = 0.5f;
  static constexpr float kMarkRise = 90.0f;
  static constexpr float kFinishSeconds = 1.0f;
  static constexpr int kItemZ = 0;
  static constexpr int kDraggedZ = 1;
  static constexpr int kMarkZ = 2;
  static constexpr int kParticleZ = 3;
  static constexpr float kParticleSeconds = 0.6f;
  static constexpr float kParticleSpeed = 150.5f;

  // Help loops: pulse 0.2 s up and down twice, arrows shown for 0.8 s.
  static constexpr float kPulseStep = 0.2f;
  static constexpr float kPulseScale = 1.2f;
  static constexpr float kArrowShown = 0.8f;
  static constexpr float kHelpGap = 1.0f;
  static constexpr float kTextSway = 10.0f;

  // The score is not clamped: more than twenty wrong drops go below zero.
  static constexpr int kFullScore = 200;
  static constexpr int kWrongCost = 10;
  struct StarBand {
    int mostWrong;
    int stars;
  };
  // Must ascend by mostWrong, because getStars() takes the first band that fits: 5 wrong drops
  // give 3 stars, 6 fall through to 2, 19 still give 1, and 20 match no band.
  static constexpr StarBand kStarBands[] = {{5, 3}, {10, 2}, {19, 1}};
};

pw::RefPtr<pw::Scene> SceneBermain01::scene() { return createScene<SceneBermain01>(); }

// The dim layer goes in between the two picture tables, so it darkens the background but not the
// boxes and help pictures. Touches stay off until resetMain() has dropped the items, and -1 stands
// for both an empty slot in _order and no selected item.
bool SceneBermain01::init() {
  if (!beginBuild("SceneBermain01")) {
    return false;
  }
  initSrc();
  preload();

  addPictures(Layout::kBackground);
  pw::RefPtr<pw::LayerColor> dim = pw::LayerColor::create(Layout::kDim);
  if (dim) {
    dim->setPosition(0.0f, 0.0f);
    addChild(dim, 0);
  }
  _dim = dim.get();
  addPictures(Layout::kPictures);
  for (pw::Sprite* SceneBermain01::*slot : Layout::kHiddenAtStart) {
    if (pw::Sprite* arrow = this->*slot) {
      arrow->setVisible(false);
    }
  }

  addButtons(Layout::kButtons);
  setBackButton(_buttonKembali, &SceneBermain01::ButtonKembaliCallback);

  startHelpAnimations();
  finishBuild();
  _touchEnabled = false;
  _dragging = false;
  _wrongCount = 0;
  _selectedTag = -1;
  _order.fill(-1);
  playOpening();
  return true;
}

void SceneBermain01::initSrc() {
  for (size_t i = 0; i < _spots.size(); ++i) {
    _spots[i] = Layout::kSpots[i];
    _pictureNames[i] = Layout::kPictureNames[i];
  }
}

void SceneBermain01::preload() {}

void SceneBermain01::unload() {}

// Takes a picture index, not a tag, and does not check its range; onTouchEnded() translates the
// tag through _order first.
pw::Vec2 SceneBermain01::getSpotPosition(int index) const {
  const pw::Vec2& spot = _spots[static_cast<size_t>(index)];
  return {rx + spot.x, spot.y};
}

void SceneBermain01::startHelpAnimations() {
  using pw::DelayTime;
  using pw::RepeatForever;
  using pw::Sequence;
  // Up and down twice, one fifth of a second each way.
  auto makePulse = [] {
    auto up = [] { return pw::ScaleTo::create(Layout::kPulseStep, Layout::kPulseScale); };
    auto down = [] { return pw::ScaleTo::create(Layout::kPulseStep, 1.0f); };
    return Sequence::create(up(), down(), up(), down());
  };
  if (_panahKeP3K != nullptr) {
    _panahKeP3K->runAction(
        RepeatForever::create(Sequence::create(pw::Show::create(), DelayTime::create(Layout::kArrowShown),
                                               pw::Hide::create(), DelayTime::create(Layout::kHelpGap))));
  }
  if (_panahKeAlat != nullptr) {
    _panahKeAlat->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(Layout::kHelpGap), pw::Show::create(),
                                               DelayTime::create(Layout::kArrowShown), pw::Hide::create())));
  }
  if (_sampleObat != nullptr) {
    _sampleObat->runAction(
        RepeatForever::create(Sequence::create(makePulse(), DelayTime::create(Layout::kHelpGap))));
  }
  if (_sampleAlat != nullptr) {
    _sampleAlat->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(Layout::kHelpGap), makePulse())));
  }
  if (_helpTeks != nullptr) {
    _helpTeks->runAction(
        RepeatForever::create(Sequence::create(pw::MoveBy::create(0.5f, {Layout::kTextSway, 0.0f}),
                                               pw::MoveBy::create(1.0f, {-2.0f * Layout::kTextSway, 0.0f}),
                                               pw::MoveBy::create(0.5f, {Layout::kTextSway, 0.0f}))));
  }
}

// _freeze is released only by afterOpening(), which then plays the instruction voice with the
// buttons already working.
void SceneBermain01::playOpening() {
  _freeze = true;
  TirvoAudio::playBackgroundMusic("sfx/gameplay", true);
  TirvoAudio::playVoice("sfx/title_bermain_memisahkan");
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

void SceneBermain01::afterOpening() {
  _freeze = false;
  TirvoAudio::playVoice("sfx/title_bermain_memisahkan_ins");
}

void SceneBermain01::playClosing() {}

void SceneBermain01::ButtonKembaliCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  sTouch();
  // Must be set before afterClosing(), which reads it. In the last second after finishRound() this
  // replaces kToResult, so the round then ends without handing over a result.
  _destination = kToPilihBermain;
  afterClosing();
}

void SceneBermain01::ButtonMulaiCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  sTouch();
  mulai();
}

// The help nodes leave the tree, so their raw pointers are cleared with them; nothing may reach a
// node the tree has let go of. The start button stays in the tree and is only hidden.
void SceneBermain01::mulai() {
  pw::Node* help[] = {_dim, _helpTeks, _panahKeAlat, _panahKeP3K, _sampleAlat, _sampleObat};
  for (pw::Node* node : help) {
    if (node != nullptr) {
      node->removeFromParentAndCleanup(true);
    }
  }
  _dim = nullptr;
  _helpTeks = nullptr;
  _panahKeAlat = nullptr;
  _panahKeP3K = nullptr;
  _sampleAlat = nullptr;
  _sampleObat = nullptr;
  if (_buttonMulai != nullptr) {
    _buttonMulai->setVisible(false);
  }
  resetMain();
}

// Deals the round. A tag is a place in the queue and _order maps it to a picture index: touch
// handling works by tag, while names, spots and kinds go by index.
void SceneBermain01::resetMain() {
  _touchEnabled = false;
  // The shuffle looks for slots that hold -1; on a table still full from an earlier deal its inner
  // loop would never end.
  _order.fill(-1);
  // Each index draws slots until it hits a free one. If index 0 took slot 7 and index 1 also draws
  // 7, it draws again, so no picture is lost or doubled.
  for (int index = 0; index < kItemCount; ++index) {
    int slot = 0;
    do {
      slot = static_cast<int>(pw::randomEngine()() % kItemCount);
    } while (_order[static_cast<size_t>(slot)] != -1);
    _order[static_cast<size_t>(slot)] = index;
  }
  TirvoAudio::playEffect("sfx/drop", false);
  // NOTE: a picture that cannot be loaded (logged once by the engine) has no
  // item; the items after it wait one step lower, so that each correct drop
  // still brings the next existing item down to the centre.
  int queued = 0;
  for (int tag = 0; tag < kItemCount; ++tag) {
    const int index = _order[static_cast<size_t>(tag)];
    pw::RefPtr<pw::Sprite> item = TirvoRes::createSprite(_pictureNames[static_cast<size_t>(index)]);
    if (!item) {
      continue;
    }
    item->setTag(tag);
    item->setPosition(rx + Layout::kToolX,
                      Layout::kFirstDropY + Layout::kScreenStep * static_cast<float>(queued));
    ++queued;
    if (index >= kToolCount) {
      item->setPositionX(rx + Layout::kObatX);
    }
    addChild(item, Layout::kItemZ);
    item->runAction(
        pw::EaseBounceOut::create(pw::MoveBy::create(Layout::kDropSeconds, {0.0f, -Layout::kScreenStep})));
  }
  runAfter(Layout::kDropSeconds, [this] { bTouchFinish(); });
}

// Exact comparison works because the falls have no x part and returnToColumn() restores the stored
// position. Items queued above the screen count as waiting too, so the round cannot end while one
// is left.
bool SceneBermain01::isWaiting(const pw::Node* item) const {
  const float x = item->getPositionX();
  return x == rx + Layout::kToolX || x == rx + Layout::kObatX;
}

// Offers the keys what a finger could take: the conditions mirror onTouchBegan(), with a height
// test in place of the hit test.
void SceneBermain01::collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) {
  SceneBase::collectFocusTargets(out);
  if (_freeze || !_touchEnabled) {
    return;
  }
  const float top = pw::Director::getInstance()->getVisibleSize().height;
  for (int tag = 0; tag < kItemCount; ++tag) {
    pw::Node* item = getChildByTag(tag);
    // Items still above the screen wait their turn; so does one bouncing into the column.
    if (item == nullptr || !isWaiting(item) || item->getNumberOfRunningActions() != 0 ||
        item->getPositionY() > top) {
      continue;
    }
    out.push_back({item, [this, item] { beginKeyCarry(item); }});
  }
}

void SceneBermain01::collectDropTargets(std::vector<pw::Node*>& out) {
  for (pw::Node* box : {static_cast<pw::Node*>(_kotakAlat), static_cast<pw::Node*>(_kotakP3K)}) {
    if (box != nullptr) {
      out.push_back(box);
    }
  }
}

bool SceneBermain01::isAnyWaiting() const {
  for (int tag = 0; tag < kItemCount; ++tag) {
    const pw::Node* item = getChildByTag(tag);
    if (item != nullptr && isWaiting(item)) {
      return true;
    }
  }
  return false;
}

bool SceneBermain01::onTouchBegan(pw::Touch* touch, pw::Event* /*event*/) {
  if (_freeze) {
    return false;
  }
  if (!_touchEnabled || _dragging) {
    return true;
  }
  const pw::Vec2 point = convertTouchToNodeSpace(touch);
  for (int tag = 0; tag < kItemCount; ++tag) {
    pw::Node* item = getChildByTag(tag);
    // NOTE: an item still bouncing into the column is not taken: its fall
    // would carry on under the finger and drag it away from the touch.
    if (item == nullptr || !isWaiting(item) || item->getNumberOfRunningActions() != 0 ||
        !item->boundingBoxContains(point)) {
      continue;
    }
    sTouch();
    _selectedTag = tag;
    // Stays off until the item is filed or back in the column, so no second item can be taken in
    // between.
    _touchEnabled = false;
    _dragging = true;
    _dragTouch.take(touch);
    // Read before the item moves: it is the way back and, through its x, the record of the item's
    // kind that onTouchEnded() judges by.
    _startPosition = item->getPosition();
    reorderChild(item, Layout::kDraggedZ);
    item->setScale(Layout::kDraggedScale);
    // Keeps the item from jumping to the finger. Touched at 530, 400 while standing at 512, 384,
    // it gets the offset 18, 16; a move to 600, 300 then puts it at 582, 284.
    _dragOffset = point - item->getPosition();
    break;
  }
  return true;
}

void SceneBermain01::onTouchMoved(pw::Touch* touch, pw::Event* /*event*/) {
  if (!_dragging || !_dragTouch.owns(touch)) {
    return;
  }
  if (pw::Node* item = getChildByTag(_selectedTag)) {
    item->setPosition(convertTouchToNodeSpace(touch) - _dragOffset);
  }
}

// Judges by the item's position, not the fingertip, which can lie off by _dragOffset. A drop
// outside both boxes costs nothing.
void SceneBermain01::onTouchEnded(pw::Touch* touch, pw::Event* /*event*/) {
  pw::Node* item = releaseDraggedItem(touch);
  if (item == nullptr) {
    return;
  }
  const pw::Vec2 drop = convertTouchToNodeSpace(touch) - _dragOffset;
  item->setPosition(drop);
  const bool isTool = _startPosition.x == rx + Layout::kToolX;
  const bool inAlat = _kotakAlat != nullptr && _kotakAlat->boundingBoxContains(drop);
  const bool inP3K = !inAlat && _kotakP3K != nullptr && _kotakP3K->boundingBoxContains(drop);

  if (!inAlat && !inP3K) {
    returnToColumn(item);
    return;
  }
  // One of the boxes was hit, so inAlat being false means the first-aid box. A medicine there
  // gives false == false and is right; a tool there gives false == true and is wrong.
  const bool correct = inAlat == isTool;
  if (correct) {
    const int index = _order[static_cast<size_t>(_selectedTag)];
    // The item must stand at its spot before cekSelesai() looks for waiting items. It keeps the
    // dragged scale of 0.5, as only returnToColumn() enlarges it again.
    item->runAction(pw::Sequence::create(pw::MoveTo::create(Layout::kSettleSeconds, getSpotPosition(index)),
                                         pw::CallFunc::create([this, index] { generateParticle(index); }),
                                         pw::CallFunc::create([this] { cekSelesai(); })));
    showMark("Benar.png", drop, true);
  } else {
    ++_wrongCount;
    returnToColumn(item);
    showMark("Salah.png", drop, false);
  }
}

void SceneBermain01::onTouchCancelled(pw::Touch* touch, pw::Event* /*event*/) {
  if (pw::Node* item = releaseDraggedItem(touch)) {
    returnToColumn(item);
  }
}

// Common end of a drag, for lifted and cancelled touches alike. If the item is gone, no action is
// left to call bTouchFinish(), so touches are switched on here.
pw::Node* SceneBermain01::releaseDraggedItem(const pw::Touch* touch) {
  if (!_dragging || !_dragTouch.release(touch)) {
    return nullptr;
  }
  _dragging = false;
  pw::Node* item = getChildByTag(_selectedTag);
  if (item == nullptr) {
    _touchEnabled = true;
  }
  return item;
}

void SceneBermain01::returnToColumn(pw::Node* item) {
  // Back to the column at full size; the final Place pins the exact x that
  // marks the item's kind, whatever the rounding of the move on the way.
  item->runAction(pw::Sequence::create(
      pw::Spawn::create(pw::MoveTo::create(Layout::kSettleSeconds, _startPosition),
                        pw::ScaleTo::create(Layout::kSettleSeconds, 1.0f)),
      pw::Place::create(_startPosition), pw::CallFunc::create([this] { bTouchFinish(); })));
}

// The sound is part of the mark's own action, so without the picture there is no sound either.
void SceneBermain01::showMark(const char* picture, const pw::Vec2& at, bool correct) {
  pw::RefPtr<pw::Sprite> mark = TirvoRes::createSprite(picture);
  if (!mark) {
    return;
  }
  mark->setPosition(at);
  mark->setScale(0.0f);
  addChild(mark, Layout::kMarkZ);
  mark->runAction(pw::Sequence::create(
      pw::CallFunc::create([this, correct] { correct ? sBenar() : sSalah(); }),
      pw::Spawn::create(pw::ScaleTo::create(Layout::kMarkSeconds, 1.0f),
                        pw::MoveBy::create(Layout::kMarkSeconds, {0.0f, Layout::kMarkRise})),
      pw::RemoveSelf::create()));
}

void SceneBermain01::generateParticle(int index) {
  pw::RefPtr<pw::ParticleFlower> flower = pw::ParticleFlower::create();
  if (!flower) {
    return;
  }
  flower->setDuration(Layout::kParticleSeconds);
  flower->setSpeed(Layout::kParticleSpeed);
  // An emptied burst takes itself away rather than staying in the tree for the round.
  flower->setAutoRemoveOnFinish(true);
  flower->setPosition(getSpotPosition(index));
  addChild(flower, Layout::kParticleZ);
}

void SceneBermain01::bTouchFinish() { _touchEnabled = true; }

// Items are filed in tag order, so those still waiting have tags above _selectedTag. Each moves
// down one step: the next from 1152 to 384, the one behind it from 1920 to 1152.
void SceneBermain01::cekSelesai() {
  for (int tag = _selectedTag + 1; tag < kItemCount; ++tag) {
    pw::Node* item = getChildByTag(tag);
    if (item != nullptr && isWaiting(item)) {
      item->runAction(pw::EaseBounceOut::create(
          pw::MoveBy::create(Layout::kNextDropSeconds, {0.0f, -Layout::kScreenStep})));
    }
  }
  // Touches open at once, although the next item falls for another half second; its running action
  // keeps it from being taken until it lands.
  if (isAnyWaiting()) {
    _touchEnabled = true;
    return;
  }
  finishRound();
}

void SceneBermain01::finishRound() {
  _destination = kToResult;
  runAfter(Layout::kFinishSeconds, [this] { afterClosing(); });
}

// Input is shut before the destination is looked up, and the result is written to GlobalVar before
// replaceWith(), so the values are in place when the next screen opens.
void SceneBermain01::afterClosing() {
  stopAllActions();
  TirvoAudio::stopAllEffects();
  TirvoAudio::stopBackgroundMusic();
  unload();
  // Once leaving, no press or touch is taken any more.
  _freeze = true;
  _dragging = false;
  _dragTouch.clear();
  _touchEnabled = false;
  for (const auto& destination : Layout::kDestinations) {
    if (destination.code != _destination) {
      continue;
    }
    if (destination.showsInterstitial) {
      TirvoAds::showInterstitial(true);
    }
    if (destination.handsOverResult) {
      GlobalVar::resultsGame = kModule;
      GlobalVar::resultsScore = getScore(_wrongCount);
      GlobalVar::resultsStar = getStars(_wrongCount);
    }
    replaceWith(destination.screen);
    return;
  }
}

// 3 wrong drops give 170, 20 give 0 and 25 give -50.
int SceneBermain01::getScore(int wrongDrops) { return Layout::kFullScore - Layout::kWrongCost * wrongDrops; }

int SceneBermain01::getStars(int wrongDrops) {
  for (const auto& band : Layout::kStarBands) {
    if (wrongDrops <= band.mostWrong) {
      return band.stars;
    }
  }
  return 0;
}

void SceneBermain01::sTouch() { TirvoAudio::playEffect("sfx/touch", false); }

// The voice name ends in a number drawn from 1 to 4, so right drops do not all sound alike.
void SceneBermain01::sBenar() {
  TirvoAudio::playEffect("sfx/benar", false);
  TirvoAudio::playVoice("sfx/true" + std::to_string(pw::randomInt(1, 4)));
}

void SceneBermain01::sSalah() { TirvoAudio::playVoice("sfx/salah"); }
