#include "services/tirvo_audio.hpp"

#include <algorithm>
#include <cmath>

#include "engine/base/log.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/node.hpp"
#include "engine/services/audio_player.hpp"
#include "engine/services/file_utils.hpp"
#include "engine/services/key_value_store.hpp"
#include "services/custom_var.hpp"
#include "services/global_var.hpp"
#include "services/voice_captions.hpp"

namespace {

constexpr const char* kSoundExtension = ".ogg";
constexpr float kMaxFadeSteps = 1.0e6f;

// One step of the music fade; every running fade moves the shared volume
// towards the newest target.
void stepFade() {
  if (TirvoAudio::volumeNow > TirvoAudio::targetVolume) {
    TirvoAudio::volumeNow -= TirvoAudio::difPerUpdate;
  } else if (TirvoAudio::volumeNow < TirvoAudio::targetVolume) {
    TirvoAudio::volumeNow += TirvoAudio::difPerUpdate;
  }
  TirvoAudio::volumeNow = std::clamp(TirvoAudio::volumeNow, 0.0f, 1.0f);
  auto& player = pw::audioPlayer();
  player.setBackgroundMusicVolume(TirvoAudio::volumeNow);
  pw::logDebug("Volume = %f", static_cast<double>(player.getBackgroundMusicVolume()));
}

}  // namespace

void TirvoAudio::playBackgroundMusic(const std::string& name, bool loop) {
  pw::audioPlayer().playBackgroundMusic(name + kSoundExtension, loop);
}

void TirvoAudio::stopBackgroundMusic() { pw::audioPlayer().stopBackgroundMusic(); }

bool TirvoAudio::isBackgroundMusicPlaying() { return pw::audioPlayer().isBackgroundMusicPlaying(); }

bool TirvoAudio::isEffectOn() {
  return pw::KeyValueStore::shared().getBoolForKey(CustomVar::VAR_EFFECT, true);
}

int TirvoAudio::playEffect(const std::string& name, bool loop) {
  const std::string path = name + kSoundExtension;
  if (_autoLanguage && !pw::FileUtils::isFileExist(path)) {
    // Many cues exist only as spoken voices; such a cue plays once.
    return playVoice(path);
  }
  if (!isEffectOn()) {
    return -1;
  }
  return pw::audioPlayer().playEffect(path, loop, 1.0f, 0.0f, 1.0f);
}

int TirvoAudio::playEffectLoop(const std::string& name) { return playEffect(name, true); }

int TirvoAudio::playVoice(const std::string& name) {
  // NOTE: both known languages speak from the one folder; any other value
  // has no voices at all (the path must never fall back to the file-system root).
  const bool knownLanguage = GlobalVar::language == 0 || GlobalVar::language == 1;
  std::string rest = name.size() > 3 ? name.substr(3) : std::string();
  if (_autoLanguage && rest.size() > 4 && rest[rest.size() - 4] == '.') {
    rest.resize(rest.size() - 4);
  }
  const std::string path = std::string(kVoiceFolder) + rest + kSoundExtension;
  if (!knownLanguage || !pw::FileUtils::isFileExist(path)) {
    pw::logWarning("path/format salah");
    return -1;
  }
  // The caption shows even with the sound off: reading is the point of it.
  kavrolin::announceVoice(rest.size() > 1 && rest[0] == '/' ? std::string_view(rest).substr(1) : rest);
  if (!isEffectOn()) {
    return -1;
  }
  return pw::audioPlayer().playEffect(path, false, 1.0f, 0.0f, 1.0f);
}

void TirvoAudio::stop(int id) { pw::audioPlayer().stopEffect(id); }

void TirvoAudio::stopAllEffects() { pw::audioPlayer().stopAllEffects(); }

void TirvoAudio::preloadEffect(const std::string& name) {
  pw::audioPlayer().preloadEffect(name + kSoundExtension);
}

void TirvoAudio::unloadEffect(const std::string& name) {
  pw::audioPlayer().unloadEffect(name + kSoundExtension);
}

void TirvoAudio::setVolume(pw::Node* layer, float duration, float target) {
  // Refused before the shared values change: a fade running elsewhere keeps its target.
  if (layer == nullptr) {
    pw::logError("TirvoAudio::setVolume: no layer to run the fade on");
    return;
  }
  targetVolume = target;
  // A fade lasts at least one step; the cap keeps a huge or invalid duration from overflowing the count.
  const float steps = duration / kFadeStep;
  totalUpdate = steps >= 1.0f ? static_cast<int>(std::min(steps, kMaxFadeSteps)) : 1;
  volumeNow = pw::audioPlayer().getBackgroundMusicVolume();
  difPerUpdate = std::fabs(volumeNow - targetVolume) / static_cast<float>(totalUpdate);
  pw::logDebug("Diff = %f", static_cast<double>(difPerUpdate));
  auto step = pw::Sequence::create(pw::DelayTime::create(kFadeStep), pw::CallFunc::create(stepFade));
  layer->runAction(pw::Repeat::create(step, static_cast<unsigned>(totalUpdate)));
}
