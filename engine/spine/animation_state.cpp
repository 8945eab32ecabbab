/*
 * Turns elapsed time into a pose: update moves the track's clock on, then apply resets the
 * skeleton and lets the current animation write its values at the time getAnimationTime derives
 * from that clock.
 */
#include "engine/spine/animation_state.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/spine/skeleton.hpp"

namespace pw::spine {

AnimationState::AnimationState(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {}

bool AnimationState::setAnimation(int track, const std::string& name, bool loop) {
  if (track != 0) {
    return false;
  }
  const Animation* animation = _data->findAnimation(name);
  if (animation == nullptr) {
    return false;
  }
  // Points into _data, whose shared ownership keeps the animation alive.
  _current = animation;
  _loop = loop;
  _trackTime = 0.0;
  return true;
}

void AnimationState::clearTrack(int track) {
  if (track == 0) {
    _current = nullptr;
  }
}

const Animation* AnimationState::getCurrent(int track) const { return track == 0 ? _current : nullptr; }

void AnimationState::update(float dt) {
  if (_current == nullptr) {
    return;
  }
  _trackTime += static_cast<double>(dt) * static_cast<double>(_timeScale);
  // A negative time scale can run the track back to its start but not beyond.
  if (_trackTime < 0.0) {
    _trackTime = 0.0;
  }
}

float AnimationState::getAnimationTime() const {
  if (_current == nullptr) {
    return 0.0f;
  }
  const double duration = _current->duration;
  if (duration <= 0.0) {
    return 0.0f;
  }
  if (!_loop) {
    return static_cast<float>(std::min(_trackTime, duration));
  }
  // With a duration of 2, a track time of 5 gives 1, and exactly 2 gives 0, the start again.
  return static_cast<float>(std::fmod(_trackTime, duration));
}

void AnimationState::apply(Skeleton& skeleton) const {
  skeleton.setToSetupPose();
  if (_current != nullptr) {
    _current->apply(skeleton, getAnimationTime());
  }
}

}  // namespace pw::spine
