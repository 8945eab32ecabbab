#include "engine/render/picture_decoder.hpp"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <utility>

#include "engine/base/main_thread_queue.hpp"
#include "engine/render/picture_fit.hpp"
#include "engine/render/png_rows.hpp"

namespace pw {
namespace {

SDL_Surface* decodePng(std::string_view bytes, const PictureMeasure& m, std::string& why) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, m.width, m.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (surface == nullptr) {
    why = SDL_GetError();
    return nullptr;
  }
  if (!decodePngRows(bytes, surface->pixels, surface->pitch, m.width, m.height, why)) {
    SDL_FreeSurface(surface);
    return nullptr;
  }
  return surface;
}

// JPEG and GIF go to SDL_image's loader of that one kind: no other decoder
// of it ever reads data from outside.
SDL_Surface* decodeWithSdlImage(std::string_view bytes, const PictureMeasure& m, std::string& why) {
  if (bytes.size() > static_cast<size_t>(INT32_MAX)) {
    why = "too large";
    return nullptr;
  }
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (source == nullptr) {
    why = SDL_GetError();
    return nullptr;
  }
  SDL_Surface* decoded = m.format == PictureFormat::Jpeg ? IMG_LoadJPG_RW(source) : IMG_LoadGIF_RW(source);
  SDL_RWclose(source);
  if (decoded == nullptr) {
    why = IMG_GetError();
    return nullptr;
  }
  // The header was measured; a decoder that made something larger is not believed.
  const bool sizeAsSaid = m.format == PictureFormat::Jpeg ? decoded->w == m.width && decoded->h == m.height
                                                          : decoded->w <= m.width && decoded->h <= m.height;
  if (!sizeAsSaid || decoded->w <= 0 || decoded->h <= 0) {
    why = "decoded to another size than its header said";
    SDL_FreeSurface(decoded);
    return nullptr;
  }
  if (decoded->format->format == SDL_PIXELFORMAT_ARGB8888) {
    return decoded;
  }
  SDL_Surface* converted = SDL_ConvertSurfaceFormat(decoded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(decoded);
  if (converted == nullptr) {
    why = SDL_GetError();
  }
  return converted;
}

// A decoded surface on its way to the main thread.
struct OwnedSurface {
  explicit OwnedSurface(SDL_Surface* s) : surface(s) {}
  ~OwnedSurface() { SDL_FreeSurface(surface); }
  OwnedSurface(const OwnedSurface&) = delete;
  OwnedSurface& operator=(const OwnedSurface&) = delete;
  SDL_Surface* release() { return std::exchange(surface, nullptr); }
  SDL_Surface* surface;
};

}  // namespace

SDL_Surface* decodeMeasuredPicture(std::string_view bytes, const PictureMeasure& measure, int fitWidth,
                                   int fitHeight, std::string& why) {
  SDL_Surface* surface = measure.format == PictureFormat::Png ? decodePng(bytes, measure, why)
                                                              : decodeWithSdlImage(bytes, measure, why);
  if (surface == nullptr) {
    return nullptr;
  }
  int w = 0;
  int h = 0;
  fittedSize(surface->w, surface->h, fitWidth, fitHeight, w, h);
  if (w == surface->w && h == surface->h) {
    return surface;
  }
  SDL_Surface* fitted = fitPicture(surface, fitWidth, fitHeight);
  SDL_FreeSurface(surface);
  if (fitted == nullptr) {
    why = SDL_GetError();
  }
  return fitted;
}

PictureDecoder& PictureDecoder::shared() {
  // Touching the main-thread queue first makes it outlive the decoder: no
  // finished picture is ever posted into a destroyed queue.
  struct Holder {
    Holder() {
      (void)MainThreadQueue::shared();
      // SDL_image's JPEG library is loaded here, on the main thread, before
      // the worker's first JPEG asks for it.
      (void)IMG_Init(IMG_INIT_JPG);
    }
    PictureDecoder decoder;
  };
  static Holder holder;
  return holder.decoder;
}

PictureDecoder::~PictureDecoder() { shutdown(); }

void PictureDecoder::handedBack(uint64_t ticket) {
  std::lock_guard lock(_mutex);
  _taken = std::max(_taken, ticket);
  _wake.notify_all();
}

void PictureDecoder::decode(std::string bytes, const PictureMeasure& measure, int fitWidth, int fitHeight,
                            Done done) {
  {
    std::lock_guard lock(_mutex);
    if (!_stopping) {
      _jobs.push_back(Job{std::move(bytes), measure, fitWidth, fitHeight, std::move(done)});
      if (!_started) {
        _started = true;
        _thread = std::thread([this] { run(); });
      }
      _wake.notify_one();
      return;
    }
  }
  if (done) {
    postToMainThread([done = std::move(done)] { done(nullptr, "the decoder has stopped"); });
  }
}

size_t PictureDecoder::getPending() const {
  std::lock_guard lock(_mutex);
  return _jobs.size() + _running;
}

void PictureDecoder::shutdown() {
  std::deque<Job> dropped;
  {
    std::lock_guard lock(_mutex);
    _stopping = true;
    dropped.swap(_jobs);
    _wake.notify_all();
  }
  if (_thread.joinable() && _thread.get_id() != std::this_thread::get_id()) {
    _thread.join();
  }
}

void PictureDecoder::run() {
  for (;;) {
    Job job;
    {
      std::unique_lock lock(_mutex);
      _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
      if (_stopping) {
        break;
      }
      job = std::move(_jobs.front());
      _jobs.pop_front();
      ++_running;
    }
    std::string why;
    SDL_Surface* surface = decodeMeasuredPicture(job.bytes, job.measure, job.fitWidth, job.fitHeight, why);
    job.bytes = std::string();  // the file's bytes go before the next job's arrive
    // Looked through here, so the main thread need not.
    const bool opaque = surface != nullptr && Texture::isSurfaceOpaque(surface);
    // Held so that a task dropped unrun (the engine ending) still frees it.
    auto held = std::make_shared<OwnedSurface>(surface);
    uint64_t ticket = 0;
    {
      std::lock_guard lock(_mutex);
      ticket = ++_posted;
    }
    // The texture is made on the main thread, where every texture lives.
    postToMainThread([this, ticket, held = std::move(held), opaque, why = std::move(why),
                      done = std::move(job.done)]() mutable {
      handedBack(ticket);
      RefPtr<Texture> texture;
      if (SDL_Surface* pixels = held->release()) {
        texture = Texture::createWithSurface(pixels, opaque);  // which takes it over
        if (!texture) {
          why = "no texture could be made of it";
        }
      }
      if (done) {
        done(std::move(texture), why);
      }
    });
    // One finished picture per frame: making a large texture costs the main
    // thread milliseconds, and two in one frame would add up. The next job
    // waits until this one was taken (or for a main thread that stopped draining).
    std::unique_lock lock(_mutex);
    --_running;
    _wake.wait_for(lock, kHandBackWait, [this, ticket] { return _stopping || _taken >= ticket; });
  }
  // SDL keeps its error text per thread; a thread it did not start must let go of it itself.
  SDL_TLSCleanup();
}

}  // namespace pw
