#pragma once
// The straight track a volume knob runs along: 406 units long, centred on its
// bar. Its ends are the values 0 and 1 exactly, whatever the screen's offset.

namespace kavrolin {

struct SliderTrack {
  static constexpr float kHalfLength = 203.0f;
  static constexpr float kLength = 2.0f * kHalfLength;

  /// The bar's centre x, the middle of the track.
  float centreX = 0.0f;

  [[nodiscard]] constexpr float left() const { return centreX - kHalfLength; }
  [[nodiscard]] constexpr float right() const { return centreX + kHalfLength; }

  /// Where the knob of a value from 0 to 1 stands.
  [[nodiscard]] constexpr float knobX(float value) const { return left() + value * kLength; }

  /// x pinned to the track's ends.
  [[nodiscard]] constexpr float pin(float x) const {
    if (x > right()) {
      return right();
    }
    if (x < left()) {
      return left();
    }
    return x;
  }

  /// The value of a knob standing at x: 0 at the left end, 1 at the right end.
  [[nodiscard]] constexpr float valueAt(float x) const {
    // The ends are answered directly: with a fractional offset the
    // subtraction below could land a hair short of 1.
    if (x >= right()) {
      return 1.0f;
    }
    if (x <= left()) {
      return 0.0f;
    }
    return (x - left()) / kLength;
  }
};

/// A stored volume as a slider shows it: anything outside 0..1 (a NaN included) shows fallback instead.
[[nodiscard]] constexpr float shownVolume(float stored, float fallback) {
  return stored >= 0.0f && stored <= 1.0f ? stored : fallback;
}

}  // namespace kavrolin
