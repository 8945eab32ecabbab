#pragma once
// Timed actions that tween one property of the target: position, scale,
// rotation, opacity, colour, visibility, or nothing (a delay).

#include <cstdint>

#include "engine/core/actions/action.hpp"
#include "engine/core/types.hpp"

namespace pw {

/// Moves by a delta; simultaneous moves (and outside position changes) add up.
class MoveBy : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<MoveBy> create(float duration, const Vec2& delta);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  Vec2 _delta;
  Vec2 _start;
  Vec2 _previous;
};

/// Moves to a point: a move-by of (end - position at start).
class MoveTo : public MoveBy {
 public:
  [[nodiscard]] static RefPtr<MoveTo> create(float duration, const Vec2& position);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;

 private:
  Vec2 _end;
};

/// Scales to the given factors.
class ScaleTo : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<ScaleTo> create(float duration, float scale);
  [[nodiscard]] static RefPtr<ScaleTo> create(float duration, float scaleX, float scaleY);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  float _endX = 1.0f, _endY = 1.0f;
  float _startX = 1.0f, _startY = 1.0f;
  float _deltaX = 0.0f, _deltaY = 0.0f;
};

/// Scales by the given factors (end = start · factor).
class ScaleBy : public ScaleTo {
 public:
  [[nodiscard]] static RefPtr<ScaleBy> create(float duration, float scale);
  [[nodiscard]] static RefPtr<ScaleBy> create(float duration, float scaleX, float scaleY);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
};

/// Turns to an angle the short way round (so 360 from 0 does not move).
class RotateTo : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<RotateTo> create(float duration, float degrees);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  float _end = 0.0f;
  float _start = 0.0f;
  float _diff = 0.0f;
};

/// Turns by an angle, without wrapping.
class RotateBy : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<RotateBy> create(float duration, float deltaDegrees);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  float _delta = 0.0f;
  float _start = 0.0f;
};

/// Fades from the opacity at start to a target opacity (truncated per step).
class FadeTo : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<FadeTo> create(float duration, uint8_t opacity);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  uint8_t _to = 0;
  uint8_t _from = 0;
};

/// Fades to 255.
class FadeIn : public FadeTo {
 public:
  [[nodiscard]] static RefPtr<FadeIn> create(float duration);
  [[nodiscard]] RefPtr<Action> clone() const override;
};

/// Fades to 0.
class FadeOut : public FadeTo {
 public:
  [[nodiscard]] static RefPtr<FadeOut> create(float duration);
  [[nodiscard]] RefPtr<Action> clone() const override;
};

/// Tints from the colour at start to a colour.
class TintTo : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<TintTo> create(float duration, const Color3B& color);
  [[nodiscard]] static RefPtr<TintTo> create(float duration, uint8_t r, uint8_t g, uint8_t b);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  Color3B _to;
  Color3B _from;
};

/// Tints by signed deltas per channel.
class TintBy : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<TintBy> create(float duration, int16_t dr, int16_t dg, int16_t db);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 private:
  int16_t _dr = 0, _dg = 0, _db = 0;
  Color3B _from;
};

/// Blinks n times: hidden in the first half of each slice; stop() restores
/// the visibility the node had at start.
class Blink : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<Blink> create(float duration, int blinks);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;
  void stop() override;

 private:
  int _times = 1;
  bool _originalVisible = true;
};

/// Jumps n times by a delta with a given height; stacks like MoveBy.
class JumpBy : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<JumpBy> create(float duration, const Vec2& delta, float height, int jumps);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;
  void update(double t) override;

 protected:
  Vec2 _delta;
  float _height = 0.0f;
  int _jumps = 1;
  Vec2 _start;
  Vec2 _previous;
};

/// Jumps to a point (delta = end - position at start).
class JumpTo : public JumpBy {
 public:
  [[nodiscard]] static RefPtr<JumpTo> create(float duration, const Vec2& position, float height, int jumps);
  [[nodiscard]] RefPtr<Action> clone() const override;
  void startWithTarget(Node* target) override;

 private:
  Vec2 _end;
};

/// Does nothing for its duration.
class DelayTime : public ActionInterval {
 public:
  [[nodiscard]] static RefPtr<DelayTime> create(float duration);
  [[nodiscard]] RefPtr<Action> clone() const override;
};

}  // namespace pw
