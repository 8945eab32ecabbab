#pragma once
// Stops a scene test at the screen's own boundary: while one of these lives,
// every screen asked for is recorded and answered with a bare stand-in (its
// layer named after the screen) instead of the game's screen.

#include <vector>

#include "app/screen_registry.hpp"
#include "engine/core/layer.hpp"
#include "engine/core/scene.hpp"

namespace kavrolin::test {

class ScreenRequests {
 public:
  ScreenRequests() {
    setScreenFactoryForTests([this](ScreenId id) -> pw::RefPtr<pw::Scene> {
      asked.push_back(id);
      pw::RefPtr<pw::Scene> scene = pw::Scene::create();
      pw::RefPtr<pw::Layer> layer = pw::Layer::create();
      layer->setName(screenName(id));
      scene->addChild(layer, 0, 1);
      return scene;
    });
  }
  ~ScreenRequests() { setScreenFactoryForTests({}); }
  ScreenRequests(const ScreenRequests&) = delete;
  ScreenRequests& operator=(const ScreenRequests&) = delete;

  /// The screens asked for, oldest first.
  std::vector<ScreenId> asked;
};

}  // namespace kavrolin::test
