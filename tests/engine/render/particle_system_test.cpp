/*
 * Steps particle systems by hand in fixed ticks, or through the director in a scene, and checks
 * how many particles live, how they move and what they draw. Tests whose result hangs on random
 * values seed the shared generator first, so their runs repeat. Rates and lifetimes are picked so
 * that births and deaths can be counted: a huge rate fills the system in one tick, and a long life
 * keeps the particles alive throughout. The director is a singleton, so the tests that use it
 * reset it before they start.
 */
#include "engine/render/particle_system.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/director.hpp"
#include "engine/core/random.hpp"
#include "engine/core/scene.hpp"
#include "engine/render/frame_fixture.hpp"

namespace {

constexpr float kTick = 1.0f / 60.0f;

// The sparkle burst of the result screen.
pw::RefPtr<pw::ParticleSystem> makeSparkles() {
  // The capacity of 250 is far above the roughly 62 particles that this rate and duration produce,
  // so it never limits the burst unless a test lowers it.
  pw::RefPtr<pw::ParticleSystem> s = pw::ParticleSystem::createWithTotalParticles(250);
  s->setDuration(1.0f);
  s->setEmissionRate(62.5f);
  s->setLife(1.0f);
  s->setLifeVar(1.0f);
  s->setSpeed(160);
  s->setSpeedVar(20);
  s->setAngle(90);
  s->setAngleVar(360);
  s->setGravity(pw::Vec2::ZERO);
  s->setRadialAccel(-60);
  s->setTangentialAccel(15);
  s->setStartSize(30);
  s->setStartSizeVar(10);
  // A marker in place of a size: particles keep the size they started with.
  s->setEndSize(pw::ParticleSystem::kStartSizeEqualToEndSize);
  s->setStartColor(pw::Color4F{0.5f, 0.5f, 0.5f, 1});
  s->setStartColorVar(pw::Color4F{0.5f, 0.5f, 0.5f, 0.5f});
  s->setEndColor(pw::Color4F{0, 0, 0, 1});
  s->setStartSpin(90);
  s->setStartSpinVar(10);
  s->setEndSpin(0);
  s->setBlendAdditive(true);
  return s;
}

TEST(ParticleSystem, EmitsAtItsRateForItsDurationThenStops) {
  // Seeding comes before the system is built and updated, so the random draws start from a known
  // point.
  pw::seedRandom(1);
  pw::RefPtr<pw::ParticleSystem> s = makeSparkles();
  s->setLife(10);  // nobody dies: the count is the number born
  s->setLifeVar(0);
  for (int i = 0; i < 60; ++i) {
    // Each tick earns 62.5/60, about 1.04 particles. Only whole ones are born and the fraction
    // carries over, so 62.5 after a second means 62.
    s->update(kTick);
  }
  EXPECT_EQ(s->getParticleCount(), 62) << "62.5 per second for one second";
  // Sixty float steps of 1/60 may not add up to exactly one second, so one more tick makes sure
  // the duration has passed before the active flag is checked.
  s->update(kTick);
  EXPECT_FALSE(s->isActive());
  for (int i = 0; i < 60; ++i) {
    s->update(kTick);
  }
  // A further second adds nothing, which shows that emission ended and did not merely pause.
  EXPECT_EQ(s->getParticleCount(), 62);

  s->setTotalParticles(10);
  s->setEmissionRate(1000);
  // The system has stopped and still holds 62 particles; the reset clears them and lets it emit
  // again.
  s->resetSystem();
  EXPECT_EQ(s->getParticleCount(), 0);
  // One tick at 1000 per second asks for about 16 particles, and the total of 10 cuts that down.
  s->update(kTick);
  EXPECT_EQ(s->getParticleCount(), 10) << "never more than the total";
  EXPECT_TRUE(s->isFull());
}

TEST(ParticleSystem, TheSameSeedGivesTheSameParticles) {
  // Seeds inside the lambda, so both calls begin with the same random sequence; seeding once
  // outside would let the second run continue where the first ended.
  auto run = [] {
    pw::seedRandom(42);
    pw::RefPtr<pw::ParticleSystem> s = makeSparkles();
    for (int i = 0; i < 30; ++i) {
      s->update(kTick);
    }
    pw::OffscreenTarget target(200, 200);
    s->setPosition(100, 100);
    pw::test::drawTree(target, *s);
    std::vector<uint32_t> pixels;
    // Every third pixel in both directions gives 67 * 67 = 4489 samples, enough to compare without
    // reading the whole frame.
    for (int y = 0; y < 200; y += 3) {
      for (int x = 0; x < 200; x += 3) {
        const pw::Color4B p = target.readPixel(x, y);
        // Alpha is left out so that an untouched black pixel packs to 0, which the check that
        // something was drawn relies on.
        pixels.push_back(static_cast<uint32_t>(p.r) << 16 | static_cast<uint32_t>(p.g) << 8 | p.b);
      }
    }
    return pixels;
  };
  const auto first = run();
  EXPECT_EQ(first, run());
  EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](uint32_t p) { return p != 0; }))
      << "something was drawn";
}

TEST(ParticleSystem, RadialPushesOutAndTangentialTurnsCounterClockwise) {
  pw::seedRandom(3);
  pw::RefPtr<pw::ParticleSystem> s = pw::ParticleSystem::createWithTotalParticles(40);
  // 10000 per second asks for over 160 births in one tick, so all 40 places fill at once and no
  // particle is born later.
  s->setEmissionRate(10000);
  // Five seconds outlast the 31 ticks of this test. Since nobody dies, index i means the same
  // particle in both loops.
  s->setLife(5);
  // With no starting speed, all motion comes from the two accelerations under test.
  s->setSpeed(0);
  // Scatters the births, because a particle exactly on the emitter has no outward direction to be
  // pushed in.
  s->setPosVar(pw::Vec2{10, 10});
  s->setRadialAccel(100);
  s->setTangentialAccel(100);
  s->update(kTick);
  ASSERT_EQ(s->getParticleCount(), 40);
  // A reference to the live particles, not a snapshot, so the later loop sees the updated
  // positions; the old distances have to be saved separately.
  const auto& particles = s->getParticles();
  std::vector<float> before;
  for (const auto& p : particles) {
    before.push_back(p.pos.length());
  }
  for (int i = 0; i < 30; ++i) {
    s->update(kTick);
  }
  for (size_t i = 0; i < particles.size(); ++i) {
    const auto& p = particles[i];
    EXPECT_GT(p.pos.length(), before[i]);
    // The cross product of position and velocity is positive for a counter-clockwise turn with y
    // upwards: position (10, 0) with velocity (0, 5) gives 50.
    EXPECT_GT(p.pos.x * p.velocity.y - p.pos.y * p.velocity.x, 0) << "counter-clockwise";
  }
}

TEST(ParticleSystem, AdditiveParticlesAddTheirTextureRectangleToTheFrame) {
  SDL_Surface* atlas = SDL_CreateRGBSurfaceWithFormat(0, 8, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(atlas, nullptr, 0xFF000000);  // left half black, right half white
  const SDL_Rect white{4, 0, 4, 4};
  SDL_FillRect(atlas, &white, 0xFFFFFFFF);
  pw::RefPtr<pw::Texture> texture = pw::Texture::createWithSurface(atlas);
  pw::RefPtr<pw::ParticleSystem> s = pw::ParticleSystem::createWithTotalParticles(1);
  s->setTextureWithRect(texture.get(), pw::Rect{4, 0, 4, 4});
  s->setEmissionRate(1000);
  s->setLife(10);
  s->setStartSize(4);
  s->setStartColor(pw::Color4F{0.5f, 0.5f, 0.5f, 1});
  s->setEndColor(pw::Color4F{0.5f, 0.5f, 0.5f, 1});
  s->setBlendAdditive(true);
  s->setPosition(20, 20);
  s->update(kTick);
  ASSERT_EQ(s->getParticleCount(), 1);
  pw::OffscreenTarget target(40, 40);
  pw::test::drawTree(target, *s, pw::Color4B{100, 100, 100, 255});
  // Half of white adds 127.5 to the background's 100, about 228. The particle spans 18..22 and
  // this pixel lies in its left half, so drawing the whole texture instead of the rectangle would
  // add black here and leave 100.
  EXPECT_TRUE(pw::test::near(target.readPixel(19, 19), pw::Color4B{228, 228, 228, 255}, 1))
      << pw::test::describe(target.readPixel(19, 19));
  EXPECT_TRUE(pw::test::near(target.readPixel(25, 19), pw::Color4B{100, 100, 100, 255}, 0));

  // Free particles stay where they were born when the emitter moves on.
  s->setPosition(30, 20);
  pw::test::drawTree(target, *s, pw::Color4B{100, 100, 100, 255});
  EXPECT_TRUE(pw::test::near(target.readPixel(19, 19), pw::Color4B{228, 228, 228, 255}, 1));
  s->setPositionType(pw::ParticleSystem::PositionType::Grouped);
  pw::test::drawTree(target, *s, pw::Color4B{100, 100, 100, 255});
  // Grouped particles follow the emitter, so moving it from x 20 to 30 shifts the same particle by
  // 10 pixels without another update.
  EXPECT_TRUE(pw::test::near(target.readPixel(29, 19), pw::Color4B{228, 228, 228, 255}, 1));
}

TEST(ParticleSystem, RunsByItselfInASceneAndRemovesItselfWhenFinished) {
  pw::Director::resetInstance();
  pw::Director* director = pw::Director::getInstance();
  pw::RefPtr<pw::Scene> scene = pw::Scene::create();
  director->runWithScene(scene);
  pw::RefPtr<pw::ParticleFlower> flower = pw::ParticleFlower::create();
  flower->setDuration(0.6f);
  flower->setSpeed(150.5f);
  flower->setLife(0.5f);
  flower->setLifeVar(0);
  flower->setAutoRemoveOnFinish(true);
  scene->addChild(flower, 3);
  director->tick();
  for (int i = 0; i < 20; ++i) {
    director->tick();
  }
  EXPECT_GT(flower->getParticleCount(), 0);
  // Stops as soon as the flower has left the scene; the limit of 120 keeps a flower that never
  // leaves from hanging the test.
  for (int i = 0; i < 120 && flower->getParent(); ++i) {
    director->tick();
  }
  // The local pointer still holds a reference, so the flower can be asked after the scene has let
  // go of it.
  EXPECT_EQ(flower->getParent(), nullptr) << "removed once stopped and empty";
  EXPECT_EQ(flower->getParticleCount(), 0);
  pw::Director::resetInstance();
}

TEST(ParticleSystem, PresetsUseTheClassicSettings) {
  pw::Director::resetInstance();
  const pw::Size visible = pw::Director::getInstance()->getVisibleSize();
  pw::RefPtr<pw::ParticleFlower> flower = pw::ParticleFlower::create();
  pw::RefPtr<pw::ParticleFire> fire = pw::ParticleFire::create();
  pw::RefPtr<pw::ParticleSmoke> smoke = pw::ParticleSmoke::create();
  // Holds plain pointers; the three local references above keep the systems alive while the table
  // is used.
  struct Row {
    pw::ParticleSystem* system;
    int total;
    float speed, speedVar, angleVar, life, startSize;
    pw::Vec2 position, posVar;
    bool additive;
  };
  const Row rows[] = {
      {flower.get(), 250, 80, 10, 360, 4, 30, {visible.width / 2, visible.height / 2}, {0, 0}, true},
      {fire.get(), 250, 60, 20, 10, 3, 54, {visible.width / 2, 60}, {40, 20}, true},
      {smoke.get(), 200, 25, 10, 5, 4, 60, {visible.width / 2, 0}, {20, 0}, false},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.system->getTotalParticles(), r.total);
    EXPECT_EQ(r.system->getSpeed(), r.speed);
    EXPECT_EQ(r.system->getSpeedVar(), r.speedVar);
    EXPECT_EQ(r.system->getAngle(), 90);
    EXPECT_EQ(r.system->getAngleVar(), r.angleVar);
    EXPECT_EQ(r.system->getLife(), r.life);
    EXPECT_EQ(r.system->getStartSize(), r.startSize);
    EXPECT_EQ(r.system->getEndSize(), pw::ParticleSystem::kStartSizeEqualToEndSize);
    // The rate follows from the other two, so a full system replaces its dead as they go: flower
    // 250/4 = 62.5 per second, smoke 200/4 = 50.
    EXPECT_EQ(r.system->getEmissionRate(), static_cast<float>(r.total) / r.life);
    EXPECT_EQ(r.system->getDuration(), pw::ParticleSystem::kDurationInfinity);
    EXPECT_EQ(r.system->getPosition(), r.position);
    EXPECT_EQ(r.system->getPosVar(), r.posVar);
    EXPECT_EQ(r.system->isBlendAdditive(), r.additive);
    EXPECT_EQ(r.system->getEndColor(), (pw::Color4F{0, 0, 0, 1}));
  }
  EXPECT_EQ(flower->getRadialAccel(), -60);
  EXPECT_EQ(flower->getTangentialAccel(), 15);
  EXPECT_EQ(flower->getStartColorVar(), (pw::Color4F{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(smoke->getStartColorVar(), (pw::Color4F{0.02f, 0.02f, 0.02f, 0}));
  EXPECT_EQ(fire->getStartColor(), (pw::Color4F{0.76f, 0.25f, 0.12f, 1}));
}

}  // namespace
