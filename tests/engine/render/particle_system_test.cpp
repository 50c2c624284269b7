#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/render/particle_system.h"

using namespace engine;

namespace {

ParticleSystem& MakeSystem(float rate, float lifetime, bool loop, float duration) {
    auto& object = GameObject::Create("effect");
    auto& ps = object.AddComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.emissionRate = rate;
    ps.startLifetime = lifetime;
    ps.loop = loop;
    ps.duration = duration;
    return ps;
}

}  // namespace

TEST(ParticleSystem, PlayOnAwakeStartsAndFramesSimulateHeadless) {
    Engine engine({.headless = true});
    auto& object = GameObject::Create("effect");
    auto& ps = object.AddComponent<ParticleSystem>();
    EXPECT_TRUE(ps.isPlaying());
    engine.StepFrames(10, 0.05f);
    // 0.5 s at 10 per second, each living 1 s.
    EXPECT_EQ(ps.particleCount(), 5);
}

TEST(ParticleSystem, AnEngineThatDrawsNothingLeavesThemAlone) {
    Engine engine({.headless = true, .simulateParticles = false});
    auto& object = GameObject::Create("effect");
    auto& ps = object.AddComponent<ParticleSystem>();
    engine.StepFrames(10, 0.05f);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, ParticlesDieAfterTheirLifetime) {
    Engine engine;
    auto& ps = MakeSystem(20.0f, 0.25f, true, 5.0f);
    ps.Play();
    for (int i = 0; i < 40; ++i) ps.Simulate(0.05f);
    // Steady state: about rate x lifetime alive.
    EXPECT_GE(ps.particleCount(), 4);
    EXPECT_LE(ps.particleCount(), 6);
    for (const auto& p : ps.particles()) EXPECT_LT(p.age, 0.25f);
}

TEST(ParticleSystem, StopEndsEmissionAndLivingParticlesFlyOn) {
    Engine engine;
    auto& ps = MakeSystem(10.0f, 1.0f, true, 5.0f);
    ps.Play();
    for (int i = 0; i < 10; ++i) ps.Simulate(0.05f);
    const int alive = ps.particleCount();
    ASSERT_GT(alive, 0);
    ps.Stop();
    EXPECT_FALSE(ps.isPlaying());
    ps.Simulate(0.05f);
    EXPECT_EQ(ps.particleCount(), alive);
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 0);

    ps.Play();
    ps.Simulate(0.5f);
    ps.Stop(true);
    EXPECT_EQ(ps.particleCount(), 0);
}

TEST(ParticleSystem, OneShotStopsPlayingWhenItsLastParticleDies) {
    Engine engine;
    auto& ps = MakeSystem(0.0f, 0.5f, false, 0.2f);
    ps.burstCount = 8;
    ps.Play();
    EXPECT_EQ(ps.particleCount(), 8);
    ps.Simulate(0.3f);
    EXPECT_FALSE(ps.isEmitting());
    EXPECT_TRUE(ps.isPlaying());
    ps.Simulate(0.3f);
    EXPECT_EQ(ps.particleCount(), 0);
    EXPECT_FALSE(ps.isPlaying());
}

TEST(ParticleSystem, StraightConeMovesParticlesAlongForwardAndFades) {
    Engine engine;
    auto& ps = MakeSystem(0.0f, 1.0f, true, 1.0f);
    ps.burstCount = 3;
    ps.coneAngle = 0.0f;
    ps.startSpeed = 2.0f;
    ps.gameObject().transform().SetPosition({1, 0, 0});
    // Facing +x.
    ps.gameObject().transform().SetEulerAngles({0, 90, 0});
    ps.Play();
    ps.Simulate(0.5f);
    ASSERT_EQ(ps.particleCount(), 3);
    for (const auto& p : ps.particles()) {
        EXPECT_TRUE(Vector3::Approx(p.position, {2, 0, 0}, 1e-4f)) << p.position;
        EXPECT_NEAR(p.color.a, 0.5f, 1e-5f);
    }
}

TEST(ParticleSystem, EmissionLeavesTheGameRandomSourceAlone) {
    Engine engine;
    Random::InitState(7);
    const float expected = Random::value();
    Random::InitState(7);
    auto& ps = MakeSystem(100.0f, 1.0f, true, 1.0f);
    ps.Play();
    ps.Simulate(0.5f);
    ASSERT_GT(ps.particleCount(), 0);
    EXPECT_EQ(Random::value(), expected);
}

TEST(ParticleSystem, MaxParticlesCapsTheCount) {
    Engine engine;
    auto& ps = MakeSystem(1000.0f, 10.0f, true, 10.0f);
    ps.maxParticles = 25;
    ps.Play();
    ps.Simulate(1.0f);
    EXPECT_EQ(ps.particleCount(), 25);
}
