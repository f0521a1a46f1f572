#pragma once

namespace engine {

// A wheel's suspension: spring (newtons per metre of compression), damper (newtons per metre
// per second) and the rest position along the travel (0 fully extended .. 1 fully compressed)
// where the spring pushes nothing.
struct JointSpring {
    float spring = 35000.0f;
    float damper = 4500.0f;
    float targetPosition = 0.5f;
};

}  // namespace engine
