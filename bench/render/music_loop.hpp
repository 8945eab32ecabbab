#pragma once
// The least work that plays a screen's music: one Ogg Vorbis file decoded
// straight into an SDL audio device in its own format (16-bit, its own rate
// and channels), looped, with no mixer, no conversion and no volume. The
// dirty-tile baseline plays it beside its frames, so that a screen whose
// music the game decodes is compared with a program that decodes it too.

#include <SDL.h>
#include <vorbis/vorbisfile.h>

#include <atomic>
#include <string>

class MusicLoop {
 public:
  MusicLoop() = default;
  MusicLoop(const MusicLoop&) = delete;
  MusicLoop& operator=(const MusicLoop&) = delete;
  ~MusicLoop();

  /// Opens path and starts playing it on the default device, looping. On
  /// failure says why (error()) and plays nothing.
  bool start(const std::string& path);
  [[nodiscard]] const std::string& error() const { return _error; }
  /// Seconds of music decoded so far.
  [[nodiscard]] double decodedSeconds() const;

 private:
  static void fill(void* self, Uint8* out, int length);

  OggVorbis_File _file{};
  bool _open = false;
  SDL_AudioDeviceID _device = 0;
  long _rate = 0;
  int _channels = 0;
  std::atomic<long long> _decodedBytes{0};  // written by the audio thread
  bool _broken = false;
  std::string _error;
};
