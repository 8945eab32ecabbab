#pragma once
// Pictures from outside decoded off the main thread. The caller measures the
// picture first (picture_measure.hpp) and hands over only what fits its
// limits; one worker thread decodes the jobs in turn, fits each to the place
// it will be shown in, and hands the finished texture back on the main
// thread, the way the downloader hands back its transfers. Jobs wait their
// turn, so a page of many pictures never decodes them all at once.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "engine/core/ref.hpp"
#include "engine/render/picture_measure.hpp"
#include "engine/render/texture.hpp"

struct SDL_Surface;

namespace pw {

/// Decodes a measured picture into a new ARGB8888 surface, made smaller to fit
/// fitWidth x fitHeight when it is larger (0 x 0: its own size). Any thread.
/// nullptr with the reason in why when the data does not decode, or decodes
/// to another size than its header said.
[[nodiscard]] SDL_Surface* decodeMeasuredPicture(std::string_view bytes, const PictureMeasure& measure,
                                                 int fitWidth, int fitHeight, std::string& why);

class PictureDecoder {
 public:
  /// Runs on the main thread with the texture, or with nullptr and the reason.
  using Done = std::function<void(RefPtr<Texture> texture, const std::string& why)>;

  /// The process-wide decoder; its thread starts with the first job and stops when the program exits.
  [[nodiscard]] static PictureDecoder& shared();

  PictureDecoder() = default;
  /// Drops the waiting jobs (their handlers never run) and waits for the one being decoded.
  ~PictureDecoder();
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  /// Queues a picture; done runs later on the main thread (never inside this call). Any thread.
  void decode(std::string bytes, const PictureMeasure& measure, int fitWidth, int fitHeight, Done done);
  /// Jobs queued or being decoded.
  [[nodiscard]] size_t getPending() const;
  /// Stops the thread; jobs queued after it end with "the decoder has stopped".
  void shutdown();

 private:
  struct Job {
    std::string bytes;
    PictureMeasure measure;
    int fitWidth = 0;
    int fitHeight = 0;
    Done done;
  };
  void run();
  /// The main thread has taken the finished picture of that ticket.
  void handedBack(uint64_t ticket);

  /// How long the worker waits for the main thread to take a finished picture
  /// before it goes on (a main thread that has stopped draining).
  static constexpr std::chrono::milliseconds kHandBackWait{500};

  mutable std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  size_t _running = 0;
  bool _stopping = false;
  bool _started = false;
  uint64_t _posted = 0;  // finished pictures handed to the main thread
  uint64_t _taken = 0;   // the last of them the main thread took
  std::thread _thread;
};

}  // namespace pw
