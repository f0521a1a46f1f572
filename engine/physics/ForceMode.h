#pragma once

namespace engine {

// How AddForce and AddTorque read their vector. Acceleration and VelocityChange ignore the
// body's mass (and inertia), so the same call moves a light and a heavy body alike.
enum class ForceMode {
    Force,           // newtons (newton metres), applied over the physics step
    Acceleration,    // metres per second squared, applied over the physics step
    Impulse,         // newton seconds, applied at once
    VelocityChange,  // metres per second, applied at once
};

}  // namespace engine
