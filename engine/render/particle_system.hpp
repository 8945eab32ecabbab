#pragma once
// A gravity-mode particle emitter: particles are born at the emitter with
// randomised life, direction, speed, accelerations, size, colour and spin,
// move under gravity and radial/tangential acceleration, and fade linearly
// to their end values. Random numbers come from the engine's shared engine.

#include <vector>

#include "engine/core/node.hpp"
#include "engine/core/renderer.hpp"
#include "engine/render/texture.hpp"

namespace pw {

class ParticleSystem : public Node {
 public:
  enum class PositionType {
    /// Particles keep the world position they were born at (the emitter moves on).
    Free,
    /// Particles move with the emitter.
    Grouped,
  };
  static constexpr float kDurationInfinity = -1;
  static constexpr float kStartSizeEqualToEndSize = -1;

  /// An emitter for at most total live particles; active at once, no texture (a soft white disc is drawn).
  [[nodiscard]] static RefPtr<ParticleSystem> createWithTotalParticles(int total);
  ParticleSystem();
  [[nodiscard]] virtual bool initWithTotalParticles(int total);

  void onEnter() override;
  void onExit() override;
  void update(float dt) override;
  void draw(Renderer& renderer, const AffineTransform& world) override;

  /// Kills the live particles and starts emitting again from time 0.
  void resetSystem();
  /// Stops emitting; live particles finish their lives.
  void stopSystem();
  [[nodiscard]] bool isActive() const { return _active; }
  [[nodiscard]] bool isFull() const { return static_cast<int>(_particles.size()) >= _totalParticles; }
  [[nodiscard]] int getParticleCount() const { return static_cast<int>(_particles.size()); }

  void setTotalParticles(int total);
  [[nodiscard]] int getTotalParticles() const { return _totalParticles; }
  /// Seconds of emission; kDurationInfinity emits forever.
  void setDuration(float seconds) { _duration = seconds; }
  [[nodiscard]] float getDuration() const { return _duration; }
  /// Particles born per second.
  void setEmissionRate(float rate) { _emissionRate = rate; }
  [[nodiscard]] float getEmissionRate() const { return _emissionRate; }
  void setLife(float seconds) { _life = seconds; }
  void setLifeVar(float seconds) { _lifeVar = seconds; }
  [[nodiscard]] float getLife() const { return _life; }
  [[nodiscard]] float getLifeVar() const { return _lifeVar; }
  void setSpeed(float speed) { _speed = speed; }
  void setSpeedVar(float speed) { _speedVar = speed; }
  [[nodiscard]] float getSpeed() const { return _speed; }
  [[nodiscard]] float getSpeedVar() const { return _speedVar; }
  /// Direction of emission in degrees (90 is up).
  void setAngle(float degrees) { _angle = degrees; }
  void setAngleVar(float degrees) { _angleVar = degrees; }
  [[nodiscard]] float getAngle() const { return _angle; }
  [[nodiscard]] float getAngleVar() const { return _angleVar; }
  void setGravity(const Vec2& gravity) { _gravity = gravity; }
  [[nodiscard]] const Vec2& getGravity() const { return _gravity; }
  /// Acceleration away from the emitter (negative pulls in).
  void setRadialAccel(float accel) { _radialAccel = accel; }
  void setRadialAccelVar(float accel) { _radialAccelVar = accel; }
  [[nodiscard]] float getRadialAccel() const { return _radialAccel; }
  /// Acceleration around the emitter, counter-clockwise.
  void setTangentialAccel(float accel) { _tangentialAccel = accel; }
  void setTangentialAccelVar(float accel) { _tangentialAccelVar = accel; }
  [[nodiscard]] float getTangentialAccel() const { return _tangentialAccel; }
  void setStartSize(float size) { _startSize = size; }
  void setStartSizeVar(float size) { _startSizeVar = size; }
  /// kStartSizeEqualToEndSize keeps each particle's start size.
  void setEndSize(float size) { _endSize = size; }
  void setEndSizeVar(float size) { _endSizeVar = size; }
  [[nodiscard]] float getStartSize() const { return _startSize; }
  [[nodiscard]] float getEndSize() const { return _endSize; }
  void setStartColor(const Color4F& color) { _startColor = color; }
  void setStartColorVar(const Color4F& color) { _startColorVar = color; }
  void setEndColor(const Color4F& color) { _endColor = color; }
  void setEndColorVar(const Color4F& color) { _endColorVar = color; }
  [[nodiscard]] const Color4F& getStartColor() const { return _startColor; }
  [[nodiscard]] const Color4F& getStartColorVar() const { return _startColorVar; }
  [[nodiscard]] const Color4F& getEndColor() const { return _endColor; }
  /// Spin in degrees, clockwise.
  void setStartSpin(float degrees) { _startSpin = degrees; }
  void setStartSpinVar(float degrees) { _startSpinVar = degrees; }
  void setEndSpin(float degrees) { _endSpin = degrees; }
  void setEndSpinVar(float degrees) { _endSpinVar = degrees; }
  /// Birth positions spread by ± this around the emitter.
  void setPosVar(const Vec2& variance) { _posVar = variance; }
  [[nodiscard]] const Vec2& getPosVar() const { return _posVar; }
  void setPositionType(PositionType type) { _positionType = type; }
  [[nodiscard]] PositionType getPositionType() const { return _positionType; }
  /// When set, the emitter removes itself from its parent once it is empty and stopped.
  void setAutoRemoveOnFinish(bool remove) { _autoRemoveOnFinish = remove; }
  [[nodiscard]] bool isAutoRemoveOnFinish() const { return _autoRemoveOnFinish; }
  /// Additive blending (source alpha, one) instead of normal alpha blending.
  void setBlendAdditive(bool additive) { _blendAdditive = additive; }
  [[nodiscard]] bool isBlendAdditive() const { return _blendAdditive; }

  /// Draws every particle with the whole texture.
  void setTexture(Texture* texture);
  /// Draws every particle with rect of texture (pixels, y down; maybe stored turned).
  void setTextureWithRect(Texture* texture, const Rect& rect, bool rotated = false);
  [[nodiscard]] Texture* getTexture() const { return _texture.get(); }

  /// One live particle; pos is relative to the emitter.
  struct Particle {
    Vec2 pos;
    Vec2 birthOrigin;  // the emitter's world origin at birth
    Vec2 velocity;
    Color4F color;
    Color4F deltaColor;
    float size = 0;
    float deltaSize = 0;
    float rotation = 0;
    float deltaRotation = 0;
    float timeToLive = 0;
    float radialAccel = 0;
    float tangentialAccel = 0;
  };

  /// The live particles (for tests and custom drawing).
  [[nodiscard]] const std::vector<Particle>& getParticles() const { return _particles; }

 protected:
  void addParticle();

  std::vector<Particle> _particles;
  int _totalParticles = 0;
  bool _active = true;
  double _elapsed = 0;
  double _emitCounter = 0;
  float _duration = kDurationInfinity;
  float _emissionRate = 0;
  float _life = 0, _lifeVar = 0;
  float _speed = 0, _speedVar = 0;
  float _angle = 0, _angleVar = 0;
  Vec2 _gravity;
  float _radialAccel = 0, _radialAccelVar = 0;
  float _tangentialAccel = 0, _tangentialAccelVar = 0;
  float _startSize = 0, _startSizeVar = 0;
  float _endSize = kStartSizeEqualToEndSize, _endSizeVar = 0;
  Color4F _startColor, _startColorVar, _endColor, _endColorVar;
  float _startSpin = 0, _startSpinVar = 0, _endSpin = 0, _endSpinVar = 0;
  Vec2 _posVar;
  PositionType _positionType = PositionType::Free;
  bool _autoRemoveOnFinish = false;
  bool _blendAdditive = false;
  RefPtr<Texture> _texture;
  Vec2 _uv[4];  // BL, BR, TL, TR of the particle picture
};

/// The classic presets; positions are relative to the visible size.
class ParticleFlower : public ParticleSystem {
 public:
  [[nodiscard]] static RefPtr<ParticleFlower> create();
  [[nodiscard]] static RefPtr<ParticleFlower> createWithTotalParticles(int total);
  [[nodiscard]] bool initWithTotalParticles(int total) override;
};

class ParticleFire : public ParticleSystem {
 public:
  [[nodiscard]] static RefPtr<ParticleFire> create();
  [[nodiscard]] static RefPtr<ParticleFire> createWithTotalParticles(int total);
  [[nodiscard]] bool initWithTotalParticles(int total) override;
};

class ParticleSmoke : public ParticleSystem {
 public:
  [[nodiscard]] static RefPtr<ParticleSmoke> create();
  [[nodiscard]] static RefPtr<ParticleSmoke> createWithTotalParticles(int total);
  [[nodiscard]] bool initWithTotalParticles(int total) override;
};

/// The 32 x 32 soft white disc drawn by particles without a texture.
[[nodiscard]] Texture* getDefaultParticleTexture();

}  // namespace pw
