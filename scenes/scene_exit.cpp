/*
 * Asks whether to leave, review or go back, and moves on according to one stored destination code.
 * init builds everything from the Layout tables and starts playOpening, which holds _freeze until
 * its timer calls afterOpening. Close and later both go through leave, which sets _freeze and
 * _destination and runs playClosing and afterClosing in the same call. Review only checks _freeze
 * and never sets it, so the question can still be answered afterwards.
 */
#include "scenes/scene_exit.hpp"

#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/types.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/render/sprite.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"

struct SceneExit::Layout {
  using Picture = SceneBase::PictureEntry<SceneExit>;
  using Button = SceneBase::ButtonEntry<SceneExit>;

  static constexpr Picture kBackground[] = {
      {"Background.png", 512.0f, 384.0f, false, kCentre, &SceneExit::_background},
  };
  // Over the dimmer, shifted down by CustomVar::dy with the whole panel.
  static constexpr Picture kPanelPictures[] = {
      {"PanelSetting.png", 512.0f, 384.0f, false, kCentre, &SceneExit::_panel},
      {"TeksKeluar.png", 512.0f, 414.0f, false, kCentre, &SceneExit::_teksKeluar},
      {"TitleKavrolin.png", 512.0f, 648.0f, false, kCentre, &SceneExit::_title},
  };
  static constexpr Button kButtons[] = {
      {"ButtonClose1.png", "ButtonClose2.png", 822.0f, 584.0f, false, &SceneExit::ButtonCloseExitCallback,
       &SceneExit::_buttonClose},
      {"ButtonReview1.png", "ButtonReview2.png", 666.0f, 269.0f, false, &SceneExit::ButtonReviewCallback,
       &SceneExit::_buttonReview},
      {"ButtonNantiSaja1.png", "ButtonNantiSaja2.png", 360.0f, 269.0f, false,
       &SceneExit::ButtonNantiSajaCallback, &SceneExit::_buttonNantiSaja},
  };

  // The small "Ad" badge on the review button: a plain file, centred 15 left
  // of and 10 below the button's top-right corner.
  static constexpr const char* kBadge = "internal/AdColor.png";
  static constexpr float kBadgeScale = 0.5f;
  static constexpr pw::Vec2 kBadgeInset{15.0f, 10.0f};

  struct Destination {
    int code;
    kavrolin::ScreenId screen;
    // The farewell has its own sound; the theme stops before it.
    bool stopsMusic;
  };
  // The menu entry must stay first, because afterClosing falls back to element 0 when no code
  // matches.
  static constexpr Destination kDestinations[] = {
      {kToMenu, kavrolin::ScreenId::Menu, false},
      {kToBye, kavrolin::ScreenId::Bye, true},
  };

  static constexpr float kRise = 1024.0f;
  static constexpr float kRiseSeconds = 0.9f;
};

pw::RefPtr<pw::Scene> SceneExit::scene() { return createScene<SceneExit>(); }

bool SceneExit::init() {
  if (!beginBuild("SceneExit")) {
    return false;
  }
  const float dy = CustomVar::dy;
  addPictures(Layout::kBackground);
  // Added between the background and the panel so that it darkens only the former. It is created
  // opaque, but playOpening drops it to 0 and fades it to kDimmerOpacity.
  pw::RefPtr<pw::LayerColor> dimmer = pw::LayerColor::create(pw::Color4B{0, 0, 0, 255});
  if (dimmer) {
    dimmer->setPosition(0.0f, 0.0f);
    addChild(dimmer, 0);
  }
  _dimmer = dimmer.get();
  addPictures(Layout::kPanelPictures, dy);
  addButtons(Layout::kButtons, dy);
  if (_buttonReview != nullptr) {
    if (pw::RefPtr<pw::Sprite> badge = pw::Sprite::create(Layout::kBadge)) {
      badge->setScale(Layout::kBadgeScale);
      const pw::Size& size = _buttonReview->getContentSize();
      // The offsets count from the button's centre: a 200 x 80 button would put the badge at (100
      // - 15, 40 - 10) = (85, 30).
      GlobalVar::addChildFromParent(badge.get(), _buttonReview, size.width * 0.5f - Layout::kBadgeInset.x,
                                    size.height * 0.5f - Layout::kBadgeInset.y);
    }
  }
  setBackButton(_buttonClose, &SceneExit::ButtonCloseExitCallback);
  finishBuild();
  // Comes after the building because it shifts the finished nodes from their layout positions.
  playOpening();
  return true;
}

void SceneExit::ButtonCloseExitCallback(pw::Ref* /*sender*/) { leave(kToMenu); }

void SceneExit::ButtonReviewCallback(pw::Ref* /*sender*/) {
  if (_freeze) {
    return;
  }
  TirvoAudio::playEffect("sfx/touch", false);
  GlobalVar::jniShowRate();
}

void SceneExit::ButtonNantiSajaCallback(pw::Ref* /*sender*/) { leave(kToBye); }

void SceneExit::leave(int destination) {
  if (_freeze) {
    return;
  }
  // Frozen before anything else, so close and later cannot both take effect.
  _freeze = true;
  TirvoAudio::playEffect("sfx/touch", false);
  _destination = destination;
  playClosing();
}

void SceneExit::playOpening() {
  // Music that is already playing carries on instead of starting over.
  if (!TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::playBackgroundMusic("sfx/theme", true);
  }
  _freeze = true;
  if (_dimmer != nullptr) {
    _dimmer->setOpacity(0);
    _dimmer->runAction(pw::FadeTo::create(Layout::kRiseSeconds, kDimmerOpacity));
  }
  for (pw::Node* node : std::initializer_list<pw::Node*>{_panel, _teksKeluar, _title, _buttonClose,
                                                         _buttonReview, _buttonNantiSaja}) {
    if (node != nullptr) {
      // Each node drops by kRise and then rises by the same amount, so it ends where the layout
      // put it. The panel, laid out at 384 + dy, starts at dy - 640. Changing only one of the two
      // uses would leave the panel displaced.
      node->setPositionY(node->getPositionY() - Layout::kRise);
      node->runAction(
          pw::EaseBackOut::create(pw::MoveBy::create(Layout::kRiseSeconds, {0.0f, Layout::kRise})));
    }
  }
  // The rise takes 0.9 s and the freeze 1.0 s, so presses count only once the panel has stood
  // still for 0.1 s.
  runAfter(kOpeningSeconds, [this] { afterOpening(); });
}

void SceneExit::afterOpening() { _freeze = false; }

// Nothing is animated or delayed here, so _freeze is not released again on this path.
void SceneExit::playClosing() {
  _freeze = true;
  afterClosing();
}

void SceneExit::afterClosing() {
  // Any other code goes back to the menu, as closing the question does.
  const Layout::Destination* next = &Layout::kDestinations[0];
  for (const auto& destination : Layout::kDestinations) {
    if (destination.code == _destination) {
      next = &destination;
    }
  }
  // The music must stop before the switch, since the next screen's entry asks for silence; going
  // to the menu leaves the theme running.
  if (next->stopsMusic && TirvoAudio::isBackgroundMusicPlaying()) {
    TirvoAudio::stopBackgroundMusic();
  }
  replaceWith(next->screen);
}
