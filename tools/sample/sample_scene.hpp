#pragma once
// The sample's one screen: everything the engine draws, moving.

#include "engine/core/layer.hpp"
#include "engine/core/scene.hpp"

namespace pw {
class Label;
class ProgressTimer;
}  // namespace pw

namespace sample {

class SampleLayer : public pw::Layer {
 public:
  /// A scene holding a new sample layer (the atlas must be loaded).
  [[nodiscard]] static pw::RefPtr<pw::Scene> scene();
  bool init() override;
  void update(float dt) override;

 private:
  void addBackground();
  void addSprites();
  void addClipping();
  void addBar();
  void addParticles();
  void addButton();

  pw::Label* _tapsLabel = nullptr;
  pw::Label* _barLabel = nullptr;
  pw::ProgressTimer* _bar = nullptr;
  int _taps = 0;
  int _shownPercent = -1;
};

}  // namespace sample
