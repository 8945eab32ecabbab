/*
 * Runs a memory game against the clock: pairs of cards are dealt, shown briefly, closed and then
 * turned up two at a time until time runs out. The start button leads to the board-size panel,
 * whose choice starts the round in resetPermainan(); resetSoal() deals each board, also the next
 * one after a win, while the clock runs on. onTouchBegan() turns cards and cekKartu() judges the
 * pair; a card counts as open when its face child is visible. _touchEnabled closes input during
 * flips and previews, and _running marks the timed round.
 */
#include "play/scene_bermain02.hpp"

#include <algorithm>

#include "engine/core/actions.hpp"
#include "engine/core/random.hpp"
#include "engine/core/touch.hpp"
#include "engine/render/label.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "play/star_rule.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_res.hpp"

struct SceneBermain02::Layout {
  using Picture = SceneBase::PictureEntry<SceneBermain02>;

  static constexpr Picture kBackground[] = {
      {"Background.png", 512.0f, 384.0f, false, kCentre, &SceneBermain02::_background},
  };
  // Drawn over the dim layer, in this order. The three panels wait above the screen.
  static constexpr Picture kPictures[] = {
      {"Kartu00Tutup.png", 387.0f, 550.0f, false, kCentre, &SceneBermain02::_sampleBackTop},
      {"Kartu03.png", 637.0f, 550.0f, false, kCentre, &SceneBermain02::_sampleFaceTop},
      {"Kartu00Tutup.png", 387.0f, 278.0f, false, kCentre, &SceneBermain02::_sampleBackBottom},
      {"Kartu03.png", 637.0f, 278.0f, false, kCentre, &SceneBermain02::_sampleFaceBottom},
      {"HelpPanahAtas.png", 512.0f, 535.0f, false, kCentre, &SceneBermain02::_panahAtas},
      {"HelpPanahBawah.png", 512.0f, 383.0f, false, kCentre, &SceneBermain02::_panahBawah},
      {"HelpTeks.png", 512.0f, 461.0f, false, kCentre, &SceneBermain02::_helpTeks},
      {"PanelTimer.png", 347.0f, 832.0f, false, kCentre, &SceneBermain02::_panelTimer},
      {"PanelSkor.png", 678.0f, 832.0f, false, kCentre, &SceneBermain02::_panelSkor},
      {"PanelSetting.png", 512.0f, 1152.0f, false, kCentre, &SceneBermain02::_panelSetting},
  };
  static constexpr pw::Color4B kDim{0, 0, 0, 150};
  // Inside the board-size panel, in the panel's own coordinates.
  static constexpr pw::Vec2 kTitleInPanel{323.0f, 360.0f};

  using Button = SceneBase::ButtonEntry<SceneBermain02>;
  // Menu order. The board-size buttons wait one screen above where they rest.
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true,
       &SceneBermain02::ButtonKembaliCallback, &SceneBermain02::_buttonKembali},
      {"ButtonMulai1.png", "ButtonMulai2.png", 512.0f, 240.0f, false, &SceneBermain02::ButtonMulaiCallback,
       &SceneBermain02::_buttonMulai},
      {"Button2x21.png", "Button2x22.png", 350.0f, 1222.0f, false, &SceneBermain02::Button2x2Callback,
       &SceneBermain02::_button2x2},
      {"Button3x21.png", "Button3x22.png", 685.0f, 1222.0f, false, &SceneBermain02::Button3x2Callback,
       &SceneBermain02::_button3x2},
      {"Button4x31.png", "Button4x32.png", 512.0f, 1128.0f, false, &SceneBermain02::Button4x3Callback,
       &SceneBermain02::_button4x3},
      {"Button6x31.png", "Button6x32.png", 350.0f, 1038.0f, false, &SceneBermain02::Button6x3Callback,
       &SceneBermain02::_button6x3},
      {"Button7x41.png", "Button7x42.png", 685.0f, 1038.0f, false, &SceneBermain02::Button7x4Callback,
       &SceneBermain02::_button7x4},
  };

  // The position is in the panel's own coordinates, so the label travels along when the panel
  // drops into view.
  struct Text {
    pw::Sprite* SceneBermain02::*panel;
    const char* text;
    pw::Vec2 inPanel;
    pw::Label* SceneBermain02::*slot;
  };
  static constexpr Text kLabels[] = {
      {&SceneBermain02::_panelTimer, "00:00", {130.0f, 35.0f}, &SceneBermain02::_labelTimer},
      {&SceneBermain02::_panelSkor, "0000", {70.0f, 35.0f}, &SceneBermain02::_labelSkor},
  };
  static constexpr const char* kFont = "fonts/Dimbo.ttf";
  static constexpr float kFontSize = 35.0f;
  static constexpr int kScoreDigits = 4;

  static constexpr const char* kBack = "Kartu00Tutup.png";
  static constexpr const char* kPictureNames[kPictureCount] = {
      "Kartu01.png", "Kartu02.png", "Kartu03.png", "Kartu04.png", "Kartu05.png", "Kartu06.png", "Kartu07.png",
      "Kartu08.png", "Kartu09.png", "Kartu10.png", "Kartu11.png", "Kartu12.png", "Kartu13.png", "Kartu14.png",
  };
  // A face sits in the middle of its back.
  static constexpr pw::Vec2 kFaceInBack{102.5f, 129.5f};

  // Design places before rx and the lift; cards are numbered row by row from the top row.
  struct Board {
    int cards;
    int columns;
    float xs[7];
    float ys[4];
    float scale;
  };
  // Row mode - 1 belongs to _mode. The card count must be even, since randomPosisi() deals pairs,
  // and half of it must not exceed the number of pictures: the 7 by 4 board has 28 cards and uses
  // all 14.
  static constexpr Board kBoards[kBoardModes] = {
      {4, 2, {387.0f, 637.0f}, {520.0f, 248.0f}, 1.0f},
      {6, 3, {272.0f, 512.0f, 752.0f}, {520.0f, 248.0f}, 0.85f},
      {12, 4, {212.0f, 412.0f, 612.0f, 812.0f}, {568.0f, 384.0f, 200.0f}, 0.65f},
      {24, 6, {137.0f, 287.0f, 437.0f, 587.0f, 737.0f, 887.0f}, {586.0f, 450.0f, 318.0f, 184.0f}, 0.45f},
      {28,
       7,
       {152.0f, 272.0f, 392.0f, 512.0f, 632.0f, 752.0f, 872.0f},
       {586.0f, 450.0f, 318.0f, 184.0f},
       0.45f},
  };
  // Added to each y in getCardPlace(). On the four-card board 520 and 248 become 550 and 278, the
  // heights of the sample cards in the help.
  static constexpr float kLift = 30.0f;

  // The board-size panel and its buttons drop one screen; the two top panels drop into view.
  static constexpr float kChoiceSeconds = 0.5f;
  static constexpr float kChoiceDrop = 768.0f;
  static constexpr float kHudSeconds = 0.4f;
  static constexpr float kHudDrop = 100.0f;

  static constexpr float kFlipHalf = 0.2f;
  static constexpr float kPreviewSpread = 1.0f;
  static constexpr float kPreviewShown = 2.0f;
  // Has to outlast the slowest card. On the 28-card board the last one starts after 27/28 s, about
  // 0.96 s, then needs four half flips of 0.2 s and 2.0 s shown, so it is closed again at about
  // 3.76 s.
  static constexpr float kPreviewSeconds = 4.0f;
  // The time the first card takes for its whole preview, 4 x 0.2 s + 2.0 s. The clock is therefore
  // scheduled before touches open at 4 s.
  static constexpr float kClockDelay = 2.8f;
  static constexpr float kSecondCardWait = 0.3f;
  static constexpr float kNextBoardSeconds = 1.0f;
  static constexpr float kBackSeconds = 0.3f;
  static constexpr float kTimeUpSeconds = 1.0f;
  static constexpr int kLastSeconds = 10;

  static constexpr int kMarkZ = 2;
  static constexpr float kMarkFade = 0.1f;
  static constexpr float kMarkStep = 0.2f;
  static constexpr float kMarkGrow = 1.3f;
  static constexpr float kMarkShrink = 0.73f;
  static constexpr float kPointsJump = 0.4f;
  static constexpr float kPointsHeight = 20.0f;

  static constexpr int kMatchPoints = 10;
  static constexpr int kMissPoints = 2;

  // Help loops: the text sways, the two arrows blink in turn.
  static constexpr float kSway = 10.0f;
  static constexpr float kArrowShown = 0.3f;
  static constexpr float kArrowGap = 0.5f;
};

namespace {

using pw::CallFunc;
using pw::DelayTime;
using pw::ScaleTo;
using pw::Sequence;

}  // namespace

pw::RefPtr<pw::Scene> SceneBermain02::scene() { return createScene<SceneBermain02>(); }

bool SceneBermain02::init() {
  if (!beginBuild("SceneBermain02")) {
    return false;
  }
  initSrc();

  addPictures(Layout::kBackground);
  pw::RefPtr<pw::LayerColor> dim = pw::LayerColor::create(Layout::kDim);
  if (dim) {
    dim->setPosition(0.0f, 0.0f);
    addChild(dim, 0);
  }
  _dim = dim.get();
  addPictures(Layout::kPictures);
  if (_panelSetting != nullptr) {
    pw::RefPtr<pw::Sprite> title = TirvoRes::createSprite("TeksPilihKesulitan.png");
    if (title) {
      title->setPosition(Layout::kTitleInPanel);
      _panelSetting->addChild(title, 0);
    }
    _teksPilihKesulitan = title.get();
  }
  for (const auto& text : Layout::kLabels) {
    pw::Sprite* panel = this->*text.panel;
    pw::RefPtr<pw::Label> label = pw::Label::createWithTTF(text.text, Layout::kFont, Layout::kFontSize);
    if (label && panel != nullptr) {
      label->setTextColor(pw::Color4B::BLACK);
      label->setPosition(text.inPanel);
      panel->addChild(label, 0);
    }
    // Without a panel the label has no parent and ends with the local pointer, so the slot must
    // become null instead of keeping its address.
    this->*text.slot = panel != nullptr ? label.get() : nullptr;
  }

  addButtons(Layout::kButtons);
  setBackButton(_buttonKembali, &SceneBermain02::ButtonKembaliCallback);

  finishBuild();
  // With _n at 0 getCard() finds nothing, so no card can be reached before the first board is
  // dealt.
  _mode = 0;
  _n = 0;
  _first = -1;
  _second = -1;
  _score = 0;
  _seconds = 0;
  _running = false;
  _openCount = 0;
  _touchEnabled = false;
  _boardChosen = false;
  _leaving = false;
  _closed = false;
  _cardPictures.fill(-1);
  _order.fill(-1);
  playOpening();
  return true;
}

void SceneBermain02::initSrc() {
  for (size_t i = 0; i < _pictureNames.size(); ++i) {
    _pictureNames[i] = Layout::kPictureNames[i];
  }
}

const char* SceneBermain02::getPictureName(int index) {
  return index >= 0 && index < kPictureCount ? Layout::kPictureNames[index] : "";
}

void SceneBermain02::playOpening() {
  TirvoAudio::playBackgroundMusic("sfx/gameplay", true);
  TirvoAudio::playVoice("sfx/title_bermain_tebak_gambar");
  // Hidden up front because the lower arrow's loop begins with a wait; otherwise it would show
  // during that first half second.
  for (pw::Sprite* arrow : {_panahAtas, _panahBawah}) {
    if (arrow != nullptr) {
      arrow->setVisible(false);
    }
  }
  startHelpAnimations();
  _freeze = true;
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

// Both arrow loops last 0.8 s: the upper arrow shows from 0 to 0.3 s, the lower from 0.5 to 0.8 s,
// so they are not seen together. The text ends each loop where it began.
void SceneBermain02::startHelpAnimations() {
  using pw::RepeatForever;
  if (_helpTeks != nullptr) {
    _helpTeks->runAction(
        RepeatForever::create(Sequence::create(pw::MoveBy::create(0.5f, {Layout::kSway, 0.0f}),
                                               pw::MoveBy::create(1.0f, {-2.0f * Layout::kSway, 0.0f}),
                                               pw::MoveBy::create(0.5f, {Layout::kSway, 0.0f}))));
  }
  if (_panahAtas != nullptr) {
    _panahAtas->runAction(
        RepeatForever::create(Sequence::create(pw::Show::create(), DelayTime::create(Layout::kArrowShown),
                                               pw::Hide::create(), DelayTime::create(Layout::kArrowGap))));
  }
  if (_panahBawah != nullptr) {
    _panahBawah->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(Layout::kArrowGap), pw::Show::create(),
                                               DelayTime::create(Layout::kArrowShown), pw::Hide::create())));
  }
}

void SceneBermain02::afterOpening() { _freeze = false; }

void SceneBermain02::playClosing() {}

// _leaving lets one press through; a second would queue another exit. The 0.3 s wait gives the
// touch sound time before afterClosing() stops all effects.
void SceneBermain02::ButtonKembaliCallback(pw::Ref* /*sender*/) {
  if (_freeze || _leaving) {
    return;
  }
  _leaving = true;
  sTouch();
  // The destination stays: once the time is up, back leads to the result.
  runAfter(Layout::kBackSeconds, [this] { afterClosing(); });
}

void SceneBermain02::ButtonMulaiCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  sTouch();
  mulai();
}

void SceneBermain02::Button2x2Callback(pw::Ref* /*sender*/) { chooseBoard(1); }

void SceneBermain02::Button3x2Callback(pw::Ref* /*sender*/) { chooseBoard(2); }

void SceneBermain02::Button4x3Callback(pw::Ref* /*sender*/) { chooseBoard(3); }

void SceneBermain02::Button6x3Callback(pw::Ref* /*sender*/) { chooseBoard(4); }

void SceneBermain02::Button7x4Callback(pw::Ref* /*sender*/) { chooseBoard(5); }

// The first press decides. The buttons are still on their way out afterwards, and without
// _boardChosen another press would move them again and start the round twice.
void SceneBermain02::chooseBoard(int mode) {
  if (_freeze || _boardChosen) {
    return;
  }
  _boardChosen = true;
  sTouch();
  _mode = mode;
  animasiOutPilihan();
}

void SceneBermain02::mulai() {
  for (pw::Sprite** help : {&_helpTeks, &_panahAtas, &_panahBawah, &_sampleBackTop, &_sampleFaceTop,
                            &_sampleBackBottom, &_sampleFaceBottom}) {
    removeForGood(*help);
  }
  removeForGood(_dim);
  if (_buttonMulai != nullptr) {
    _buttonMulai->setVisible(false);
  }
  animasiInPilihan();
}

// The moves are relative, so the same one suits each node whatever its height: the panel goes from
// 1152 to 384, the button rows from 1222, 1128 and 1038 to 454, 360 and 270.
void SceneBermain02::animasiInPilihan() {
  pw::Node* choice[] = {_panelSetting, _button2x2, _button3x2, _button4x3, _button6x3, _button7x4};
  for (pw::Node* node : choice) {
    if (node != nullptr) {
      node->runAction(
          pw::EaseBackOut::create(pw::MoveBy::create(Layout::kChoiceSeconds, {0.0f, -Layout::kChoiceDrop})));
    }
  }
}

// The last button's sequence carries the call to resetPermainan(), so the board is dealt when the
// choice has left the screen. If that button is missing, a timer of the same 0.5 s makes the call
// and the round still starts.
void SceneBermain02::animasiOutPilihan() {
  auto away = [] {
    return pw::EaseBackIn::create(pw::MoveBy::create(Layout::kChoiceSeconds, {0.0f, Layout::kChoiceDrop}));
  };
  pw::Node* choice[] = {_panelSetting, _button2x2, _button3x2, _button4x3, _button6x3};
  for (pw::Node* node : choice) {
    if (node != nullptr) {
      node->runAction(away());
    }
  }
  if (_button7x4 != nullptr) {
    _button7x4->runAction(Sequence::create(away(), CallFunc::create([this] { resetPermainan(); })));
  } else {
    runAfter(Layout::kChoiceSeconds, [this] { resetPermainan(); });
  }
  // The score and timer panels come down meanwhile, from 832 to 732, and at 0.4 s they are in
  // place before the board is dealt.
  for (pw::Node* panel : {static_cast<pw::Node*>(_panelSkor), static_cast<pw::Node*>(_panelTimer)}) {
    if (panel != nullptr) {
      panel->runAction(
          pw::EaseBackOut::create(pw::MoveBy::create(Layout::kHudSeconds, {0.0f, -Layout::kHudDrop})));
    }
  }
}

// Runs once a round. Later boards call resetSoal() directly, which leaves the score and the clock
// alone.
void SceneBermain02::resetPermainan() {
  _seconds = kRoundSeconds;
  _score = 0;
  _running = true;
  resetSoal();
  runAfter(Layout::kClockDelay, [this] { timeStart(); });
}

void SceneBermain02::timeStart() { schedule(&SceneBermain02::cekWaktu, 1.0f); }

pw::Vec2 SceneBermain02::getCardPlace(int i) const {
  const pw::Vec2& place = _places[static_cast<size_t>(i)];
  return {rx + place.x, place.y + Layout::kLift};
}

// Card i is the child with tag i. The range check keeps the -1 of an unset _first or _second, and
// tags beyond the board, away from the lookup.
pw::Sprite* SceneBermain02::getCard(int i) const {
  return i >= 0 && i < _n ? getChildByTag<pw::Sprite>(i) : nullptr;
}

bool SceneBermain02::isFaceUp(int i) const {
  const pw::Sprite* card = getCard(i);
  const pw::Node* face = card != nullptr ? card->getChildByTag(kFaceTag) : nullptr;
  return face != nullptr && face->isVisible();
}

// Replaces the whole board with a new deal of the chosen size. The order is fixed: the pictures
// are drawn first, then spread over the cards, and the sprites are built from that result.
void SceneBermain02::resetSoal() {
  const Layout::Board& board = Layout::kBoards[std::clamp(_mode, 1, kBoardModes) - 1];
  _n = board.cards;
  _cardScale = board.scale;
  for (int i = 0; i < _n; ++i) {
    // Column is i % columns and row is i / columns: on the 12-card board card 5 falls in column 1,
    // row 1, at 412, 384.
    _places[static_cast<size_t>(i)] = {board.xs[i % board.columns], board.ys[i / board.columns]};
  }
  randomGambar();
  randomPosisi();

  _openCount = 0;
  // The old cards must go before new ones take their tags, or getCard() could return an old one.
  // All kMaxCards tags are cleared whatever the old board's size, and the inner loop also empties
  // a tag held by several children.
  for (int tag = 0; tag < kMaxCards; ++tag) {
    while (pw::Node* old = getChildByTag(tag)) {
      old->removeFromParentAndCleanup(true);
    }
  }
  const float s = _cardScale;
  for (int i = 0; i < _n; ++i) {
    pw::RefPtr<pw::Sprite> back = TirvoRes::createSprite(Layout::kBack);
    if (!back) {
      continue;
    }
    pw::RefPtr<pw::Sprite> face =
        TirvoRes::createSprite(_pictureNames[static_cast<size_t>(_cardPictures[static_cast<size_t>(i)])]);
    back->setTag(i);
    back->setPosition(getCardPlace(i));
    back->setScale(s);
    // As a child of the back, the face follows its position and scale. Turning a card is then only
    // a change of visibility at the moment the back is squeezed to zero width.
    if (face) {
      face->setPosition(Layout::kFaceInBack);
      face->setVisible(false);
      back->addChild(face, 0, kFaceTag);
    }
    addChild(back, 0);
    _touchEnabled = false;
    back->stopAllActions();
    // Every card shows its face for a moment; the starts are spread over the first second.
    back->runAction(Sequence::create(
        DelayTime::create(Layout::kPreviewSpread * static_cast<float>(i) / static_cast<float>(_n)),
        CallFunc::create([this] { sKartu(); }), ScaleTo::create(Layout::kFlipHalf, 0.0f, s),
        CallFunc::create([this, i] { bukaKartu(i); }), ScaleTo::create(Layout::kFlipHalf, s, s),
        DelayTime::create(Layout::kPreviewShown), CallFunc::create([this] { sKartu(); }),
        ScaleTo::create(Layout::kFlipHalf, 0.0f, s), CallFunc::create([this, i] { tutupKartu(i); }),
        ScaleTo::create(Layout::kFlipHalf, s, s)));
  }
  // One timer opens touches for the whole board, so no card can be turned while others are still
  // in their preview.
  runAfter(Layout::kPreviewSeconds, [this] {
    bTouchFinish();
    updateSkor();
  });
}

// Draws the pictures in random order without repeats, redrawing a value already used: after 3 and
// 7, another 3 is turned down. A smaller board takes only the first _n / 2 entries, so its
// pictures vary from deal to deal.
void SceneBermain02::randomGambar() {
  for (int k = 0; k < kPictureCount; ++k) {
    int value = 0;
    do {
      value = static_cast<int>(pw::randomEngine()() % kPictureCount);
    } while (!isBeda(value, k));
    _order[static_cast<size_t>(k)] = value;
  }
}

// Looks only at entries before upTo, so what is left from the previous deal does not block a
// value.
bool SceneBermain02::isBeda(int value, int upTo) const {
  for (int j = 0; j < upTo; ++j) {
    if (_order[static_cast<size_t>(j)] == value) {
      return false;
    }
  }
  return true;
}

// Gives each of the first _n / 2 pictures to two random empty cards. One card is filled before the
// next is searched, so a pair cannot land on a single card. An odd _n would leave a card at -1,
// which resetSoal() uses as an index.
void SceneBermain02::randomPosisi() {
  _cardPictures.fill(-1);
  const auto n = static_cast<unsigned>(_n);
  auto emptyCard = [this, n] {
    size_t card = 0;
    do {
      card = pw::randomEngine()() % n;
    } while (_cardPictures[card] != -1);
    return card;
  };
  for (int k = 0; k < _n / 2; ++k) {
    const int picture = _order[static_cast<size_t>(k)];
    _cardPictures[emptyCard()] = picture;
    _cardPictures[emptyCard()] = picture;
  }
}

void SceneBermain02::bukaKartu(int i) {
  if (pw::Sprite* card = getCard(i)) {
    if (pw::Node* face = card->getChildByTag(kFaceTag)) {
      face->setVisible(true);
    }
  }
}

void SceneBermain02::tutupKartu(int i) {
  if (pw::Sprite* card = getCard(i)) {
    if (pw::Node* face = card->getChildByTag(kFaceTag)) {
      face->setVisible(false);
    }
  }
}

void SceneBermain02::bTouchFinish() { _touchEnabled = true; }

void SceneBermain02::collectFocusTargets(std::vector<kavrolin::FocusTarget>& out) {
  SceneBase::collectFocusTargets(out);
  if (!_running) {
    return;
  }
  for (int i = 0; i < _n; ++i) {
    pw::Sprite* card = getCard(i);
    if (card != nullptr && !isFaceUp(i)) {
      out.push_back({card, [this, card] { pressWithTouch(card); }});
    }
  }
}

// Claims each touch but acts only in the timed round. _running is tested besides _touchEnabled
// because a flip or preview may still call bTouchFinish() after the time has run out.
bool SceneBermain02::onTouchBegan(pw::Touch* touch, pw::Event* /*event*/) {
  if (!_touchEnabled || !_running) {
    return true;
  }
  const pw::Vec2 point = convertTouchToNodeSpace(touch);
  const float s = _cardScale;
  for (int i = 0; i < _n; ++i) {
    pw::Sprite* card = getCard(i);
    if (card == nullptr || isFaceUp(i) || !card->boundingBoxContains(point)) {
      continue;
    }
    _touchEnabled = false;
    ++_openCount;
    // The second card takes two half flips of 0.2 s and a wait of 0.3 s, so cekKartu() judges 0.7
    // s after the touch. Touches stay off until then.
    if (_openCount == 2) {
      _second = i;
      card->runAction(Sequence::create(
          CallFunc::create([this] { sKartu(); }), ScaleTo::create(Layout::kFlipHalf, 0.0f, s),
          CallFunc::create([this, i] { bukaKartu(i); }), ScaleTo::create(Layout::kFlipHalf, s),
          DelayTime::create(Layout::kSecondCardWait), CallFunc::create([this] { cekKartu(); })));
    } else {
      // bTouchFinish() has to follow bukaKartu(): once the face is visible the loop passes over
      // this card, so it cannot be chosen as its own partner.
      _first = i;
      // Touches come back halfway through the flip, as soon as the face shows.
      card->runAction(Sequence::create(
          CallFunc::create([this] { sKartu(); }), ScaleTo::create(Layout::kFlipHalf, 0.0f, s),
          CallFunc::create([this, i] { bukaKartu(i); }), CallFunc::create([this] { bTouchFinish(); }),
          ScaleTo::create(Layout::kFlipHalf, s)));
    }
    break;
  }
  return true;
}

void SceneBermain02::cekKartu() {
  // Cleared before anything else, so the next touch counts as a first card whatever the outcome.
  _openCount = 0;
  if (_first < 0 || _second < 0) {
    return;
  }
  const float s = _cardScale;
  // A match leaves both faces visible, which is what takes the cards out of play. The score label
  // is not touched here; it follows when the points picture reaches the score panel.
  if (_cardPictures[static_cast<size_t>(_first)] == _cardPictures[static_cast<size_t>(_second)]) {
    sBenar();
    _score += Layout::kMatchPoints;
    showMark("Benar.png", "PoinPlus10.png");
    // After the last pair touches stay off. The next board, of the same size, comes a second
    // later, and its preview timer opens them again.
    if (cekMenang()) {
      runAfter(Layout::kNextBoardSeconds, [this] { resetSoal(); });
    } else {
      bTouchFinish();
    }
    return;
  }
  sSalah();
  // The score stops at zero: a miss turns 10 into 8, but 0 stays 0.
  _score = std::max(0, _score - Layout::kMissPoints);
  updateSkor();
  auto turnBack = [this, s](int i) {
    return Sequence::create(
        CallFunc::create([this] { sKartu(); }), ScaleTo::create(Layout::kFlipHalf, 0.0f, s),
        CallFunc::create([this, i] { tutupKartu(i); }), ScaleTo::create(Layout::kFlipHalf, s));
  };
  // Both cards turn back in 0.4 s, and the first one's sequence also reopens touches. If that card
  // is missing they reopen at once, so play does not get stuck.
  if (pw::Sprite* second = getCard(_second)) {
    second->runAction(turnBack(_second));
  }
  if (pw::Sprite* first = getCard(_first)) {
    first->runAction(Sequence::create(turnBack(_first), CallFunc::create([this] { bTouchFinish(); })));
  } else {
    bTouchFinish();
  }
  showMark("Salah.png", "PoinMinus2.png");
}

bool SceneBermain02::cekMenang() const {
  for (int i = 0; i < _n; ++i) {
    if (!isFaceUp(i)) {
      return false;
    }
  }
  return true;
}

// Both pictures start at the second card, the one just turned. The points jump to the score panel,
// or on the spot if there is none, and refresh the label on landing, 0.5 s after they appear.
void SceneBermain02::showMark(const char* mark, const char* points) {
  const pw::Sprite* card = getCard(_second);
  if (card == nullptr) {
    return;
  }
  const pw::Vec2 at = card->getPosition();
  pw::RefPtr<pw::Sprite> sign = TirvoRes::createSprite(mark);
  if (sign) {
    sign->setPosition(at);
    sign->setOpacity(0);
    addChild(sign, Layout::kMarkZ);
    sign->runAction(Sequence::create(
        pw::FadeIn::create(Layout::kMarkFade), ScaleTo::create(Layout::kMarkStep, Layout::kMarkGrow),
        ScaleTo::create(Layout::kMarkStep, Layout::kMarkShrink), pw::RemoveSelf::create()));
  }
  pw::RefPtr<pw::Sprite> poin = TirvoRes::createSprite(points);
  if (poin) {
    poin->setPosition(at);
    poin->setOpacity(0);
    addChild(poin, Layout::kMarkZ);
    const pw::Vec2 scorePanel = _panelSkor != nullptr ? _panelSkor->getPosition() : at;
    poin->runAction(
        Sequence::create(pw::FadeIn::create(Layout::kMarkFade),
                         pw::JumpTo::create(Layout::kPointsJump, scorePanel, Layout::kPointsHeight, 1),
                         CallFunc::create([this] { updateSkor(); }), pw::RemoveSelf::create()));
  }
}

// The count drops before the tests, so the ticking sound plays from 9 down to 0, and at 0 the ring
// joins it.
void SceneBermain02::cekWaktu(float /*dt*/) {
  --_seconds;
  updateWaktu();
  if (_seconds < Layout::kLastSeconds) {
    sLastTime();
  }
  if (_seconds > 0) {
    return;
  }
  sTimeRing();
  unschedule(&SceneBermain02::cekWaktu);
  _running = false;
  _destination = kToResult;
  // The wait of 1 s leaves room for a pair already turned: cekKartu() comes 0.7 s after the touch,
  // so its points still count unless the back button ends the wait early.
  runAfter(Layout::kTimeUpSeconds, [this] { afterClosing(); });
}

void SceneBermain02::updateSkor() {
  if (_labelSkor != nullptr) {
    GlobalVar::setLabelWithValue(_labelSkor, _score, Layout::kScoreDigits);
  }
}

void SceneBermain02::updateWaktu() {
  if (_labelTimer != nullptr) {
    GlobalVar::setLabelTimer(_labelTimer, _seconds);
  }
}

int SceneBermain02::getStars(int score) { return kavrolin::starsForScore(score); }

// Two timers can be pending together, one from the back button and one from the end of the round.
// _closed lets only the first through, so the scene is left once.
void SceneBermain02::afterClosing() {
  if (_closed) {
    return;
  }
  _closed = true;
  stopAllActions();
  unschedule(&SceneBermain02::cekWaktu);
  TirvoAudio::stopAllEffects();
  TirvoAudio::stopBackgroundMusic();
  // Once leaving, no press or touch is taken any more.
  _freeze = true;
  _touchEnabled = false;
  _running = false;
  // Going to the play selection drops the score; only the result path passes it on, with the stars
  // worked out from it.
  if (_destination == kToPilihBermain) {
    leaveToPlaySelection();
  } else if (_destination == kToResult) {
    handOverToResult(kModule, _score, getStars(_score));
  }
}

void SceneBermain02::sTouch() { TirvoAudio::playEffect("sfx/touch", false); }

void SceneBermain02::sKartu() { TirvoAudio::playEffect("sfx/kartu", false); }

void SceneBermain02::sBenar() { TirvoAudio::playEffect("sfx/benar", false); }

void SceneBermain02::sSalah() { TirvoAudio::playVoice("sfx/salah"); }

void SceneBermain02::sLastTime() { TirvoAudio::playEffect("sfx/timetick", false); }

void SceneBermain02::sTimeRing() { TirvoAudio::playEffect("sfx/timering", false); }
