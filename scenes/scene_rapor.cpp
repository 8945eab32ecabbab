/*
 * Builds a card of eight number labels, two rows of four, fills them from the progress store and
 * moves the card in and out. init() makes the pictures, labels and button and then starts
 * playOpening(), which reads the store while the labels are hidden; afterOpening() shows them. A
 * press sets _destination and starts playClosing(), whose timer ends in afterClosing(), where the
 * screen changes. Both animations set _freeze and afterOpening() clears it, so a press counts only
 * between the two.
 */
#include "scenes/scene_rapor.hpp"

#include <algorithm>

#include "engine/core/actions.hpp"
#include "engine/core/types.hpp"
#include "engine/render/label.hpp"
#include "engine/render/sprite.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"
#include "services/tirvo_db.hpp"

// Places, texts and times of the card. The x values are design positions; the number labels add rx
// to theirs when they are placed.
struct SceneRapor::Layout {
  using Picture = SceneBase::PictureEntry<SceneRapor>;
  using Button = SceneBase::ButtonEntry<SceneRapor>;

  static constexpr Picture kPictures[] = {
      {"Background.png", 512.0f, 384.0f, false, kCentre, &SceneRapor::_background},
      {"PanelRapor.png", 512.0f, 384.0f, false, kCentre, &SceneRapor::_panelRapor},
      {"RaporPermainan.png", 444.0f, 420.0f, false, kCentre, &SceneRapor::_raporPermainan},
      {"TitleRapor.png", 512.0f, 682.0f, false, kCentre, &SceneRapor::_title},
  };
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true, &SceneRapor::ButtonKembaliCallback,
       &SceneRapor::_buttonKembali},
  };

  // One column per module, left to right by module number.
  static constexpr float kColumnX[kModules] = {240.0f, 420.0f, 600.0f, 780.0f};
  static constexpr float kPlayCountY = 387.0f;
  static constexpr float kBestScoreY = 283.0f;
  // The index is the module number minus 1, in step with kColumnX: module 3 uses VAR_TOTAL_PLAY3
  // at index 2 and stands at x = 600.
  static constexpr const char* kPlayCountKeys[kModules] = {
      CustomVar::VAR_TOTAL_PLAY1, CustomVar::VAR_TOTAL_PLAY2, CustomVar::VAR_TOTAL_PLAY3,
      CustomVar::VAR_TOTAL_PLAY4};
  static constexpr const char* kFont = "fonts/Dimbo.ttf";
  static constexpr float kFontSize = 60.0f;
  static constexpr pw::Color4B kTextColor{40, 9, 0, 255};
  static constexpr int kDigits = 4;

  // Must stay below kOpeningSeconds and kClosingSeconds, both 1.0 s: the moves then end 0.2 s
  // before the numbers appear or the menu opens.
  static constexpr float kMoveSeconds = 0.8f;
  static constexpr float kTitleRise = 300.0f;
};

namespace {

// The most four digits can say: a larger number (an edited store) would run
// over the next column, a negative one means nothing to a child.
constexpr int kMostShown = 9999;

// Brings a stored number into 0 to 9999: -5 becomes 0, 250 stays 250 and 12345 becomes 9999.
int shown(int stored) { return std::clamp(stored, 0, kMostShown); }

}  // namespace

pw::RefPtr<pw::Scene> SceneRapor::scene() { return createScene<SceneRapor>(); }

bool SceneRapor::init() {
  if (!beginBuild("SceneRapor")) {
    return false;
  }
  addPictures(Layout::kPictures);
  // Makes one label and returns a pointer that does not own it; the label lives on as a child of
  // this screen. If it cannot be made the result is null, which the later loops test for, so the
  // card works without it.
  auto addNumber = [this](float x, float y) -> pw::Label* {
    // NOTE: the label fits its text rather than a fixed box, so a best score
    // of five digits is never cut; centred on its place, it still sits in
    // the middle of its column.
    pw::RefPtr<pw::Label> label =
        pw::Label::createWithTTF("0000", Layout::kFont, Layout::kFontSize, pw::Size::ZERO,
                                 pw::TextHAlignment::Center, pw::TextVAlignment::Center);
    if (!label) {
      return nullptr;
    }
    label->setTextColor(Layout::kTextColor);
    label->setPosition(x + rx, y);
    addChild(label, 0);
    return label.get();
  };
  for (int i = 0; i < kModules; ++i) {
    _playCount[static_cast<size_t>(i)] = addNumber(Layout::kColumnX[i], Layout::kPlayCountY);
  }
  for (int i = 0; i < kModules; ++i) {
    _bestScore[static_cast<size_t>(i)] = addNumber(Layout::kColumnX[i], Layout::kBestScoreY);
  }
  addButtons(Layout::kButtons);
  setBackButton(_buttonKembali, &SceneRapor::ButtonKembaliCallback);
  finishBuild();
  // Comes last, since the opening writes to the labels and moves the pictures made above.
  playOpening();
  return true;
}

// Modules count from 1 and the array from 0, so module 4 is index 3, while 0 and 5 give null.
pw::Label* SceneRapor::getPlayCountLabel(int module) const {
  return module >= 1 && module <= kModules ? _playCount[static_cast<size_t>(module - 1)] : nullptr;
}

pw::Label* SceneRapor::getBestScoreLabel(int module) const {
  return module >= 1 && module <= kModules ? _bestScore[static_cast<size_t>(module - 1)] : nullptr;
}

void SceneRapor::setLabelsVisible(bool visible) {
  // Pointers to the two arrays let one loop run over both rows without copying them.
  for (const auto* row : {&_playCount, &_bestScore}) {
    for (pw::Label* label : *row) {
      if (label != nullptr) {
        label->setVisible(visible);
      }
    }
  }
}

void SceneRapor::ButtonKembaliCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect("sfx/touch", false);
  // Set before the closing starts, because afterClosing() reads it when the timer runs out.
  _destination = kToMenu;
  playClosing();
}

void SceneRapor::playOpening() {
  // Music that already plays goes on unbroken; the theme starts only in silence.
  if (!TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::playBackgroundMusic("sfx/theme", true);
  }
  _freeze = true;
  setLabelsVisible(false);
  // Read once: the card shows the progress as it was when it opened.
  for (int module = 1; module <= kModules; ++module) {
    if (pw::Label* count = getPlayCountLabel(module)) {
      GlobalVar::setLabelWithValue(count, shown(TirvoDB::getUsing(Layout::kPlayCountKeys[module - 1])),
                                   Layout::kDigits);
    }
    if (pw::Label* best = getBestScoreLabel(module)) {
      GlobalVar::setLabelWithValue(best, shown(TirvoDB::getHighScores(module)), Layout::kDigits);
    }
  }
  if (_panelRapor != nullptr) {
    _panelRapor->setOpacity(0);
    _panelRapor->runAction(pw::FadeIn::create(Layout::kMoveSeconds));
  }
  if (_raporPermainan != nullptr) {
    _raporPermainan->setScale(0.0f);
    _raporPermainan->runAction(pw::EaseBackOut::create(pw::ScaleTo::create(Layout::kMoveSeconds, 1.0f)));
  }
  if (_title != nullptr) {
    // Lifted by 300 first, from y = 682 to 982, then moved down by the same amount, so the title
    // comes to rest at its layout height.
    _title->setPositionY(_title->getPositionY() + Layout::kTitleRise);
    _title->runAction(
        pw::EaseBackOut::create(pw::MoveBy::create(Layout::kMoveSeconds, {0.0f, -Layout::kTitleRise})));
  }
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

void SceneRapor::afterOpening() {
  _freeze = false;
  setLabelsVisible(true);
}

void SceneRapor::playClosing() {
  _freeze = true;
  setLabelsVisible(false);
  // Each move undoes its counterpart in playOpening(). Running actions are stopped first so that
  // no two work on the same picture at once.
  if (_panelRapor != nullptr) {
    _panelRapor->stopAllActions();
    _panelRapor->runAction(pw::FadeOut::create(Layout::kMoveSeconds));
  }
  if (_raporPermainan != nullptr) {
    _raporPermainan->stopAllActions();
    _raporPermainan->runAction(pw::EaseBackIn::create(pw::ScaleTo::create(Layout::kMoveSeconds, 0.0f)));
  }
  if (_title != nullptr) {
    _title->stopAllActions();
    _title->runAction(
        pw::EaseBackIn::create(pw::MoveBy::create(Layout::kMoveSeconds, {0.0f, Layout::kTitleRise})));
  }
  runAfter(kClosingSeconds, [this] { afterClosing(); });
}

void SceneRapor::afterClosing() {
  if (_destination == kToMenu) {
    replaceWith(kavrolin::ScreenId::Menu);
  }
}
