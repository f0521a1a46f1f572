#pragma once

#include "engine/core/Component.h"
#include "engine/graphics/Bounds.h"
#include "engine/math/Math.h"
#include "engine/ui/Color.h"

#include <vector>

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemStopBehavior { StopEmittingAndClear, StopEmitting };
enum class ParticleShape { Cone, Sphere, Point };

struct Particle {
    Vec3 position{0.0f};  // in the system's simulation space
    Vec3 velocity{0.0f};
    float startLifetime = 1.0f;
    float remainingLifetime = 1.0f;
    float size = 1.0f;
    Color color = colors::kWhite;

    // 0 when born, 1 when it dies.
    float normalizedAge() const {
        return startLifetime > 0.0f ? 1.0f - remainingLifetime / startLifetime : 1.0f;
    }
};

// Particles simulated on the CPU in game time (they freeze at time scale 0), so headless runs
// keep the same state the desktop draws. Particles leave along the object's +Z.
class ParticleSystem : public Behaviour {
  public:
    struct MainModule {
        float duration = 5.0f;  // one cycle of emission, seconds
        bool loop = true;
        float startDelay = 0.0f;
        float startLifetime = 5.0f;
        float startSpeed = 5.0f;
        float startSize = 1.0f;
        Color startColor = colors::kWhite;
        float gravityModifier = 0.0f;  // times the usual 9.81 m/s^2 downwards
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        float simulationSpeed = 1.0f;
        bool playOnAwake = true;  // starts playing each time it is enabled
        int maxParticles = 1000;
    };
    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10.0f;  // particles per second
    };
    struct ShapeModule {
        ParticleShape shapeType = ParticleShape::Cone;
        float angle = 25.0f;  // cone spread from +Z, degrees
        float radius = 1.0f;  // of the cone's base disc or of the sphere
    };

    MainModule main;
    EmissionModule emission;
    ShapeModule shape;

    // Starts (or resumes) emitting; a playing system carries on unchanged.
    void Play(bool withChildren = true);
    // Stops emitting; live particles fade out by themselves unless cleared.
    void Stop(bool withChildren = true,
              ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    // Freezes the particles and the emission where they are.
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Spawns particles at once, playing or not.
    void Emit(int count);

    bool isPlaying() const { return state_ == State::Playing; }
    bool isPaused() const { return state_ == State::Paused; }
    bool isStopped() const { return state_ == State::Stopped; }
    bool isEmitting() const;
    // Playing, or stopped with particles still alive.
    bool IsAlive() const { return isPlaying() || !particles_.empty(); }
    int particleCount() const { return static_cast<int>(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle of emission.
    float playbackTime() const { return playbackTime_; }

    // Where the particles are, in world space.
    Bounds bounds() const;
    // From the simulation space to the world (identity for world-space systems).
    Mat4 simulationToWorld() const;

    // Advances by `dt` seconds as a frame would (Update calls it with the frame's game time).
    void Step(float dt);

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    friend class GraphicsWorld;
    enum class State { Stopped, Playing, Paused };

    template <typename F>
    void ForSelfAndChildren(bool withChildren, F&& action);
    void SpawnOne();

    int worldIndex_ = -1;
    State state_ = State::Stopped;
    float playbackTime_ = 0.0f;
    float emitCarry_ = 0.0f;
    std::vector<Particle> particles_;
};

}  // namespace engine
