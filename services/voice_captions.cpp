/*
 * Finds the caption of a starting voice and hands it to the installed callback, provided the
 * stored switch is on.
 */
#include "services/voice_captions.hpp"

#include <string>

#include "engine/services/key_value_store.hpp"

namespace kavrolin {
namespace {

std::function<void(const VoiceCaption&)>& shower() {
  // Built on first use, so a callback can be installed even during static initialisation.
  static std::function<void(const VoiceCaption&)> instance;
  return instance;
}

}  // namespace

const VoiceCaption* findVoiceCaption(std::string_view name) {
  for (std::size_t i = 0; i < kVoiceCaptionCount; ++i) {
    if (name == kVoiceCaptions[i].name) {
      return &kVoiceCaptions[i];
    }
  }
  return nullptr;
}

bool areCaptionsOn() { return pw::KeyValueStore::shared().getBoolForKey(kCaptionsKey, false); }

void setCaptionsOn(bool on) { pw::KeyValueStore::shared().setBoolForKey(kCaptionsKey, on); }

void setCaptionShower(std::function<void(const VoiceCaption&)> fn) { shower() = std::move(fn); }

void announceVoice(std::string_view name) {
  // The switch is read from the store on each call, so a change applies from the next voice.
  if (!shower() || !areCaptionsOn()) {
    return;
  }
  if (const VoiceCaption* caption = findVoiceCaption(name)) {
    shower()(*caption);
  }
}

}  // namespace kavrolin
