#include "music_loop.hpp"

#include <cstring>

namespace {
// SDL's default for a game: about 23 ms at 44.1 kHz, as the game asks for.
constexpr Uint16 kSamplesPerCallback = 1024;
}  // namespace

MusicLoop::~MusicLoop() {
  if (_device != 0) {
    SDL_CloseAudioDevice(_device);
  }
  if (_open) {
    ov_clear(&_file);
  }
}

bool MusicLoop::start(const std::string& path) {
  if (ov_fopen(path.c_str(), &_file) != 0) {
    _error = path + " is not an Ogg Vorbis file";
    return false;
  }
  _open = true;
  const vorbis_info* info = ov_info(&_file, -1);
  if (!info || info->channels < 1 || info->channels > 8 || info->rate < 8000 || info->rate > 192000) {
    _error = path + " has no usable stream";
    return false;
  }
  _rate = info->rate;
  _channels = info->channels;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    _error = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(_rate);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(_channels);
  want.samples = kSamplesPerCallback;
  want.callback = &MusicLoop::fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts if the device wants another format, as it would for the game.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (_device == 0) {
    _error = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(_device, 0);
  return true;
}

double MusicLoop::decodedSeconds() const {
  if (_rate == 0 || _channels == 0) {
    return 0;
  }
  return static_cast<double>(_decodedBytes.load()) / (static_cast<double>(_rate) * _channels * 2);
}

void MusicLoop::fill(void* self, Uint8* out, int length) {
  auto& music = *static_cast<MusicLoop*>(self);
  int bitstream = 0;
  bool rewound = false;
  while (length > 0) {
    if (music._broken) {
      std::memset(out, 0, static_cast<size_t>(length));
      return;
    }
    const long got = ov_read(&music._file, reinterpret_cast<char*>(out), length,
                             SDL_BYTEORDER == SDL_BIG_ENDIAN, 2, 1, &bitstream);
    if (got > 0) {
      out += got;
      length -= static_cast<int>(got);
      music._decodedBytes += got;
      rewound = false;
      continue;
    }
    // The end (or a damaged page): back to the start, once; twice in a row means nothing decodes.
    if (rewound || ov_pcm_seek(&music._file, 0) != 0) {
      music._broken = true;
    }
    rewound = true;
  }
}
