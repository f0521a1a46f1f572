#pragma once

#include "engine/ui/Color.h"

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace kit::data {
class DataNode;
}

namespace citydrive {
class LevelManager_ZQ;
class UiManagerObject_ZQ;
}  // namespace citydrive

namespace citydrive::content {

// ---- dog.json: the companion dog, its ball and its throw -------------------------------

struct DogTunings {
    // Following.
    float rightSideOffset = 1.0f;
    float followSpeed = 3.0f;
    float runSpeed = 6.0f;
    float catchUpDistance = 15.0f;
    // Fetching.
    float arriveDistance = 0.5f;
    float waitAtBall = 1.0f;
    float maxRunSeconds = 10.0f;
    float maxReturnSeconds = 10.0f;
    float stuckSeconds = 1.5f;
    float dropLinger = 1.5f;
    // The body the dog's sweeps are made with.
    float bodyRadius = 0.2f;
    float stepHeight = 0.35f;
    float maxDrop = 0.8f;
    // Its looks.
    engine::Color coat{1.0f};
    engine::Color muzzle{1.0f};
    float height = 0.55f;
    // The throw: the ball's speed, the wait before it leaves the hand, the hand's height, how
    // far ahead of the character the ball starts and how steeply up it goes (degrees).
    float throwForce = 15.0f;
    float throwDelay = 1.0f;
    float throwHeight = 1.4f;
    float throwAhead = 0.5f;
    float throwPitch = 20.0f;
    // The ball.
    engine::Color ballColor{1.0f};
    float ballRadius = 0.05f;
    float ballMass = 0.06f;
    float ballDrag = 0.8f;
    float ballAngularDrag = 0.5f;
    float ballBounciness = 0.5f;
    float ballLifetime = 30.0f;  // seconds; at least the longest fetch and its start (checked)

    // The longest a fetch can take from the throw's ball leaving the hand to the drop.
    float LongestFetch() const;
};

// Reads and checks dog.json; a ball lifetime that could end the ball during a fetch is refused.
DogTunings ReadDogTunings(const kit::data::DataNode& root);

// The companion in a gameplay scene: the dog (figure, voice, controller) at the character's
// right, the thrower on the character with its throw point, and the throw button "DogButton"
// on the screens' on-foot controls. The level manager holds the dog as `Dog`.
engine::GameObject* BuildDog(engine::Engine& engine, engine::GameObject& character,
                             UiManagerObject_ZQ& screens, LevelManager_ZQ& level);

}  // namespace citydrive::content
