#pragma once
// Plays one animation of a skeleton on track 0: keeps the track's time,
// loops it, and poses the skeleton at that time.

#include <memory>
#include <string>

#include "engine/spine/skeleton_data.hpp"

namespace pw::spine {

class Skeleton;

class AnimationState {
 public:
  explicit AnimationState(std::shared_ptr<const SkeletonData> data);

  /// Starts the named animation from its beginning on the track; false (and
  /// no change) for an unknown name or a track other than 0, the only one.
  [[nodiscard]] bool setAnimation(int track, const std::string& name, bool loop);
  /// Stops the track; the skeleton then stays in its setup pose.
  void clearTrack(int track);
  /// The animation playing on the track, or null.
  [[nodiscard]] const Animation* getCurrent(int track) const;

  /// Speed of the track's time: 2 plays twice as fast, 0 holds the pose.
  void setTimeScale(float timeScale) { _timeScale = timeScale; }
  [[nodiscard]] float getTimeScale() const { return _timeScale; }

  /// Advances the track by dt seconds times the time scale.
  void update(float dt);
  /// Seconds played since setAnimation (not wrapped by the loop).
  [[nodiscard]] double getTrackTime() const { return _trackTime; }
  /// The time inside the animation that apply poses: wrapped when looping,
  /// held at the end otherwise.
  [[nodiscard]] float getAnimationTime() const;

  /// Puts the skeleton into its setup pose and then into the track's pose
  /// (world transforms are left to the caller).
  void apply(Skeleton& skeleton) const;

 private:
  std::shared_ptr<const SkeletonData> _data;
  const Animation* _current = nullptr;
  bool _loop = false;
  float _timeScale = 1.0f;
  double _trackTime = 0.0;  // Double, so a loop that runs for hours keeps its tick-exact phase.
};

}  // namespace pw::spine
