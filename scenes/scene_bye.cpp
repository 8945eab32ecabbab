/*
 * Builds a white screen with a looping skeleton, then runs two timers side by side that end in the
 * app's exit. The usual names run out of order here: playClosing only plays the sound and comes
 * before afterOpening, which ends the app.
 */
#include "scenes/scene_bye.hpp"

#include "engine/core/types.hpp"
#include "engine/render/layer_color.hpp"
#include "engine/spine/skeleton_animation.hpp"
#include "services/global_var.hpp"
#include "services/tirvo_audio.hpp"

namespace {

constexpr const char* kSkeletonFile = "spine/bye.json";
constexpr const char* kAtlasFile = "spine/bye.atlas";
constexpr const char* kAnimation = "Bye";
constexpr float kSkeletonScale = 0.9f;
// Where the skeleton's feet stand in the 1024 x 768 frame.
constexpr pw::Vec2 kSkeletonAt{512.0f, 256.0f};

}  // namespace

pw::RefPtr<pw::Scene> SceneBye::scene() { return createScene<SceneBye>(); }

bool SceneBye::init() {
  if (!beginBuild("SceneBye")) {
    return false;
  }
  finishBuild();
  if (pw::RefPtr<pw::LayerColor> white = pw::LayerColor::create(pw::Color4B{255, 255, 255, 255})) {
    white->setPosition(0.0f, 0.0f);
    addChild(white, 0);
  }
  pw::RefPtr<pw::SkeletonAnimation> skeleton =
      pw::SkeletonAnimation::createWithJsonFile(kSkeletonFile, kAtlasFile, kSkeletonScale);
  // Missing skeleton files do not stop the farewell: _skeleton stays null and the timers still
  // run.
  if (skeleton) {
    (void)skeleton->setAnimation(0, kAnimation, true);
    skeleton->setPosition(kSkeletonAt.x + rx, kSkeletonAt.y + GlobalVar::relativeSize.y);
    addChild(skeleton, 0);
  }
  _skeleton = skeleton.get();
  playOpening();
  return true;
}

bool SceneBye::onTouchBegan(pw::Touch* /*touch*/, pw::Event* /*event*/) { return !_freeze; }

void SceneBye::onKeyPressed(pw::KeyCode /*key*/, pw::Event* /*event*/) {}

void SceneBye::playOpening() {
  _freeze = true;
  // Both delays count from this moment, not one after the other, so the sound gets 2.0 - 0.3 = 1.7
  // s before the exit.
  runAfter(kByeSoundSeconds, [this] { playClosing(); });
  runAfter(kExitSeconds, [this] { afterOpening(); });
}

void SceneBye::afterOpening() {
  _freeze = false;
  GlobalVar::jniExitApp();
}

void SceneBye::playClosing() { TirvoAudio::playEffect("sfx/bye", false); }
