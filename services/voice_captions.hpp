#pragma once
// Captions of the spoken voices: the Indonesian text of each voice, from the
// table the asset build speaks (built into the game), shown at the bottom of
// the screen while the voice plays when the player has switched captions on
// (the C key; remembered in the store).

#include <cstddef>
#include <functional>
#include <string_view>

namespace kavrolin {

struct VoiceCaption {
  const char* name;  // the voice's file name, without folder and extension
  const char* text;  // what the child reads
  float seconds;     // how long the voice lasts at most
};

extern const VoiceCaption kVoiceCaptions[];
extern const std::size_t kVoiceCaptionCount;

/// The caption of a voice, or null when the voice has none.
[[nodiscard]] const VoiceCaption* findVoiceCaption(std::string_view name);

/// The store key of the captions switch.
inline constexpr const char* kCaptionsKey = "CAPTIONS";
[[nodiscard]] bool areCaptionsOn();
void setCaptionsOn(bool on);

/// Who shows a caption on screen (start-up installs it); null shows nothing.
void setCaptionShower(std::function<void(const VoiceCaption&)> shower);
/// A voice starts: its caption is shown when captions are on and it has one.
void announceVoice(std::string_view name);

}  // namespace kavrolin
