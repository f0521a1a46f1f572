#pragma once

#include "engine/core/Types.h"
#include "engine/physics/Physics.h"

namespace engine {
class Engine;
class Transform;
}  // namespace engine

namespace kit {

// What keeps a follow camera out of walls: a sphere swept from the point the camera looks at
// back towards where it would stand. Solid scenery in the way (a building, a wall, a bridge)
// pulls the camera in front of it at once; once the way is clear it eases back out. The
// followed object's own colliders, light bodies (pickups, the dog) and heavy ones on the move
// (passing traffic) never push it in; a vehicle standing still does. Every follow camera keeps
// one.
class CameraBoom {
  public:
    float radius = 0.3f;       // of the swept sphere: the room the camera's near plane needs
    float minDistance = 0.5f;  // never closer to the look point than this
    float returnSpeed = 4.0f;  // metres per second back out once the way is clear
    uint32_t layers = engine::Physics::DefaultRaycastLayers;

    // The distance from `pivot` along the unit direction `back` at which the camera stands
    // this frame, when it would like to stand at `wanted`. `followed` is the object the
    // camera follows. After Reset the first answer is taken at once, without easing.
    float Update(engine::Engine& engine, engine::Vec3 pivot, engine::Vec3 back, float wanted,
                 float deltaTime, const engine::Transform* followed);
    // How far the scenery lets the camera go along `back`, up to `wanted`.
    float FreeDistance(engine::Engine& engine, engine::Vec3 pivot, engine::Vec3 back, float wanted,
                       const engine::Transform* followed) const;
    void Reset() { placed_ = false; }

    float current() const { return current_; }

  private:
    float current_ = 0.0f;
    bool placed_ = false;
};

}  // namespace kit
