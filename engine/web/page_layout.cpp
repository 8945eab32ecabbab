#include "engine/web/page_layout.hpp"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <shared_mutex>
#include <thread>

#include "engine/base/main_thread_queue.hpp"
#include "engine/render/font_library.hpp"
#include "engine/web/master_stylesheet.hpp"
#include "engine/web/page_depth.hpp"

namespace pw {
namespace {

// Never destroyed: a layout that has not stopped when the process ends may still read it.
litehtml::context& sharedContext() {
  static litehtml::context* const context = [] {
    auto* made = new litehtml::context;
    made->load_master_stylesheet(webViewMasterStylesheet());
    return made;
  }();
  return *context;
}

struct Job {
  std::shared_ptr<const PageLayoutRequest> request;
  std::shared_ptr<std::atomic<bool>> cancel;
  PageLayoutThread::Done done;
};

class LayoutThread {
 public:
  // Never destroyed, so that a layout still running at the process's end
  // touches nothing gone; the holder stops the thread when the program ends,
  // waiting a moment for the layout under way (told to stop) and no longer.
  static LayoutThread& shared() {
    // The queue that results go to must outlive this thread.
    static MainThreadQueue& queue = MainThreadQueue::shared();
    (void)queue;
    static LayoutThread* const thread = new LayoutThread;
    struct Holder {
      ~Holder() { thread->stop(); }
    };
    static Holder holder;
    return *thread;
  }

  void submit(Job job) {
    std::lock_guard lock(_mutex);
    if (_stopping) {
      return;
    }
    _jobs.push_back(std::move(job));
    if (!_thread.joinable()) {
      _thread = std::thread([this] { run(); });
    }
    _changed.notify_all();
  }

  void stop() {
    std::unique_lock lock(_mutex);
    _stopping = true;
    for (Job& job : _jobs) {
      job.cancel->store(true);
    }
    if (_current) {
      _current->store(true);  // the layout under way stops within moments
    }
    _changed.notify_all();
    const bool ended =
        _changed.wait_for(lock, std::chrono::seconds(1), [this] { return _ended || !_thread.joinable(); });
    lock.unlock();
    if (_thread.joinable()) {
      if (ended) {
        _thread.join();
      } else {
        _thread.detach();  // the process ends around it
      }
    }
  }

 private:
  void run() {
    while (true) {
      Job job;
      {
        std::unique_lock lock(_mutex);
        _changed.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_stopping) {
          _ended = true;
          _changed.notify_all();
          return;
        }
        job = std::move(_jobs.front());
        _jobs.pop_front();
        _current = job.cancel;
      }
      std::unique_ptr<PageLayout> layout;
      if (!job.cancel->load()) {
        // Fonts of SDL_ttf are used until the layout ends: ending SDL_ttf waits for this.
        const std::shared_lock inUse(fontLibraryInUse());
        layout = layOutPage(*job.request, job.cancel.get());
        if (job.cancel->load()) {
          layout.reset();  // nobody waits for it; its fonts are closed while SDL_ttf still runs
        }
      }
      {
        std::lock_guard lock(_mutex);
        _current = nullptr;
      }
      if (layout) {
        // A task must be copyable: the page travels in a holder that the task empties.
        auto holder = std::make_shared<std::unique_ptr<PageLayout>>(std::move(layout));
        postToMainThread([done = std::move(job.done), cancel = job.cancel, holder] {
          if (!cancel->load() && *holder) {
            done(std::move(*holder));
          }
        });
      }
    }
  }

  std::mutex _mutex;
  std::condition_variable _changed;
  std::deque<Job> _jobs;
  std::shared_ptr<std::atomic<bool>> _current;
  bool _stopping = false;
  bool _ended = false;
  std::thread _thread;
};

}  // namespace

PageLayout::PageLayout() : container(std::make_unique<PageContainer>()) {}

PageLayout::~PageLayout() {
  // The document's elements and fonts belong to the container: they go first.
  document.reset();
}

std::unique_ptr<PageLayout> layOutPage(const PageLayoutRequest& request, const std::atomic<bool>* cancel) {
  const auto started = std::chrono::steady_clock::now();
  auto layout = std::make_unique<PageLayout>();
  // Read through before parsing, here rather than on the main thread: a page of megabytes takes a while.
  if (estimateNestingDepth(request.html, request.maxNestingDepth + 1) > request.maxNestingDepth) {
    layout->refused = "nests deeper than " + std::to_string(request.maxNestingDepth) + " elements";
    return layout;
  }
  const PageCount count = countPageElements(request.html, request.maxElements + 1);
  if (count.nodes > request.maxElements || count.tags > request.maxTags) {
    layout->refused = "has more than " + std::to_string(request.maxElements) + " elements (or " +
                      std::to_string(request.maxTags) + " tags)";
    return layout;
  }
  PageContainer& container = *layout->container;
  container.setPageAddress(request.address);
  container.setStylesheets(request.stylesheets);
  container.setPictureSizes(request.pictureSizes);
  const int width = std::max(1, request.width);
  const auto heightAt = [&](float scale) {
    return std::max(1, static_cast<int>(std::lround(request.viewHeight / std::max(scale, 0.01f))));
  };
  container.setClientSize(width, heightAt(1));
  LayoutBudget& budget = container.getBudget();
  budget.start(request.limits, cancel);
  // litehtml throws on some stylesheets it cannot read (a media query cut
  // short, "@media ("): such a page is refused here, at the one place that
  // calls into its parser, rather than ending the game.
  try {
    layout->document = litehtml::document::createFromUTF8(request.html.c_str(), &container, &sharedContext());
    if (layout->document && !budget.isSpent()) {
      layout->document->render(width);
    }
  } catch (const std::exception& error) {
    layout->document.reset();
    layout->refused = std::string("cannot be read (") + error.what() + ")";
    budget.stop();
    return layout;
  }
  if (layout->document && !budget.isSpent()) {
    const int pageWidth = layout->document->width();
    layout->scale = (request.scalesToFit && pageWidth > width)
                        ? static_cast<float>(width) / static_cast<float>(pageWidth)
                        : 1.0f;
    container.setClientSize(static_cast<int>(std::lround(static_cast<float>(width) / layout->scale)),
                            heightAt(layout->scale));
  }
  layout->complete = layout->document && !budget.isSpent();
  layout->steps = budget.getSteps();
  budget.stop();
  layout->seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  return layout;
}

void PageLayoutThread::submit(std::shared_ptr<const PageLayoutRequest> request,
                              std::shared_ptr<std::atomic<bool>> cancel, Done done) {
  LayoutThread::shared().submit(Job{std::move(request), std::move(cancel), std::move(done)});
}

}  // namespace pw
