#pragma once
// A scene that replaces the running scene through a colour: the colour fades
// in over the old scene, the new scene is shown, the colour fades out, and
// then the director switches to the new scene for good. Touches and keys are
// off while it runs.

#include "engine/core/scene.hpp"

namespace pw {

/// Base of scene transitions: owns the outgoing and the incoming scene.
class TransitionScene : public Scene {
 public:
  [[nodiscard]] Scene* getInScene() const { return _inScene; }
  [[nodiscard]] Scene* getOutScene() const { return _outScene; }
  [[nodiscard]] double getDuration() const { return _duration; }

  void onEnter() override;
  void onExit() override;
  void cleanup() override;
  void visit(Renderer& renderer, const AffineTransform& parentWorld) override;

 protected:
  TransitionScene(double duration, RefPtr<Scene> inScene);
  /// Ends the transition: the director switches to the incoming scene next tick.
  void finish();

  RefPtr<Scene> _inScene;
  RefPtr<Scene> _outScene;
  double _duration = 0.0;
};

class TransitionFade : public TransitionScene {
 public:
  /// Fades through the colour over duration seconds (half in, half out).
  [[nodiscard]] static RefPtr<TransitionFade> create(float duration, RefPtr<Scene> scene,
                                                     const Color3B& color = Color3B::BLACK);
  void onEnter() override;
  void onExit() override;
  /// The colour overlay (a full-screen node whose opacity carries the fade).
  [[nodiscard]] Node* getOverlay() const { return _overlay; }

 private:
  TransitionFade(double duration, RefPtr<Scene> scene, const Color3B& color);
  Color3B _color;
  Node* _overlay = nullptr;
};

}  // namespace pw
