/*
 * Simulates particles on the CPU. Update passes the frame time to Step, which ages and moves the
 * live particles, then turns the time spent inside the emission window into births through Emit
 * and SpawnOne. Play, Stop and Pause steer this through state_: a paused system is frozen, while a
 * stopped one emits nothing but lets its remaining particles live out. Positions are kept in local
 * or world space by main.simulationSpace, and simulationToWorld bridges the two. Enabling
 * registers the system with the GraphicsWorld and disabling removes it.
 */
#include "engine/graphics/ParticleSystem.h"

#include "engine/core/GameObject.h"
#include "engine/graphics/GraphicsWorld.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

constexpr float kGravity = 9.81f;

}  // namespace

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& action) {
    if (!withChildren) {
        action(*this);
        return;
    }
    for (ParticleSystem* system : gameObject().GetComponentsInChildren<ParticleSystem>(false))
        action(*system);
}

void ParticleSystem::Play(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // Only a stopped system restarts its clock, start delay included; a paused one resumes
        // where it was.
        if (s.state_ == State::Stopped) {
            s.playbackTime_ = 0.0f;
            s.emitCarry_ = 0.0f;
        }
        s.state_ = State::Playing;
    });
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior) {
    ForSelfAndChildren(withChildren, [behavior](ParticleSystem& s) {
        s.state_ = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear)
            s.particles_.clear();
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) {
        // A stopped system stays stopped, so the next Play still restarts its clock.
        if (s.state_ == State::Playing)
            s.state_ = State::Paused;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForSelfAndChildren(withChildren, [](ParticleSystem& s) { s.particles_.clear(); });
}

bool ParticleSystem::isEmitting() const {
    if (state_ != State::Playing || !emission.enabled)
        return false;
    // With a delay of 1 and a duration of 5, emission runs from playback time 1 up to, but not
    // including, 6; a looping system has no end.
    const float t = playbackTime_ - main.startDelay;
    return t >= 0.0f && (main.loop || t < main.duration);
}

// Births beyond maxParticles are dropped, not postponed: Step has already taken them off
// emitCarry_.
void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count && particleCount() < main.maxParticles; ++i)
        SpawnOne();
}

void ParticleSystem::SpawnOne() {
    Particle p;
    Vec3 direction(0.0f, 0.0f, 1.0f);
    switch (shape.shapeType) {
        case ParticleShape::Cone: {
            const Vec2 disc = Random::InsideUnitCircle();
            // The disc point sets both start and tilt: the middle goes straight along +Z and the
            // rim leans by the full angle, about 0.577 sideways per unit forward at 30 degrees.
            // The clamp stops short of 90, where the tangent blows up.
            const float spread = std::tan(std::clamp(shape.angle, 0.0f, 89.0f) * math::kDeg2Rad);
            p.position = Vec3(disc * shape.radius, 0.0f);
            direction = math::Normalized(Vec3(disc * spread, 1.0f));
            break;
        }
        case ParticleShape::Sphere:
            direction = Random::OnUnitSphere();
            p.position = direction * (shape.radius * Random::Value());
            break;
        case ParticleShape::Point:
            break;
    }
    p.velocity = direction * main.startSpeed;
    // The floor keeps a zero or negative setting from creating a particle that is already expired.
    p.startLifetime = p.remainingLifetime = std::max(main.startLifetime, 1e-3f);
    p.size = main.startSize;
    p.color = main.startColor;
    // World-space particles are converted once, at birth, so moving the object later leaves them
    // behind.
    if (main.simulationSpace == ParticleSystemSimulationSpace::World) {
        p.position = transform().TransformPoint(p.position);
        p.velocity = transform().TransformDirection(p.velocity);
    }
    particles_.push_back(p);
}

void ParticleSystem::Step(float dt) {
    if (state_ == State::Paused || dt <= 0.0f)
        return;
    // Scales ageing, motion, delay and emission alike; a speed of zero or less freezes them all.
    dt *= std::max(main.simulationSpeed, 0.0f);

    // Age and move what exists first, so a particle born this step starts where it is born.
    Vec3 gravity(0.0f, -kGravity * main.gravityModifier, 0.0f);
    // Local velocities turn with the object, so gravity is brought into its frame to keep pulling
    // down in the world.
    if (main.simulationSpace == ParticleSystemSimulationSpace::Local)
        gravity = transform().InverseTransformDirection(gravity);
    for (Particle& p : particles_) {
        p.remainingLifetime -= dt;
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.remainingLifetime <= 0.0f; });

    if (state_ != State::Playing)
        return;
    // Both times count from the end of the delay. With a delay of 1, a step from 0.9 to 1.2 gives
    // -0.1 and 0.2, so only 0.2 s emits.
    const float before = playbackTime_ - main.startDelay;
    playbackTime_ += dt;
    const float after = playbackTime_ - main.startDelay;
    // Only the part of the step inside the emission window emits.
    float emitting = std::max(0.0f, after) - std::max(0.0f, before);
    // A one-shot also stops at its duration: with 5 s, a step from 4.9 to 5.2 emits for 0.1 s, and
    // later steps clamp to zero.
    if (!main.loop)
        emitting = std::max(0.0f, std::min(after, main.duration) - std::max(0.0f, before));
    if (emission.enabled && emitting > 0.0f) {
        // The fraction is carried so that low rates still emit: 25 per second over 0.1 s is 2.5,
        // giving 2 now and 0.5 kept, then 3 on the next such step.
        emitCarry_ += std::max(emission.rateOverTime, 0.0f) * emitting;
        const int due = static_cast<int>(emitCarry_);
        emitCarry_ -= float(due);
        Emit(due);
    }
    // Wraps to just after the delay, so the delay is not repeated: with a delay of 1 and a
    // duration of 5, `after` = 5.2 sets the clock to 1.2.
    if (main.loop && main.duration > 0.0f && after >= main.duration)
        playbackTime_ = main.startDelay + std::fmod(after, main.duration);
    // A one-shot system ends once its cycle is over and its last particle is gone.
    if (!main.loop && after >= main.duration && particles_.empty())
        state_ = State::Stopped;
}

// World-space particles already hold world positions, hence the identity.
Mat4 ParticleSystem::simulationToWorld() const {
    return main.simulationSpace == ParticleSystemSimulationSpace::Local
               ? transform().localToWorldMatrix()
               : Mat4(1.0f);
}

Bounds ParticleSystem::bounds() const {
    if (particles_.empty())
        return Bounds(transform().position(), Vec3(0.0f));
    Vec3 lo = particles_.front().position, hi = lo;
    float largest = 0.0f;
    for (const Particle& p : particles_) {
        lo = glm::min(lo, p.position);
        hi = glm::max(hi, p.position);
        largest = std::max(largest, p.size);
    }
    Bounds box = Bounds::FromMinMax(lo, hi);
    // Positions alone ignore how large the particles are, so the box grows by the largest size.
    // This happens in simulation space, before the transform to world.
    box.Expand(largest);
    return box.Transformed(simulationToWorld());
}

void ParticleSystem::OnEnable() {
    GraphicsWorld::Of(engine()).Add(*this);
    if (main.playOnAwake)
        Play(false);
}

void ParticleSystem::OnDisable() {
    GraphicsWorld::Of(engine()).Remove(*this);
    // A hidden effect loses its particles; shown again it starts afresh.
    Stop(false, ParticleSystemStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Update() {
    Step(time().deltaTime);
}

}  // namespace engine
