// pw_sample: the engine's own sample. Runs in a window, or headless with
//   pw_sample --headless --screenshot frame.png [--ticks 150]
// to save the frame drawn after that many ticks.

#include "engine/base/log.hpp"
#include "engine/core/director.hpp"
#include "engine/render/application.hpp"
#include "engine/render/sprite_frame_cache.hpp"
#include "engine/services/file_utils.hpp"
#include "sample_atlas.hpp"
#include "sample_scene.hpp"

namespace {

class SampleApplication : public pw::Application {
 public:
  bool applicationDidFinishLaunching() override {
    pw::Director* director = pw::Director::getInstance();
    // The scene is laid out for 1366 x 768; other window shapes show all of it, with bands.
    director->setDesignResolutionSize(1366, 768, pw::ResolutionPolicy::ShowAll);
    const std::string plist = sample::writeSampleAtlas(pw::FileUtils::getWritablePath() + "sample");
    if (plist.empty() || !pw::SpriteFrameCache::getInstance().addSpriteFramesWithFile(plist)) {
      return false;
    }
    pw::RefPtr<pw::Scene> scene = sample::SampleLayer::scene();
    if (!scene) {
      return false;
    }
    director->runWithScene(scene);
    return true;
  }
  void applicationDidEnterBackground() override { pw::Director::getInstance()->stopAnimation(); }
  void applicationWillEnterForeground() override { pw::Director::getInstance()->startAnimation(); }
};

}  // namespace

int main(int argc, char** argv) {
  SampleApplication app;
  return app.run(pw::Application::parseOptions(argc, argv));
}
