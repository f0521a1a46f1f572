#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "kit/common/CameraBoom.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine

namespace kit {

// The helicopter's follow camera: a rig that hangs `distance` behind and `height` above its
// Target, swings round after the Target's heading and looks at it. Without a Target it stays
// where it is. Scenery between the Target and the rig pulls the rig in, and it eases back out
// when the way is clear. The camera itself is the rig's (or its first child's) Camera component.
class HeliCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> Target;
    engine::Ref<engine::Camera> cam;  // found on the rig or in its children when unset

    float distance = 14.0f;
    float height = 5.0f;
    float lookHeight = 1.0f;   // the point looked at, above the Target's origin
    float followSpeed = 4.0f;  // 1/s: how fast the rig closes on its place
    float turnSpeed = 2.0f;    // 1/s: how fast it swings round behind the Target
    CameraBoom boom;           // pulls the rig in front of a building in the way

    // Puts the rig at its place behind the Target at once.
    void Snap();

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    engine::Vec3 Place(float heading) const;
    // Stands the rig at `position`, or nearer the Target when scenery is in the way.
    void SetClear(const engine::Transform& target, engine::Vec3 position, float dt);

    engine::Handle followed_;
    float heading_ = 0.0f;
};

}  // namespace kit
