/*
 * Runs a selection screen through three phases: a staggered entrance, a wait for a press, and a
 * staggered exit that ends in another screen. The button callbacks pass a code to choose(), which
 * checks that its screen is built, stores the code and starts playClosing(); afterClosing()
 * resolves the stored code again and replaces the screen. Presses count only while the inherited
 * _freeze flag is clear, which is from afterOpening() until the closing begins.
 */
#include "scenes/scene_pilih_bermain.hpp"

#include <optional>

#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/types.hpp"
#include "engine/render/sprite.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"

// Holds the positions and timings as data; being nested, it may point at the private fields of the
// scene.
struct ScenePilihBermain::Layout {
  using Picture = SceneBase::PictureEntry<ScenePilihBermain>;
  using Button = SceneBase::ButtonEntry<ScenePilihBermain>;

  // The panel comes after the background and the title after the panel, the order in which they
  // are added.
  static constexpr Picture kPictures[] = {
      {"Background.png", 512.0f, 384.0f, false, kCentre, &ScenePilihBermain::_background},
      {"PanelPilihPermainan.png", 512.0f, 384.0f, false, kCentre, &ScenePilihBermain::_panel},
      {"TitlePilih.png", 512.0f, 682.0f, false, kCentre, &ScenePilihBermain::_title},
  };
  // Menu order; the games stand left to right by module number.
  static constexpr Button kButtons[] = {
      {"ButtonKembali1.png", "ButtonKembali2.png", 965.0f, 709.0f, true,
       &ScenePilihBermain::ButtonKembaliCallback, &ScenePilihBermain::_buttonKembali},
      {"ButtonKavrolin1.png", "ButtonKavrolin2.png", 894.0f, 372.0f, false,
       &ScenePilihBermain::ButtonKavrolinCallback, &ScenePilihBermain::_buttonKavrolin},
      {"ButtonBerkendara1.png", "ButtonBerkendara2.png", 634.0f, 377.0f, false,
       &ScenePilihBermain::ButtonBerkendaraCallback, &ScenePilihBermain::_buttonBerkendara},
      {"ButtonTebakGambar1.png", "ButtonTebakGambar2.png", 379.0f, 384.0f, false,
       &ScenePilihBermain::ButtonTebakGambarCallback, &ScenePilihBermain::_buttonTebakGambar},
      {"ButtonKotak1.png", "ButtonKotak2.png", 126.0f, 384.0f, false, &ScenePilihBermain::ButtonKotakCallback,
       &ScenePilihBermain::_buttonKotak},
  };

  // The game buttons slide in one after the other, Kavrolin first, and
  // leave in the reverse order.
  struct Stagger {
    // A pointer to the field, not to the button: the table is constant, while the button exists
    // only after init() has built it.
    pw::MenuItemSprite* ScenePilihBermain::*slot;
    // Seconds before the slide starts. The largest delay plus kSlide is 0.6 + 0.5 = 1.1 s, exactly
    // kOpeningSeconds, so a longer delay or slide needs a longer opening too.
    float inDelay;
    // The last button is gone after 0.6 + 0.5 = 1.1 s, within the 1.5 s of kClosingSeconds.
    float outDelay;
  };
  // The buttons enter from the left and leave to the left. The rightmost enters first and leaves
  // last, so none has to pass over another that is standing in its place.
  static constexpr Stagger kStagger[] = {
      {&ScenePilihBermain::_buttonKavrolin, 0.0f, 0.6f},
      {&ScenePilihBermain::_buttonBerkendara, 0.2f, 0.4f},
      {&ScenePilihBermain::_buttonTebakGambar, 0.4f, 0.2f},
      {&ScenePilihBermain::_buttonKotak, 0.6f, 0.0f},
  };

  // The other codes are play module numbers; the registry knows their screens.
  struct Destination {
    int code;
    kavrolin::ScreenId screen;
  };
  // Code 0 is the menu and needs its own row; codes 1 to 4 find no row and go on to the registry.
  static constexpr Destination kDestinations[] = {
      {kToMenu, kavrolin::ScreenId::Menu},
  };

  static constexpr float kSlide = 0.5f;
  static constexpr float kTitleRise = 300.0f;
  static constexpr float kBackShift = 300.0f;
  // As long as the whole staggered exit, so the panel fades out together with the last button.
  static constexpr float kPanelFadeOut = 1.1f;
};

pw::RefPtr<pw::Scene> ScenePilihBermain::scene() { return createScene<ScenePilihBermain>(); }

bool ScenePilihBermain::init() {
  if (!beginBuild("ScenePilihBermain")) {
    return false;
  }
  addPictures(Layout::kPictures);
  addButtons(Layout::kButtons);
  // Needs the field that addButtons() fills, so the two calls cannot be swapped.
  setBackButton(_buttonKembali, &ScenePilihBermain::ButtonKembaliCallback);
  finishBuild();
  // Starts the entrance once the nodes stand at their table positions, since the moves are
  // measured from there.
  playOpening();
  return true;
}

void ScenePilihBermain::ButtonKembaliCallback(pw::Ref* /*sender*/) { choose(kToMenu); }

void ScenePilihBermain::ButtonKavrolinCallback(pw::Ref* /*sender*/) { choose(kToBermain04); }

void ScenePilihBermain::ButtonBerkendaraCallback(pw::Ref* /*sender*/) { choose(kToBermain03); }

void ScenePilihBermain::ButtonTebakGambarCallback(pw::Ref* /*sender*/) { choose(kToBermain02); }

void ScenePilihBermain::ButtonKotakCallback(pw::Ref* /*sender*/) { choose(kToBermain01); }

void ScenePilihBermain::choose(int destination) {
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect("sfx/touch", false);
  // A game not in the app yet answers with the sound only and the screen stays.
  const std::optional<kavrolin::ScreenId> screen = screenOf(destination);
  // Two separate cases end here: a code without a screen, and a screen that is not built. Neither
  // sets _freeze, so the player can choose again at once.
  if (!screen || !kavrolin::isScreenBuilt(*screen)) {
    return;
  }
  // Kept in a field because the closing outlasts this call; afterClosing() reads it 1.5 s later.
  _destination = destination;
  playClosing();
}

std::optional<kavrolin::ScreenId> ScenePilihBermain::screenOf(int destination) {
  for (const auto& entry : Layout::kDestinations) {
    if (entry.code == destination) {
      return entry.screen;
    }
  }
  // The table is searched first, so a row there would take precedence over a play module with the
  // same number.
  return kavrolin::screenForPlayModule(destination);
}

void ScenePilihBermain::playOpening() {
  // Music that is already playing carries on without a restart when the player arrives from
  // another screen.
  if (!TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::playBackgroundMusic("sfx/theme", true);
  }
  _freeze = true;
  TirvoAudio::playVoice("sfx/title_pilih_bermain");
  const float winW = GlobalVar::winSize.width;
  if (_panel != nullptr) {
    // The fade needs a transparent start; otherwise the panel would be fully visible from the
    // first frame.
    _panel->setOpacity(0);
    _panel->runAction(pw::FadeIn::create(Layout::kSlide));
  }
  if (_title != nullptr) {
    // Up by 300 and back by 300: the title starts at y 982 and settles at 682.
    _title->setPosition(_title->getPosition() + pw::Vec2(0.0f, Layout::kTitleRise));
    _title->runAction(
        pw::EaseBackOut::create(pw::MoveBy::create(Layout::kSlide, {0.0f, -Layout::kTitleRise})));
  }
  if (_buttonKembali != nullptr) {
    _buttonKembali->setPosition(_buttonKembali->getPosition() +
                                pw::Vec2(Layout::kBackShift, Layout::kBackShift));
    _buttonKembali->runAction(pw::MoveBy::create(Layout::kSlide, {-Layout::kBackShift, -Layout::kBackShift}));
  }
  for (const auto& stagger : Layout::kStagger) {
    pw::MenuItemSprite* button = this->*stagger.slot;
    if (button == nullptr) {
      continue;
    }
    // Moved out before the delay begins, so a waiting button stays out of sight. With a width of
    // 1024 the Kavrolin button waits at x 894 - 1024 = -130 and slides back to 894.
    button->setPosition(button->getPosition() - pw::Vec2(winW, 0.0f));
    button->runAction(
        pw::Sequence::create(pw::DelayTime::create(stagger.inDelay),
                             pw::EaseBackOut::create(pw::MoveBy::create(Layout::kSlide, {winW, 0.0f}))));
  }
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

void ScenePilihBermain::afterOpening() { _freeze = false; }

void ScenePilihBermain::playClosing() {
  _freeze = true;
  pw::Node* moving[] = {_title,       _buttonKembali, _buttonKavrolin, _buttonBerkendara, _buttonTebakGambar,
                        _buttonKotak, _panel};
  for (pw::Node* node : moving) {
    if (node != nullptr) {
      // Clears earlier actions before new ones are added; done later, it would cancel the exit
      // moves as well.
      node->stopAllActions();
    }
  }
  stopAllActions();
  const float winW = GlobalVar::winSize.width;
  if (_title != nullptr) {
    _title->runAction(pw::EaseBackIn::create(pw::MoveBy::create(Layout::kSlide, {0.0f, Layout::kTitleRise})));
  }
  if (_buttonKembali != nullptr) {
    _buttonKembali->runAction(pw::MoveBy::create(Layout::kSlide, {Layout::kBackShift, Layout::kBackShift}));
  }
  for (const auto& stagger : Layout::kStagger) {
    if (pw::MenuItemSprite* button = this->*stagger.slot) {
      // The delay comes first in the sequence, so each button rests in place until its turn: the
      // Kotak button leaves at once, the Kavrolin button after 0.6 s.
      button->runAction(
          pw::Sequence::create(pw::DelayTime::create(stagger.outDelay),
                               pw::EaseBackIn::create(pw::MoveBy::create(Layout::kSlide, {-winW, 0.0f}))));
    }
  }
  if (_panel != nullptr) {
    _panel->runAction(pw::FadeOut::create(Layout::kPanelFadeOut));
  }
  // The timer, not the end of the moves, decides when the screen changes, so kClosingSeconds has
  // to cover the longest of them, 1.1 s.
  runAfter(kClosingSeconds, [this] { afterClosing(); });
}

void ScenePilihBermain::afterClosing() {
  GlobalVar::layerCleanup(this);
  // Silences effects still sounding, such as the touch sound, before the next screen takes over.
  TirvoAudio::stopAllEffects();
  if (const std::optional<kavrolin::ScreenId> screen = screenOf(_destination)) {
    replaceWith(*screen);
  }
}
