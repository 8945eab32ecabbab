/*
 * Turns each playback command into an entry of a call list while keeping just enough state to
 * answer queries. Commands append to the list through record, then update the music flags or the
 * list of active effects; the volume setters clamp first, so that the entry holds the stored
 * value. getLines renders the entries through formatAudioCall, which picks the arguments to print
 * by the recorded method name.
 */
#include "engine/services/recording_audio_player.hpp"

#include <algorithm>
#include <charconv>

#include "engine/base/number_chars.hpp"

namespace pw {
namespace {

float clampVolume(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::string number(float value) { return formatShortest(value); }

}  // namespace

// The method strings compared here must match those the player records. A name without a branch,
// such as "stopAllEffects", comes out bare, with no arguments.
std::string formatAudioCall(const AudioCall& call) {
  std::string line = call.method;
  if (call.method == "playBackgroundMusic") {
    line += " " + call.path + " loop=" + (call.loop ? "1" : "0");
  } else if (call.method == "playEffect") {
    line += " " + call.path + " loop=" + (call.loop ? "1" : "0");
    // The common case reads short; anything unusual is spelled out.
    if (call.pitch != 1.0f || call.pan != 0.0f || call.gain != 1.0f) {
      // One unusual value brings out all three: a pitch of 2 with default pan and gain still
      // prints pan and gain. The id is left out of the line.
      line += " pitch=" + number(call.pitch) + " pan=" + number(call.pan) + " gain=" + number(call.gain);
    }
  } else if (call.method == "stopEffect") {
    // Appended piece by piece: GCC 12 at -O3 warns falsely (-Wrestrict) on " " + a temporary string.
    line += ' ';
    line += std::to_string(call.id);
  } else if (call.method == "preloadEffect" || call.method == "unloadEffect") {
    line += " " + call.path;
  } else if (call.method == "setBackgroundMusicVolume" || call.method == "setEffectsVolume") {
    line += ' ';
    line += number(call.volume);
  }
  return line;
}

void RecordingAudioPlayer::playBackgroundMusic(const std::string& path, bool loop) {
  record({.method = "playBackgroundMusic", .path = path, .loop = loop});
  _musicPath = path;
  _musicPlaying = true;
  _musicPaused = false;
}

void RecordingAudioPlayer::stopBackgroundMusic() {
  record({.method = "stopBackgroundMusic"});
  _musicPlaying = false;
  _musicPaused = false;
}

void RecordingAudioPlayer::pauseBackgroundMusic() {
  record({.method = "pauseBackgroundMusic"});
  // Pausing while nothing plays is recorded but leaves the flag clear.
  if (_musicPlaying) {
    _musicPaused = true;
  }
}

void RecordingAudioPlayer::resumeBackgroundMusic() {
  record({.method = "resumeBackgroundMusic"});
  _musicPaused = false;
}

bool RecordingAudioPlayer::isBackgroundMusicPlaying() const { return _musicPlaying && !_musicPaused; }

void RecordingAudioPlayer::setBackgroundMusicVolume(float volume) {
  _musicVolume = clampVolume(volume);
  record({.method = "setBackgroundMusicVolume", .volume = _musicVolume});
}

float RecordingAudioPlayer::getBackgroundMusicVolume() const { return _musicVolume; }

int RecordingAudioPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  // Ids count up from 1 and neither end nor clearCalls resets them, so an old id does not come to
  // name a later effect.
  const int id = _nextId++;
  record({.method = "playEffect",
          .path = path,
          .loop = loop,
          .pitch = pitch,
          .pan = pan,
          .gain = gain,
          .id = id});
  _active.push_back({id, path});
  return id;
}

void RecordingAudioPlayer::stopEffect(int id) {
  record({.method = "stopEffect", .id = id});
  // An unknown or already stopped id removes nothing, yet the call is still recorded.
  std::erase_if(_active, [id](const ActiveEffect& effect) { return effect.id == id; });
}

void RecordingAudioPlayer::stopAllEffects() {
  record({.method = "stopAllEffects"});
  _active.clear();
}

// Paused effects stay in the active list, so getActiveEffectIds still reports them.
void RecordingAudioPlayer::pauseAllEffects() { record({.method = "pauseAllEffects"}); }
void RecordingAudioPlayer::resumeAllEffects() { record({.method = "resumeAllEffects"}); }
void RecordingAudioPlayer::preloadEffect(const std::string& path) {
  record({.method = "preloadEffect", .path = path});
}

void RecordingAudioPlayer::unloadEffect(const std::string& path) {
  record({.method = "unloadEffect", .path = path});
  // Drops every active effect started with exactly this path string, however many there are.
  std::erase_if(_active, [&path](const ActiveEffect& effect) { return effect.path == path; });
}

void RecordingAudioPlayer::setEffectsVolume(float volume) {
  _effectsVolume = clampVolume(volume);
  record({.method = "setEffectsVolume", .volume = _effectsVolume});
}

float RecordingAudioPlayer::getEffectsVolume() const { return _effectsVolume; }

// The recorded calls, both volumes and the last music path survive this.
void RecordingAudioPlayer::end() {
  record({.method = "end"});
  _musicPlaying = false;
  _musicPaused = false;
  _active.clear();
}

std::vector<std::string> RecordingAudioPlayer::getLines() const {
  std::vector<std::string> lines;
  lines.reserve(_calls.size());
  for (const auto& call : _calls) {
    lines.push_back(formatAudioCall(call));
  }
  return lines;
}

// Ids come out in starting order, since new effects are appended and removals keep the order of
// the rest.
std::vector<int> RecordingAudioPlayer::getActiveEffectIds() const {
  std::vector<int> ids;
  for (const auto& effect : _active) {
    ids.push_back(effect.id);
  }
  return ids;
}

}  // namespace pw
