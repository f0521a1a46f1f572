#pragma once

#include <string>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {
class GameManager;
}

namespace citydrive::content {

// The on-screen controls of a motorbike or the bicycle, one layer under `canvas` named `name`
// and hidden until the get-on switch shows it: throttle, brake, hand brake, steering left and
// right and boost hold buttons that add to the player's record (the game manager's shared
// driving inputs) while the layer is up, as the keyboard and the gamepad do, and the leave button
// `leaveName` that calls `leave` on the game manager. The pedals and the hand brake sit bottom
// right like the car's, the steering bottom left, the leave button above the pedals.
engine::GameObject* BuildTwoWheelerControls(engine::Transform& canvas, std::string name,
                                            std::string leaveName, void (GameManager::*leave)());

}  // namespace citydrive::content
