/*
 * Runs a screen that moves on by itself. The build step applies the stored language and volumes,
 * places the pictures and starts the title animation. That animation's last action calls
 * playClosing, which passes straight to afterClosing and so to the menu.
 */
#include "app/scene_loading.hpp"

#include "app/screen_registry.hpp"
#include "engine/core/actions.hpp"
#include "engine/render/sprite.hpp"
#include "engine/services/audio_player.hpp"
#include "platform/tirvo_ads.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"

struct SceneLoading::Layout {
  using Picture = SceneBase::PictureEntry<SceneLoading>;
  // All three share z 0, so table order puts the background underneath. With rx 100 the centred
  // pictures stand at x 612, while the right-tied logo stands at 953 + 200 = 1153.
  static constexpr Picture kPictures[] = {
      {"Background.png", 512.0f, 384.0f, false, kCentre, &SceneLoading::_background},
      {"TitleKavrolin.png", 512.0f, 384.0f, false, kCentre, &SceneLoading::_title},
      {"LogoTirvo.png", 953.0f, 713.0f, true, kCentre, &SceneLoading::_logo},
  };
};

pw::RefPtr<pw::Scene> SceneLoading::scene() { return SceneBase::createScene<SceneLoading>(); }

bool SceneLoading::init() {
  if (!beginBuild("SceneLoading")) {
    return false;
  }
  TirvoAds::hideBanner();
  // The only place the language is chosen; every later screen reads it.
  GlobalVar::language = CustomVar::getLanguage();
  pw::AudioPlayer& player = pw::audioPlayer();
  player.setBackgroundMusicVolume(CustomVar::usableVolume(CustomVar::getMusicVolume()));
  player.setEffectsVolume(CustomVar::usableVolume(CustomVar::getSoundVolume()));

  addPictures(Layout::kPictures);
  (void)addButtonMenu({});

  finishBuild();
  // Must follow addPictures, which sets _title: playOpening picks its path by whether that member
  // is null.
  playOpening();
  return true;
}

void SceneLoading::playOpening() {
  (void)TirvoAudio::playVoice("sfx/quorvi");
  auto handOver = pw::CallFunc::create([this] { playClosing(); });
  if (_title == nullptr) {
    // A missing title picture must not keep the child on this screen.
    runAction(pw::Sequence::create(pw::DelayTime::create(kGrowSeconds + kRestSeconds), std::move(handOver)));
    return;
  }
  // ScaleTo starts from the current scale, so zero makes the title grow from nothing to 1.5 in 1
  // s; the 3 s rest then completes the 4 s.
  _title->setScale(0.0f);
  _title->runAction(
      pw::Sequence::create(pw::EaseBounceOut::create(pw::ScaleTo::create(kGrowSeconds, kTitleScale)),
                           pw::DelayTime::create(kRestSeconds), std::move(handOver)));
}

void SceneLoading::afterOpening() {}

void SceneLoading::playClosing() { afterClosing(); }

void SceneLoading::afterClosing() { replaceWith(kavrolin::ScreenId::Menu); }
