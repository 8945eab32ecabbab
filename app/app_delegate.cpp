#include "app/app_delegate.hpp"

#include "app/caption_strip.hpp"
#include "app/game_screens.hpp"
#include "app/screen_registry.hpp"
#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/core/scene.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/key_value_store.hpp"
#include "platform/tirvo_internal_ads.hpp"
#include "services/game_keys.hpp"
#include "services/global_var.hpp"
#include "services/voice_captions.hpp"

namespace kavrolin {

void AppDelegate::applyScreenGeometry() {
  pw::Director* director = pw::Director::getInstance();
  director->setDesignResolutionSize(kDesignWidth, kDesignHeight, pw::ResolutionPolicy::FixedHeight);
  // The visible size depends on the policy just set, so the width can be tested only after that
  // first call.
  if (director->getVisibleSize().width > kDesignWidth) {
    // Wider than 16:9: show the whole design area with bands at the sides.
    director->setDesignResolutionSize(kDesignWidth, kDesignHeight, pw::ResolutionPolicy::ShowAll);
  }
  // Read again here because the ShowAll branch may have changed it. A visible area of 1366 x 768
  // gives a relativeSize of (171, 0), the margins that centre the 1024 x 768 frame.
  const pw::Size visible = director->getVisibleSize();
  GlobalVar::winSize = visible;
  GlobalVar::relativeSize = {(visible.width - kFrameWidth) * 0.5f, (visible.height - kFrameHeight) * 0.5f};
}

bool AppDelegate::applicationDidFinishLaunching() {
  _musicWasPlaying = false;
  pw::Director* director = pw::Director::getInstance();
  director->setDisplayStats(false);
  director->setAnimationInterval(kFrameInterval);
  applyScreenGeometry();
  // A store grown past its cap by keys of no use to the game sheds those, never the child's progress.
  pw::KeyValueStore::shared().setOwnKeys(gameStoreKeys());
  kavrolin::setCaptionShower([](const kavrolin::VoiceCaption& caption) {
    kavrolin::CaptionStrip::show(caption.text, caption.seconds);
  });
  TirvoInternalAds::init();
  installGameScreens();
  pw::RefPtr<pw::Scene> scene = makeScreen(ScreenId::Splash);
  if (!scene) {
    pw::logError("AppDelegate: no first scene to run");
    return true;
  }
  director->runWithScene(std::move(scene));
  return true;
}

void AppDelegate::applicationDidEnterBackground() {
  pw::Director::getInstance()->stopAnimation();
  // A finger on a button as the app leaves may never be seen to come up.
  pw::Director::getInstance()->cancelAllTouches();
  pw::AudioPlayer& player = pw::audioPlayer();
  player.pauseAllEffects();
  if (player.isBackgroundMusicPlaying()) {
    _musicWasPlaying = true;
    player.pauseBackgroundMusic();
  }
}

void AppDelegate::applicationWillEnterForeground() {
  pw::Director::getInstance()->startAnimation();
  pw::AudioPlayer& player = pw::audioPlayer();
  player.resumeAllEffects();
  if (_musicWasPlaying) {
    player.resumeBackgroundMusic();
  }
}

}  // namespace kavrolin
