#include "engine/services/sdl_mixer_audio_player.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/base/log.hpp"
#include "engine/services/file_utils.hpp"

namespace pw {
namespace {

constexpr int kChannelCount = 32;

int mixVolume(float volume) {
  // A volume that is no number is silence, never an undefined conversion.
  if (std::isnan(volume)) {
    return 0;
  }
  return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

}  // namespace

SdlMixerAudioPlayer::~SdlMixerAudioPlayer() { end(); }

bool SdlMixerAudioPlayer::openDevice() {
  if (_open) {
    return true;
  }
  if (_openFailed) {
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    logError("audio: cannot start SDL audio: %s", SDL_GetError());
    _openFailed = true;
    return false;
  }
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0) {
    logWarning("audio: no Ogg Vorbis decoder in SDL_mixer: %s", Mix_GetError());
  }
  // Float samples: SDL adds the music and every channel into one float buffer
  // without clamping, so the limiter below sees the true sum and can hold it
  // under full scale; in 16 bits each addition would already have clipped.
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, AUDIO_F32SYS, 2, 1024) != 0) {
    logError("audio: cannot open the audio device: %s", Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    _openFailed = true;
    return false;
  }
  _channels.assign(static_cast<size_t>(Mix_AllocateChannels(kChannelCount)), ChannelState{});
  Mix_VolumeMusic(mixVolume(_musicVolume));
  startOutputStage();
  _open = true;
  return true;
}

void SdlMixerAudioPlayer::startOutputStage() {
  int rate = 0;
  Uint16 format = 0;
  int channels = 0;
  if (Mix_QuerySpec(&rate, &format, &channels) == 0 || format != AUDIO_F32SYS) {
    logWarning("audio: the mixer does not run in float samples; loud mixes may clip");
    return;
  }
  _bus = std::make_unique<MixBus>(rate, channels, static_cast<int>(_channels.size()));
  // An effect on the finished mix, so that a listener set with Mix_SetPostMix
  // hears what the device gets.
  if (Mix_RegisterEffect(MIX_CHANNEL_POST, &SdlMixerAudioPlayer::finishMix, nullptr, _bus.get()) == 0) {
    logWarning("audio: cannot limit the mix: %s; loud mixes may clip", Mix_GetError());
    _bus.reset();
  }
}

void SdlMixerAudioPlayer::hearEffect(int channel, void* stream, int length, void* bus) {
  // The volume SDL_mixer mixes this channel at (its chunks keep full volume).
  const float volume = static_cast<float>(Mix_Volume(channel, -1)) / MIX_MAX_VOLUME;
  static_cast<MixBus*>(bus)->addEffect(channel, static_cast<const float*>(stream),
                                       static_cast<size_t>(length) / sizeof(float), volume);
}

void SdlMixerAudioPlayer::finishMix(int /*channel*/, void* stream, int length, void* bus) {
  static_cast<MixBus*>(bus)->finish(static_cast<float*>(stream), static_cast<size_t>(length) / sizeof(float));
}

// Call it straight after the failed load, while Mix_GetError still describes it.
void SdlMixerAudioPlayer::logMissingOnce(const std::string& path, const char* what) {
  if (_reported.insert(path).second) {
    logError("audio: cannot load %s %s: %s", what, path.c_str(), Mix_GetError());
  }
}

void SdlMixerAudioPlayer::playBackgroundMusic(const std::string& path, bool loop) {
  if (!openDevice()) {
    return;
  }
  const std::string full = FileUtils::fullPathForFilename(path);
  // The file already loaded is started again without being read again.
  if (!_music || full != _musicPath) {
    Mix_HaltMusic();
    if (_music) {
      Mix_FreeMusic(_music);
    }
    _music = Mix_LoadMUS(full.c_str());
    // Handle and path change together; after a failed load both are empty and the next call tries
    // again.
    _musicPath = _music ? full : std::string();
    if (!_music) {
      logMissingOnce(full, "music");
      return;
    }
  }
  _musicPaused = false;
  // Here 1 means played once through, and -1 without end.
  if (Mix_PlayMusic(_music, loop ? -1 : 1) != 0) {
    logError("audio: cannot play %s: %s", full.c_str(), Mix_GetError());
  }
  Mix_VolumeMusic(mixVolume(_musicVolume));
}

void SdlMixerAudioPlayer::stopBackgroundMusic() {
  if (!_open) {
    return;
  }
  Mix_HaltMusic();
  _musicPaused = false;
}

void SdlMixerAudioPlayer::pauseBackgroundMusic() {
  if (!_open || !Mix_PlayingMusic()) {
    return;
  }
  Mix_PauseMusic();
  _musicPaused = true;
}

void SdlMixerAudioPlayer::resumeBackgroundMusic() {
  if (!_open || !_musicPaused) {
    return;
  }
  Mix_ResumeMusic();
  _musicPaused = false;
}

// The mixer counts paused music as playing, hence the second test.
bool SdlMixerAudioPlayer::isBackgroundMusicPlaying() const {
  return _open && Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudioPlayer::setBackgroundMusicVolume(float volume) {
  _musicVolume = std::clamp(volume, 0.0f, 1.0f);
  if (_open) {
    Mix_VolumeMusic(mixVolume(_musicVolume));
  }
}

float SdlMixerAudioPlayer::getBackgroundMusicVolume() const { return _musicVolume; }

// Keyed by resolved path, so two names for one file share a chunk. The cache owns the chunk until
// unloadEffect or end; callers must not free it. A failed load is not cached and is tried again
// next time.
Mix_Chunk* SdlMixerAudioPlayer::loadChunk(const std::string& path) {
  const std::string full = FileUtils::fullPathForFilename(path);
  if (const auto found = _chunks.find(full); found != _chunks.end()) {
    return found->second;
  }
  Mix_Chunk* chunk = Mix_LoadWAV(full.c_str());
  if (!chunk) {
    logMissingOnce(full, "effect");
    return nullptr;
  }
  _chunks.emplace(full, chunk);
  return chunk;
}

// The effect's gain and the common volume multiply: 0.5 and 0.5 give 0.25, mixer volume 32.
void SdlMixerAudioPlayer::applyChannelVolume(int channel) {
  Mix_Volume(channel, mixVolume(_channels[static_cast<size_t>(channel)].gain * _effectsVolume));
}

int SdlMixerAudioPlayer::playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) {
  (void)pitch;
  if (!openDevice()) {
    return -1;
  }
  Mix_Chunk* chunk = loadChunk(path);
  if (!chunk) {
    return -1;
  }
  int channel = freeChannel();
  if (channel < 0) {
    // Every channel is busy (quick taps on a long sound): the oldest sound
    // that is not a loop makes way, so the newest one is always heard.
    channel = oldestOneShotChannel();
    if (channel >= 0) {
      Mix_HaltChannel(channel);
    }
    if (!_loggedChannelsFull) {
      _loggedChannelsFull = true;
      logWarning("audio: all %zu channels busy (first for %s); the oldest sound makes way", _channels.size(),
                 path.c_str());
    }
  }
  if (channel < 0 || static_cast<size_t>(channel) >= _channels.size()) {
    return -1;
  }
  // The channel is set up while it is silent, so its very first buffer is
  // mixed at its volume and pan and heard by the output stage. (A channel
  // that ends drops its effects, so they are set again for every sound.)
  ChannelState& state = _channels[static_cast<size_t>(channel)];
  state.loop = loop;
  state.gain = std::clamp(gain, 0.0f, 1.0f);
  applyChannelVolume(channel);
  // Balance, not a cross-fade: the centre keeps both sides at full loudness
  // (255/255 also removes the channel's panning left by an earlier sound).
  const float balance = std::clamp(pan, -1.0f, 1.0f);
  Mix_SetPanning(channel, static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - balance))),
                 static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + balance))));
  if (_bus) {
    _bus->setDucks(channel, !_duckingPrefix.empty() && path.starts_with(_duckingPrefix));
    if (Mix_RegisterEffect(channel, &SdlMixerAudioPlayer::hearEffect, nullptr, _bus.get()) == 0) {
      logMissingOnce("channel output stage", "effect");
    }
  }
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) != channel) {
    logError("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
    return -1;
  }
  // Ids grow forever while channels are reused, so a stale id can never stop
  // the sound that took its channel over later.
  state.id = _nextId++;
  return state.id;
}

int SdlMixerAudioPlayer::freeChannel() const {
  for (size_t channel = 0; channel < _channels.size(); ++channel) {
    if (Mix_Playing(static_cast<int>(channel)) == 0) {
      return static_cast<int>(channel);
    }
  }
  return -1;
}

void SdlMixerAudioPlayer::setMusicDucking(const std::string& pathPrefix) { _duckingPrefix = pathPrefix; }

// Ids only rise, so the smallest is the oldest. It reads the table without asking whether a
// channel still plays, so it suits only the moment when all are busy.
int SdlMixerAudioPlayer::oldestOneShotChannel() const {
  int oldest = -1;
  for (size_t channel = 0; channel < _channels.size(); ++channel) {
    const ChannelState& state = _channels[channel];
    if (!state.loop && (oldest < 0 || state.id < _channels[static_cast<size_t>(oldest)].id)) {
      oldest = static_cast<int>(channel);
    }
  }
  return oldest;
}

// An entry stays after its sound has ended, so a channel found here may be silent; isEffectPlaying
// therefore asks the mixer as well. The -1 of a failed play is turned away before the search.
int SdlMixerAudioPlayer::channelOf(int id) const {
  if (id < 0 || !_open) {
    return -1;
  }
  for (size_t channel = 0; channel < _channels.size(); ++channel) {
    if (_channels[channel].id == id) {
      return static_cast<int>(channel);
    }
  }
  return -1;
}

bool SdlMixerAudioPlayer::isEffectPlaying(int id) const {
  const int channel = channelOf(id);
  return channel >= 0 && Mix_Playing(channel) != 0;
}

void SdlMixerAudioPlayer::stopEffect(int id) {
  const int channel = channelOf(id);
  if (channel >= 0) {
    Mix_HaltChannel(channel);
  }
}

void SdlMixerAudioPlayer::stopAllEffects() {
  if (_open) {
    // Channel -1 stands for all channels, here and in the pause and resume calls.
    Mix_HaltChannel(-1);
  }
}

void SdlMixerAudioPlayer::pauseAllEffects() {
  if (_open) {
    Mix_Pause(-1);
  }
}

void SdlMixerAudioPlayer::resumeAllEffects() {
  if (_open) {
    Mix_Resume(-1);
  }
}

void SdlMixerAudioPlayer::preloadEffect(const std::string& path) {
  if (openDevice()) {
    (void)loadChunk(path);
  }
}

void SdlMixerAudioPlayer::unloadEffect(const std::string& path) {
  const auto found = _chunks.find(FileUtils::fullPathForFilename(path));
  if (found == _chunks.end()) {
    return;
  }
  // Mix_FreeChunk halts every channel still playing the chunk first.
  Mix_FreeChunk(found->second);
  // Without this the next play would be handed the freed chunk.
  _chunks.erase(found);
}

void SdlMixerAudioPlayer::setEffectsVolume(float volume) {
  _effectsVolume = std::clamp(volume, 0.0f, 1.0f);
  if (!_open) {
    return;
  }
  // Goes channel by channel because each keeps its own gain.
  for (size_t channel = 0; channel < _channels.size(); ++channel) {
    applyChannelVolume(static_cast<int>(channel));
  }
}

float SdlMixerAudioPlayer::getEffectsVolume() const { return _effectsVolume; }

void SdlMixerAudioPlayer::end() {
  if (!_open) {
    return;
  }
  Mix_HaltChannel(-1);
  Mix_HaltMusic();
  for (auto& [path, chunk] : _chunks) {
    Mix_FreeChunk(chunk);
  }
  _chunks.clear();
  if (_music) {
    Mix_FreeMusic(_music);
  }
  _music = nullptr;
  _musicPath.clear();
  _musicPaused = false;
  _channels.clear();
  Mix_UnregisterAllEffects(MIX_CHANNEL_POST);
  Mix_CloseAudio();
  _bus.reset();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  _open = false;
}

}  // namespace pw
