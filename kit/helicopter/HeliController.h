#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/time/Task.h"
#include "kit/driving/DriveControls.h"

namespace engine {
class AudioSource;
class Rigidbody;
}  // namespace engine

namespace kit {

class RotorController;

// The helicopter's flight controller, on the helicopter's rigid body. While enabled the engine
// runs and the controller flies the body with forces: a rotor thrust along the body's up that
// holds the asked climb rate, a tilt toward the asked horizontal velocity (so it leans into
// the way it goes and brakes by leaning back), and a yaw rate. With no input it holds a level
// hover where it is.
//
// It reads only its controls record's three axes (lift, forward, turn, each -1..1), which the
// player's driver writes while it is enabled (keys, sticks and the on-screen controls add up
// there); at speed the tilt banks it into the turn.
//
// HeliEngineOff lets it come down level at settleSpeed and rest on the ground, even once the
// controller is disabled (the descent is a task of its own); enabling starts the engine again.
class HeliController : public engine::Behaviour, public DrivenVehicle {
  public:
    engine::Ref<engine::Rigidbody> body;  // this object's, when unset
    // The engine's sound: switched on and off with SetEngineSound (or its enabled flag). One
    // is made, switched off and silent until its owner gives it a clip, when the helicopter
    // has none.
    engine::Ref<engine::AudioSource> engineSound;
    engine::Ref<RotorController> mainRotor;  // the first rotor controller in the children
    engine::Ref<RotorController> tailRotor;  // the second

    float climbSpeed = 6.0f;          // m/s at full lift
    float climbResponse = 2.0f;       // 1/s: how hard the thrust chases the climb rate
    float cruiseSpeed = 18.0f;        // m/s at full forward
    float velocityResponse = 1.0f;    // 1/s: how hard the tilt chases the horizontal velocity
    float maxTilt = 25.0f;            // degrees of pitch or bank
    float turnSpeed = 60.0f;          // degrees per second at full turn
    float yawResponse = 4.0f;         // 1/s
    float attitudeStiffness = 25.0f;  // 1/s^2: pull toward the wanted tilt
    float attitudeDamping = 10.0f;    // 1/s: damping of the tilting spin
    float settleSpeed = 2.5f;         // m/s down with the engine off
    // From the body's origin down; a hit within it counts as standing on the ground.
    float groundCheckDistance = 2.0f;
    uint32_t groundLayers = engine::PhysicsWorld::kDefaultRaycastLayers;

    // The record it flies by; an enabled helicopter is the player's.
    DriveControls controls;
    bool playerDriven() const override { return isActiveAndEnabled(); }
    DriveControls& driveControls() override { return controls; }

    // Cuts the engine: the helicopter comes down level and settles on the ground.
    void HeliEngineOff();
    void SetEngineSound(bool on);

    bool engineOn() const { return engineOn_; }
    // Coming down after HeliEngineOff and not yet at rest on the ground.
    bool settling() const { return static_cast<bool>(settleTask_); }
    // Something under the body within groundCheckDistance (not the helicopter itself).
    bool IsGrounded();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void FixedUpdate() override;

  private:
    struct Controls {
        float lift = 0.0f;
        float forward = 0.0f;
        float turn = 0.0f;
    };
    Controls ReadControls() const;
    engine::Rigidbody* Body();
    // One step of flight toward a climb rate (m/s), a forward speed (m/s) and a yaw rate
    // (degrees per second).
    void Fly(float climbRate, float forwardSpeed, float yawRate);
    engine::Task Settle();

    bool engineOn_ = false;
    engine::TaskHandle settleTask_;
};

}  // namespace kit
