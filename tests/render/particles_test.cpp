// CPU particles in game time: emission, stopping, one-shot systems and simulation spaces.

#include "engine/graphics/ParticleSystem.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace engine::testing {
namespace {

class GraphicsParticles : public EngineFixture {
  protected:
    // 20 particles a second that live 10 s, so nothing dies unless a test says so.
    ParticleSystem* MakeSystem(bool playOnAwake = true) {
        GameObject* go = Create("Effect");
        go->SetActive(false);
        auto* ps = go->AddComponent<ParticleSystem>();
        ps->main.playOnAwake = playOnAwake;
        ps->main.startLifetime = 10.0f;
        ps->main.duration = 100.0f;
        ps->emission.rateOverTime = 20.0f;
        go->SetActive(true);
        return ps;
    }
};

TEST_F(GraphicsParticles, EmitsAtItsRateInGameTime) {
    ParticleSystem* ps = MakeSystem();
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_TRUE(ps->isEmitting());
    RunFor(1.0);
    EXPECT_NEAR(ps->particleCount(), 20, 1);

    // The rate can change while it plays (the boost's emission blends like this).
    ps->emission.rateOverTime = 50.0f;
    RunFor(1.0);
    EXPECT_NEAR(ps->particleCount(), 70, 2);

    // Time scale 0 freezes everything, particles included.
    engine->SetTimeScale(0.0f);
    const Vec3 where = ps->particles().front().position;
    RunFor(1.0);
    EXPECT_NEAR(ps->particleCount(), 70, 2);
    EXPECT_EQ(ps->particles().front().position, where);
}

TEST_F(GraphicsParticles, EmissionSwitchAndStopBehaviours) {
    ParticleSystem* ps = MakeSystem();
    RunFor(0.5);
    const int some = ps->particleCount();
    ASSERT_GT(some, 5);

    ps->emission.enabled = false;  // the wheel left the ground
    RunFor(0.5);
    EXPECT_EQ(ps->particleCount(), some);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_FALSE(ps->isEmitting());
    ps->emission.enabled = true;

    ps->Stop();
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_TRUE(ps->IsAlive());  // what was emitted stays until it dies
    const int stopped = ps->particleCount();
    RunFor(0.5);
    EXPECT_EQ(ps->particleCount(), stopped);

    ps->Play();
    RunFor(0.5);
    EXPECT_GT(ps->particleCount(), stopped);
    ps->Stop(true, ParticleSystemStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST_F(GraphicsParticles, ParticlesDieAtTheirLifetimeAndTheCapHolds) {
    ParticleSystem* ps = MakeSystem();
    ps->main.startLifetime = 0.5f;
    ps->main.maxParticles = 5;
    ps->emission.rateOverTime = 100.0f;
    RunFor(0.3);
    EXPECT_EQ(ps->particleCount(), 5);
    ps->Stop();
    RunFor(0.6);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->main.maxParticles = 1000;
    ps->Emit(7);  // a burst works without playing
    EXPECT_EQ(ps->particleCount(), 7);
    EXPECT_EQ(ps->particles().front().color, ps->main.startColor);
}

TEST_F(GraphicsParticles, OneShotStopsAfterItsCycleAndPlayOnAwakeReplays) {
    ParticleSystem* ps = MakeSystem(false);
    EXPECT_FALSE(ps->isPlaying());
    RunFor(0.5);
    EXPECT_EQ(ps->particleCount(), 0);

    ps->main.loop = false;
    ps->main.duration = 1.0f;
    ps->main.startLifetime = 0.5f;
    ps->Play();
    RunFor(0.9);
    EXPECT_TRUE(ps->isPlaying());
    RunFor(1.0);  // the cycle is over and the last particle has died
    EXPECT_FALSE(ps->isPlaying());
    EXPECT_EQ(ps->particleCount(), 0);

    // Hidden and shown again: the particles are gone and play-on-awake starts it afresh.
    ps->main.loop = true;
    ps->main.playOnAwake = true;
    ps->Play();
    RunFor(0.3);
    ASSERT_GT(ps->particleCount(), 0);
    ps->gameObject().SetActive(false);
    EXPECT_EQ(ps->particleCount(), 0);
    ps->gameObject().SetActive(true);
    EXPECT_TRUE(ps->isPlaying());
    EXPECT_NEAR(ps->playbackTime(), 0.0f, 1e-6f);
}

TEST_F(GraphicsParticles, LocalParticlesRideAlongAndWorldOnesStayBehind) {
    ParticleSystem* local = MakeSystem(false);
    ParticleSystem* world = MakeSystem(false);
    world->main.simulationSpace = ParticleSystemSimulationSpace::World;
    for (ParticleSystem* ps : {local, world}) {
        ps->main.startSpeed = 0.0f;
        ps->shape.shapeType = ParticleShape::Point;
        ps->Emit(1);
    }
    local->transform().SetPosition(Vec3(10, 0, 0));
    world->transform().SetPosition(Vec3(10, 0, 0));
    EXPECT_NEAR(local->bounds().center.x, 10.0f, 1e-4f);
    EXPECT_NEAR(world->bounds().center.x, 0.0f, 1e-4f);

    // They leave along the emitter's forward, at the start speed.
    ParticleSystem* up = MakeSystem(false);
    up->transform().SetRotation(math::Euler(-90, 0, 0));  // +Z turned to +Y
    up->main.startSpeed = 2.0f;
    up->shape.shapeType = ParticleShape::Point;
    up->main.simulationSpace = ParticleSystemSimulationSpace::World;
    up->Emit(1);
    EXPECT_NEAR(up->particles().front().velocity.y, 2.0f, 1e-4f);
    up->main.gravityModifier = 1.0f;
    RunFor(1.0);
    EXPECT_NEAR(up->particles().front().velocity.y, 2.0f - 9.81f, 0.05f);
}

TEST_F(GraphicsParticles, PlayAndStopReachChildSystems) {
    ParticleSystem* parent = MakeSystem(false);
    GameObject* childObject = Create("Sparks", &parent->transform());
    auto* child = childObject->AddComponent<ParticleSystem>();
    child->main.playOnAwake = false;
    parent->Play();
    EXPECT_TRUE(child->isPlaying());
    parent->Stop(false);
    EXPECT_TRUE(child->isPlaying());
    parent->Stop();
    EXPECT_FALSE(child->isPlaying());
}

}  // namespace
}  // namespace engine::testing
