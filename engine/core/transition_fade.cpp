/*
 * Runs a scene change as a scene of its own that holds both the old and the new scene until the
 * director takes over the new one. TransitionFade::onEnter starts both scenes' part, hides the new
 * one and gives the overlay an action sequence whose middle step swaps visibility and whose last
 * step calls finish. The replacement then leads to onExit, which turns input back on and removes
 * the overlay.
 */
#include "engine/core/transition_fade.hpp"

#include "engine/base/log.hpp"
#include "engine/core/actions.hpp"
#include "engine/core/director.hpp"
#include "engine/core/renderer.hpp"
#include "engine/core/time.hpp"

namespace pw {
namespace {

constexpr int kOverlayZOrder = 2;
const char* const kFinishKey = "pw.transition.finish";

// A full-screen rectangle of one colour; its opacity carries the fade.
class FadeOverlay : public Node {
 public:
  explicit FadeOverlay(const Color3B& color) {
    setColor(color);
    setOpacity(0);
    setContentSize(Director::getInstance()->getWinSize());
  }

  void draw(Renderer& renderer, const AffineTransform& world) override {
    const Size& size = getContentSize();
    const Color4B color(getDisplayedColor(), getDisplayedOpacity());
    const Vertex quad[4] = {
        {world.apply({0.0f, 0.0f}), {0.0f, 1.0f}, color},
        {world.apply({size.width, 0.0f}), {1.0f, 1.0f}, color},
        {world.apply({0.0f, size.height}), {0.0f, 0.0f}, color},
        {world.apply({size.width, size.height}), {1.0f, 0.0f}, color},
    };
    renderer.drawQuad(nullptr, quad, BlendMode::Alpha);
  }
};

}  // namespace

TransitionScene::TransitionScene(double duration, RefPtr<Scene> inScene)
    : _inScene(std::move(inScene)), _duration(duration) {
  // With no running scene, an empty one takes its place, so the methods below can use _outScene
  // without a null test.
  _outScene = Director::getInstance()->getRunningScene();
  if (!_outScene) {
    _outScene = Scene::create();
  }
}

void TransitionScene::onEnter() {
  Scene::onEnter();
  Director::getInstance()->getEventDispatcher()->setEnabled(false);
  _outScene->onExitTransitionDidStart();
  _inScene->onEnter();
}

void TransitionScene::onExit() {
  Scene::onExit();
  Director::getInstance()->getEventDispatcher()->setEnabled(true);
  // The outgoing scene exits only if it is still running, so it does not get a second onExit.
  if (_outScene->isRunning()) {
    _outScene->onExit();
  }
  _inScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
  Scene::cleanup();
  // Only the outgoing scene is cleaned up here; the incoming one lives on as the running scene.
  _outScene->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentWorld) {
  if (!isVisible()) {
    return;
  }
  _outScene->visit(renderer, parentWorld);
  _inScene->visit(renderer, parentWorld);
  // The transition's own children come last, so the overlay lies over both scenes.
  Scene::visit(renderer, parentWorld);
}

void TransitionScene::finish() {
  // finish is called from the overlay's own action. Scheduling the switch keeps onExit from
  // removing the overlay while that action is still being stepped.
  scheduleOnce([this](float) { Director::getInstance()->replaceScene(_inScene); }, 0.0f, kFinishKey);
}

RefPtr<TransitionFade> TransitionFade::create(float duration, RefPtr<Scene> scene, const Color3B& color) {
  if (!scene) {
    logError("TransitionFade::create: no scene");
    return nullptr;
  }
  RefPtr<TransitionFade> transition(new (std::nothrow)
                                        TransitionFade(snapSeconds(duration), std::move(scene), color));
  if (!transition || !transition->init()) {
    return nullptr;
  }
  return transition;
}

TransitionFade::TransitionFade(double duration, RefPtr<Scene> scene, const Color3B& color)
    : TransitionScene(duration, std::move(scene)), _color(color) {}

void TransitionFade::onEnter() {
  TransitionScene::onEnter();
  _inScene->setVisible(false);
  RefPtr<Node> overlay = makeRef<FadeOverlay>(_color);
  if (!overlay) {
    return;
  }
  _overlay = overlay.get();
  addChild(overlay, kOverlayZOrder);
  // A duration of 1.0 gives 0.5 seconds to each fade, with the swap hidden under the full colour.
  const auto half = static_cast<float>(_duration / 2.0);
  overlay->runAction(Sequence::create(FadeIn::create(half), CallFunc::create([this] {
                                        _outScene->setVisible(false);
                                        _inScene->setVisible(true);
                                      }),
                                      FadeOut::create(half), CallFunc::create([this] { finish(); })));
}

void TransitionFade::onExit() {
  TransitionScene::onExit();
  if (_overlay != nullptr) {
    removeChild(_overlay, true);
    _overlay = nullptr;
  }
}

}  // namespace pw
