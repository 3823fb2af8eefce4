/*
 * Checks when particles and trail points are born, age and vanish, and when a system reports that
 * it stopped. Most tests step a system by hand with Simulate() to control the time exactly, while
 * the others let engine frames of 1/60 s drive it. Subscribers count stop events in the fixture's
 * counter, which separates the end of emission from the death of the last particle.
 */
#include "RenderFixture.h"

#include "engine/render/ParticleSystem.h"
#include "engine/render/TrailRenderer.h"

namespace eng::test {
namespace {

class ParticleSystemTest : public RenderTest {
 protected:
  // Builds a system that emits everything at time 0. Both ends of the lifetime range are equal, so
  // all particles die at a known moment, and the short duration ends emission well before that.
  ParticleSystem& Burst(int count, float lifetime) {
    auto& p = Object("Effect").AddComponent<ParticleSystem>();
    p._bursts = {{0, count}};
    p._startLifetime = {lifetime, lifetime};
    p._duration = 0.1f;
    p.OnStopped.Subscribe([this](ParticleSystem&) { ++stops; });
    return p;
  }
  int stops = 0;
};

TEST_F(ParticleSystemTest, BurstReportsStopOnceWhenTheLastParticleDies) {
  auto& p = Burst(12, 0.5f);
  p.Play();
  p.Simulate(0.01f);
  EXPECT_EQ(p.ParticleCount(), 12);
  // The total is now 0.21 s, past the 0.1 s duration but short of the 0.5 s lifetime.
  p.Simulate(0.2f);
  EXPECT_FALSE(p.IsPlaying()) << "duration over: no more emission";
  EXPECT_TRUE(p.IsAlive());
  EXPECT_EQ(stops, 0) << "particles still live";
  // At 0.51 s the particles have outlived their 0.5 s, and the stop is reported in this same step.
  p.Simulate(0.3f);
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_EQ(stops, 1);
  p.Simulate(1);
  EXPECT_EQ(stops, 1) << "raised once";
  p.Play();
  for (int i = 0; i < 60; ++i) p.Simulate(1.f / 60);
  EXPECT_EQ(stops, 2) << "playing again reports again";
}

TEST_F(ParticleSystemTest, EngineFramesAdvanceParticlesAndStopActionsApply) {
  auto& p = Burst(5, 0.2f);  // plays on enable
  p._stopAction = ParticleSystem::Disable;
  Frames(2);
  EXPECT_EQ(p.ParticleCount(), 5);
  EXPECT_EQ(renderer->LastFrameStats().particles, 0) << "no camera, nothing drawn";
  // With the first two frames this makes 22/60, about 0.37 s, which is longer than the 0.2 s
  // lifetime.
  Frames(20);
  EXPECT_EQ(stops, 1);
  EXPECT_FALSE(p.Owner().ActiveSelf());
  // Re-enabling (a pool spawning it again) plays from the start.
  p.Owner().SetActive(true);
  EXPECT_TRUE(p.IsPlaying());
  Frames(20);
  EXPECT_EQ(stops, 2);
}

TEST_F(ParticleSystemTest, LoopingSystemsStopOnlyWhenToldAndDisablingIsNoStop) {
  auto& p = Object("Fire").AddComponent<ParticleSystem>();
  p._looping = true;
  p._rateOverTime = 50;
  p._startLifetime = {0.3f, 0.3f};
  // The cap is far above the expected count, so rate times lifetime alone sets the balance: 50 *
  // 0.3 = 15.
  p._maxParticles = 1000;
  p.OnStopped.Subscribe([this](ParticleSystem&) { ++stops; });
  for (int i = 0; i < 300; ++i) p.Simulate(1.f / 60);
  EXPECT_TRUE(p.IsPlaying());
  EXPECT_NEAR(p.ParticleCount(), 15, 2) << "50 per second living 0.3 s";
  EXPECT_EQ(stops, 0);

  p.Owner().SetActive(false);
  EXPECT_EQ(p.ParticleCount(), 0);
  EXPECT_EQ(stops, 0) << "switching off is not stopping";
  p.Owner().SetActive(true);
  p.Simulate(0.1f);
  p.Stop();
  // Half a second without emission outlasts every particle's 0.3 s, so the ordinary stop is
  // reported in this loop.
  for (int i = 0; i < 30; ++i) p.Simulate(1.f / 60);
  EXPECT_EQ(stops, 1);
  p.Play();
  p.Simulate(0.1f);
  // Clearing removes the particles at once, but the event waits for the next Simulate() call.
  p.Stop(true);
  p.Simulate(0.01f);
  EXPECT_EQ(stops, 2) << "a stop that clears reports at the next step";
}

TEST_F(ParticleSystemTest, SizeAndColourFollowTheParticleLife) {
  auto& p = Burst(1, 1);
  p._startSize = {2, 2};
  p._startColor = {1, 0, 0, 1};
  p._endColor = {0, 0, 1, 0};
  p._sizeOverLife = Curve::Linear(0, 1, 1, 0);
  p.Play();
  // The short first step emits the particle, and the second carries it to about half of its
  // one-second life. There size 2 is scaled to about 1 and the colours are mixed evenly.
  p.Simulate(0.01f);
  p.Simulate(0.5f);
  ASSERT_EQ(p.ParticleCount(), 1);
  const auto& particle = p.Particles()[0];
  EXPECT_NEAR(p.SizeAt(particle), 1, 0.02f);
  const Color c = p.ColorAt(particle.age / particle.lifetime);
  EXPECT_NEAR(c.r, 0.5f, 0.02f);
  EXPECT_NEAR(c.b, 0.5f, 0.02f);
  EXPECT_NEAR(c.a, 0.5f, 0.02f);
}

TEST_F(ParticleSystemTest, CosmeticRandomnessLeavesTheGameStreamAlone) {
  // Taken before the system exists, so creation, playing and emission are all covered by the
  // comparison below.
  const uint64_t before = Random::Game().StateHash();
  auto& p = Burst(100, 1);
  p.Play();
  p.Simulate(0.1f);
  EXPECT_EQ(p.ParticleCount(), 100);
  EXPECT_EQ(Random::Game().StateHash(), before);
}

TEST_F(ParticleSystemTest, TrailDropsOldPointsAndClears) {
  auto& t = Object("Coin").AddComponent<TrailRenderer>();
  // A trail time of 0.1 s equals six frames, so the first of the five points is still young enough
  // to stay.
  t._time = 0.1f;
  t._minVertexDistance = 0.5f;
  for (int i = 0; i < 5; ++i) {
    t.GetTransform().SetPosition({i * 1.f, 0, 0});
    Frames(1);
  }
  EXPECT_EQ(t.PointCount(), 5u) << "5 frames of 1/60 s are within the trail time";
  t.GetTransform().SetPosition({4.1f, 0, 0});
  Frames(1);
  EXPECT_EQ(t.PointCount(), 5u) << "closer than the minimum distance";
  // Ten frames are about 0.17 s, longer than the trail time.
  for (int i = 0; i < 10; ++i) Frames(1);
  EXPECT_EQ(t.PointCount(), 1u) << "at rest, the old points fell off and one stays under the object";
  t.Clear();
  EXPECT_EQ(t.PointCount(), 0u);
  // After a clear the next point starts where the object is now, not where it was.
  t.GetTransform().SetPosition({-20, 0, 0});
  Frames(1);
  ASSERT_EQ(t.PointCount(), 1u);
  EXPECT_EQ(t.Points().front().position, Vec3(-20, 0, 0));
}

}  // namespace
}  // namespace eng::test
