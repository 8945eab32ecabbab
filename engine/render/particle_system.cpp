/*
 * Emits, moves and draws particles for a scene node, and sets up three ready-made emitters. While
 * the node is entered, update() is scheduled: it turns accumulated time into births, then ages and
 * moves the particles, and may remove the emitter once it is stopped and empty. addParticle()
 * fixes a particle's random values and its rates of change at birth, so later changes to those
 * settings reach only newborn particles. draw() makes one quad per particle from the texture
 * corners kept in _uv. The presets differ only in the values they give the setters.
 */
#include "engine/render/particle_system.hpp"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/core/director.hpp"
#include "engine/core/random.hpp"

namespace pw {
namespace {

constexpr float kDegreesToRadians = static_cast<float>(M_PI) / 180.0f;

float clamp01(float value) { return std::clamp(value, 0.0f, 1.0f); }

// Each channel draws its own random number, so equal variances give mixed hues and not just
// lighter or darker shades; 0.5 with a variance of 0.5 spans the whole range 0 to 1.
Color4F varied(const Color4F& base, const Color4F& variance) {
  return Color4F{
      clamp01(base.r + variance.r * randomMinus1To1()), clamp01(base.g + variance.g * randomMinus1To1()),
      clamp01(base.b + variance.b * randomMinus1To1()), clamp01(base.a + variance.a * randomMinus1To1())};
}

// Clamping first keeps a colour that has drifted out of range from wrapping around in the byte;
// 0.5 becomes 127.5 and rounds to 128.
uint8_t toByte(float value) { return static_cast<uint8_t>(std::lround(clamp01(value) * 255.0f)); }

}  // namespace

// The disc is built on the first call and held by the static for the rest of the run. If the
// surface cannot be made, that is not tried again and later calls return null too.
Texture* getDefaultParticleTexture() {
  static RefPtr<Texture> disc = [] {
    constexpr int kSize = 32;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kSize, kSize, 32, SDL_PIXELFORMAT_ARGB8888);
    if (!surface) {
      return RefPtr<Texture>();
    }
    for (int y = 0; y < kSize; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) +
                                            static_cast<std::ptrdiff_t>(y) * surface->pitch);
      for (int x = 0; x < kSize; ++x) {
        const float dx = static_cast<float>(x) + 0.5f - kSize / 2.0f;
        const float dy = static_cast<float>(y) + 0.5f - kSize / 2.0f;
        // Opacity falls linearly to 0 at 16 pixels from the middle, measured at pixel centres:
        // pixel (15, 15) is about 0.71 away, so its fade is about 0.96.
        const float fade = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy) / (kSize / 2.0f), 0.0f, 1.0f);
        row[x] = (static_cast<Uint32>(std::lround(fade * 255.0f)) << 24) | 0x00FFFFFFu;
      }
    }
    return Texture::createWithSurface(surface);
  }();
  return disc.get();
}

ParticleSystem::ParticleSystem() = default;

RefPtr<ParticleSystem> ParticleSystem::createWithTotalParticles(int total) {
  RefPtr<ParticleSystem> system(new ParticleSystem());
  return system->initWithTotalParticles(total) ? system : nullptr;
}

bool ParticleSystem::initWithTotalParticles(int total) {
  setTotalParticles(total);
  setTexture(nullptr);
  setAnchorPoint(Vec2::ANCHOR_MIDDLE);
  return true;
}

// Lowering the cap drops the particles at the end of the list at once, and a negative total counts
// as 0, which stops births. The emission rate is left alone, so a preset keeps the rate worked out
// from its first total.
void ParticleSystem::setTotalParticles(int total) {
  _totalParticles = std::max(total, 0);
  if (static_cast<int>(_particles.size()) > _totalParticles) {
    _particles.resize(static_cast<size_t>(_totalParticles));
  }
  _particles.reserve(static_cast<size_t>(_totalParticles));
}

void ParticleSystem::onEnter() {
  Node::onEnter();
  // After actions and the per-tick updates, as the classic engines order it.
  scheduleUpdateWithPriority(1);
}

void ParticleSystem::onExit() {
  unscheduleUpdate();
  Node::onExit();
}

// Always goes back to the whole picture, so a rectangle set earlier is lost. Corners run BL, BR,
// TL, TR, and v grows downwards, which gives the bottom ones v = 1.
void ParticleSystem::setTexture(Texture* texture) {
  _texture = texture;
  _uv[0] = Vec2{0, 1};
  _uv[1] = Vec2{1, 1};
  _uv[2] = Vec2{0, 0};
  _uv[3] = Vec2{1, 0};
}

void ParticleSystem::setTextureWithRect(Texture* texture, const Rect& rect, bool rotated) {
  setTexture(texture);
  if (!texture) {
    return;
  }
  const float texW = static_cast<float>(texture->getPixelsWide());
  const float texH = static_cast<float>(texture->getPixelsHigh());
  const float left = rect.origin.x / texW;
  const float top = rect.origin.y / texH;
  // A turned picture is stored a quarter turn clockwise, with its sides swapped: a 20 x 10 rect
  // covers 10 x 20 pixels of the texture. Its bottom-left corner is then found at the stored
  // top-left, and its top-left at the stored top-right.
  if (rotated) {
    const float right = (rect.origin.x + rect.size.height) / texW;
    const float bottom = (rect.origin.y + rect.size.width) / texH;
    _uv[0] = Vec2{left, top};
    _uv[1] = Vec2{left, bottom};
    _uv[2] = Vec2{right, top};
    _uv[3] = Vec2{right, bottom};
  } else {
    const float right = (rect.origin.x + rect.size.width) / texW;
    const float bottom = (rect.origin.y + rect.size.height) / texH;
    _uv[0] = Vec2{left, bottom};
    _uv[1] = Vec2{right, bottom};
    _uv[2] = Vec2{left, top};
    _uv[3] = Vec2{right, top};
  }
}

void ParticleSystem::resetSystem() {
  _active = true;
  _elapsed = 0;
  _emitCounter = 0;
  _particles.clear();
}

void ParticleSystem::stopSystem() {
  _active = false;
  _elapsed = _duration;
  _emitCounter = 0;
}

// Does not check the cap itself; update() calls it only while isFull() is false.
void ParticleSystem::addParticle() {
  Particle p;
  p.timeToLive = std::max(0.0f, _life + _lifeVar * randomMinus1To1());
  p.pos = Vec2{_posVar.x * randomMinus1To1(), _posVar.y * randomMinus1To1()};
  const Color4F start = varied(_startColor, _startColorVar);
  const Color4F end = varied(_endColor, _endColorVar);
  const float startSize = std::max(0.0f, _startSize + _startSizeVar * randomMinus1To1());
  float endSize = startSize;
  // The marker has to be caught before the variance is applied, or -1 would be taken for a real
  // size and, without variance, clamped to 0.
  if (_endSize != kStartSizeEqualToEndSize) {
    endSize = std::max(0.0f, _endSize + _endSizeVar * randomMinus1To1());
  }
  const float startSpin = _startSpin + _startSpinVar * randomMinus1To1();
  const float endSpin = _endSpin + _endSpinVar * randomMinus1To1();
  const float direction = (_angle + _angleVar * randomMinus1To1()) * kDegreesToRadians;
  const float speed = _speed + _speedVar * randomMinus1To1();
  p.velocity = Vec2{std::cos(direction), std::sin(direction)} * speed;
  p.radialAccel = _radialAccel + _radialAccelVar * randomMinus1To1();
  p.tangentialAccel = _tangentialAccel + _tangentialAccelVar * randomMinus1To1();
  p.color = start;
  p.size = startSize;
  p.rotation = startSpin;
  // A particle born without life dies on the next step; it needs no rates.
  if (p.timeToLive > 0) {
    // Rates per second that lead from start to end over the whole life: size 30 to 10 in 4 seconds
    // gives (10 - 30) * 0.25 = -5.
    const float inverse = 1.0f / p.timeToLive;
    p.deltaColor = Color4F{(end.r - start.r) * inverse, (end.g - start.g) * inverse,
                           (end.b - start.b) * inverse, (end.a - start.a) * inverse};
    p.deltaSize = (endSize - startSize) * inverse;
    p.deltaRotation = (endSpin - startSpin) * inverse;
  }
  // Recorded for both position types, though draw() uses it only for Free.
  p.birthOrigin = getNodeToWorldTransform().apply(Vec2::ZERO);
  _particles.push_back(p);
}

void ParticleSystem::update(float dt) {
  // With a rate of 0 or less the duration clock stands still as well.
  if (_active && _emissionRate > 0) {
    const double interval = 1.0 / _emissionRate;
    // No time is saved up while full; otherwise the counter would grow and release a burst of
    // births as soon as slots came free.
    if (!isFull()) {
      _emitCounter += dt;
    }
    // At 50 births a second the interval is 0.02, so a counter of 0.05 gives two births and keeps
    // 0.01 for the next update.
    while (!isFull() && _emitCounter > interval) {
      addParticle();
      _emitCounter -= interval;
    }
    _elapsed += dt;
    if (_duration != kDurationInfinity && _elapsed > _duration) {
      stopSystem();
    }
  }

  // Particles born just above are aged by the full dt too. The index moves on only past survivors,
  // because a removal puts the last particle, not yet stepped, in the freed place.
  for (size_t i = 0; i < _particles.size();) {
    Particle& p = _particles[i];
    p.timeToLive -= dt;
    if (p.timeToLive <= 0) {
      // Order does not matter for drawing additive sparkles; a swap keeps removal O(1).
      p = _particles.back();
      _particles.pop_back();
      continue;
    }
    const float length = p.pos.length();
    // A particle exactly on the emitter has no outward direction; zero avoids dividing by 0 and
    // leaves only gravity acting on it.
    const Vec2 normal = length > 0 ? p.pos / length : Vec2::ZERO;
    // The outward direction turned a quarter counter-clockwise: (1, 0) becomes (0, 1).
    const Vec2 tangent{-normal.y, normal.x};
    const Vec2 accel = normal * p.radialAccel + tangent * p.tangentialAccel + _gravity;
    p.velocity += accel * dt;
    // Uses the velocity just updated, so this step's acceleration already moves the particle.
    p.pos += p.velocity * dt;
    p.color.r += p.deltaColor.r * dt;
    p.color.g += p.deltaColor.g * dt;
    p.color.b += p.deltaColor.b * dt;
    p.color.a += p.deltaColor.a * dt;
    p.size = std::max(0.0f, p.size + p.deltaSize * dt);
    p.rotation += p.deltaRotation * dt;
    ++i;
  }

  // Must stay the last step: when keepAlive goes at the end of the block, this object may be
  // destroyed, so no member may be used after it.
  if (_particles.empty() && !_active && _autoRemoveOnFinish) {
    unscheduleUpdate();
    RefPtr<Node> keepAlive(this);  // removal may drop the last owner while we still run
    removeFromParent();
  }
}

void ParticleSystem::draw(Renderer& renderer, const AffineTransform& world) {
  if (_particles.empty()) {
    return;
  }
  Texture* texture = _texture ? _texture.get() : getDefaultParticleTexture();
  const AffineTransform toLocal = world.invert();
  const Vec2 originNow = world.apply(Vec2::ZERO);
  const float opacity = static_cast<float>(getDisplayedOpacity()) / 255.0f;
  const BlendMode blend = _blendAdditive ? BlendMode::Additive : BlendMode::Alpha;
  for (const Particle& p : _particles) {
    if (p.size <= 0) {
      continue;
    }
    Vec2 centre = p.pos;
    if (_positionType == PositionType::Free) {
      // Takes back the emitter's own movement since the birth. If an unscaled, unturned emitter
      // has moved 10 to the right, a particle at pos (3, 0) is drawn at local (-7, 0), the same
      // world point as if the emitter had stayed.
      centre -= toLocal.applyVector(originNow - p.birthOrigin);
    }
    const float half = p.size * 0.5f;
    const float radians = -p.rotation * kDegreesToRadians;  // clockwise spin
    const float c = std::cos(radians);
    const float s = std::sin(radians);
    // The same BL, BR, TL, TR order as _uv, so k pairs each corner with its texture point.
    const Vec2 corners[4] = {{-half, -half}, {half, -half}, {-half, half}, {half, half}};
    const Color4B color{toByte(p.color.r), toByte(p.color.g), toByte(p.color.b), toByte(p.color.a * opacity)};
    Vertex quad[4];
    for (int k = 0; k < 4; ++k) {
      // Turns the corner about the centre. For size 2 and rotation 90, c is 0 and s is -1, so the
      // corner (-1, -1) goes to (-1, 1): bottom-left moves to top-left, which is clockwise.
      const Vec2 local{centre.x + corners[k].x * c - corners[k].y * s,
                       centre.y + corners[k].x * s + corners[k].y * c};
      quad[k] = Vertex{world.apply(local), _uv[k], color};
    }
    renderer.drawQuad(texture, quad, blend);
  }
}

// --- presets ----------------------------------------------------------------

namespace {

Size visibleSize() { return Director::getInstance()->getVisibleSize(); }

// Settings shared by the three presets: endless, no gravity, constant size,
// one particle born per life-time per slot, fading to opaque black.
void applyPresetBase(ParticleSystem& system) {
  system.setDuration(ParticleSystem::kDurationInfinity);
  system.setGravity(Vec2::ZERO);
  system.setEndSize(ParticleSystem::kStartSizeEqualToEndSize);
  system.setEndColor(Color4F{0, 0, 0, 1});
  system.setEndColorVar(Color4F{0, 0, 0, 0});
}

}  // namespace

RefPtr<ParticleFlower> ParticleFlower::create() { return createWithTotalParticles(250); }

RefPtr<ParticleFlower> ParticleFlower::createWithTotalParticles(int total) {
  RefPtr<ParticleFlower> system(new ParticleFlower());
  return system->initWithTotalParticles(total) ? system : nullptr;
}

bool ParticleFlower::initWithTotalParticles(int total) {
  if (!ParticleSystem::initWithTotalParticles(total)) {
    return false;
  }
  applyPresetBase(*this);
  setSpeed(80);
  setSpeedVar(10);
  setRadialAccel(-60);
  setTangentialAccel(15);
  setAngle(90);
  // 90 plus or minus 360 reaches every direction, so particles leave all around; the negative
  // radial acceleration then pulls them back.
  setAngleVar(360);
  const Size size = visibleSize();
  // The visible size is read once, here; a later change of it does not move the emitter.
  setPosition(size.width / 2, size.height / 2);
  setPosVar(Vec2::ZERO);
  setLife(4);
  setLifeVar(1);
  setStartSize(30);
  setStartSizeVar(10);
  setStartColor(Color4F{0.5f, 0.5f, 0.5f, 1});
  setStartColorVar(Color4F{0.5f, 0.5f, 0.5f, 0.5f});
  // 250 particles over a life of 4 seconds make 62.5 births a second, so births roughly replace
  // deaths near the cap. setLife() must come first, as the life is still 0 before it.
  setEmissionRate(static_cast<float>(getTotalParticles()) / getLife());
  // Added black leaves the screen unchanged, so the shared end colour makes these particles
  // vanish.
  setBlendAdditive(true);
  return true;
}

RefPtr<ParticleFire> ParticleFire::create() { return createWithTotalParticles(250); }

RefPtr<ParticleFire> ParticleFire::createWithTotalParticles(int total) {
  RefPtr<ParticleFire> system(new ParticleFire());
  return system->initWithTotalParticles(total) ? system : nullptr;
}

bool ParticleFire::initWithTotalParticles(int total) {
  if (!ParticleSystem::initWithTotalParticles(total)) {
    return false;
  }
  applyPresetBase(*this);
  setSpeed(60);
  setSpeedVar(20);
  setAngle(90);
  setAngleVar(10);
  const Size size = visibleSize();
  setPosition(size.width / 2, 60);
  // Births spread 40 to each side and 20 up and down, so around y = 60 they start between 40 and
  // 80.
  setPosVar(Vec2{40, 20});
  setLife(3);
  setLifeVar(0.25f);
  setStartSize(54);
  setStartSizeVar(10);
  setStartColor(Color4F{0.76f, 0.25f, 0.12f, 1});
  setStartColorVar(Color4F{0, 0, 0, 0});
  // With the default total this is 250 / 3, about 83 births a second.
  setEmissionRate(static_cast<float>(getTotalParticles()) / getLife());
  setBlendAdditive(true);
  return true;
}

RefPtr<ParticleSmoke> ParticleSmoke::create() { return createWithTotalParticles(200); }

RefPtr<ParticleSmoke> ParticleSmoke::createWithTotalParticles(int total) {
  RefPtr<ParticleSmoke> system(new ParticleSmoke());
  return system->initWithTotalParticles(total) ? system : nullptr;
}

bool ParticleSmoke::initWithTotalParticles(int total) {
  if (!ParticleSystem::initWithTotalParticles(total)) {
    return false;
  }
  applyPresetBase(*this);
  setSpeed(25);
  setSpeedVar(10);
  setAngle(90);
  setAngleVar(5);
  const Size size = visibleSize();
  setPosition(size.width / 2, 0);
  setPosVar(Vec2{20, 0});
  setLife(4);
  setLifeVar(1);
  setStartSize(60);
  setStartSizeVar(10);
  setStartColor(Color4F{0.8f, 0.8f, 0.8f, 1});
  setStartColorVar(Color4F{0.02f, 0.02f, 0.02f, 0});
  // With the default total this is 200 / 4 = 50 births a second.
  setEmissionRate(static_cast<float>(getTotalParticles()) / getLife());
  // With normal blending the shared end colour, opaque black, darkens the particles towards black
  // instead of making them vanish.
  setBlendAdditive(false);
  return true;
}

}  // namespace pw
