#pragma once

// The tunings of the city's impacts (impacts.json), apart from the components that use them,
// so the content data can hold them without the components' headers.

namespace citydrive {

// How a ragdoll is built and how long it lies (impacts.json, "ragdoll").
struct RagdollTunings {
    int poolSize = 6;       // ragdolls at most; the oldest lying one is taken when all are out
    float mass = 70.0f;     // kilograms, shared among the parts by their sizes
    float lifetime = 8.0f;  // seconds a body lies before it goes back to the pool
    // Of the hitting vehicle's speed (against the person's own) the body is thrown with: a
    // blunt car front throws a person ahead of it, a little faster than it came.
    float launchShare = 1.15f;
    float launchUp = 4.0f;  // metres per second upward on top
    float maxSpin = 15.0f;  // radians per second a part may turn at most
    float drag = 0.05f;
    float angularDrag = 0.6f;
};

// How long a knocked prop is loose and when it is put back (impacts.json, "props").
struct PropTunings {
    float mass = 50.0f;        // kilograms of a knocked prop
    float carMass = 1500.0f;   // of a parked car
    float freezeAfter = 5.0f;  // seconds a prop knocked outside a mission moves before it freezes
    float resetAfter = 10.0f;  // seconds after the hit it is put back at its place
    float knockSpeed = 0.5f;   // m/s below which a touch (a parked bike, a prop beside it) is none
};

}  // namespace citydrive
