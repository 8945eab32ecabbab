/*
 * Builds a scene through create, which returns null when allocation or init fails; init takes the
 * size the director reports.
 */
#include "engine/core/scene.hpp"

#include "engine/core/director.hpp"

namespace pw {

RefPtr<Scene> Scene::create() {
  RefPtr<Scene> scene = makeRef<Scene>();
  if (!scene || !scene->init()) {
    return nullptr;
  }
  return scene;
}

Scene::Scene() {
  setIgnoreAnchorPointForPosition(true);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
}

bool Scene::init() {
  setContentSize(Director::getInstance()->getWinSize());
  return true;
}

}  // namespace pw
