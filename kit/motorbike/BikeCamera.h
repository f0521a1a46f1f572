#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "kit/common/CameraBoom.h"

#include <string>

namespace engine {
class Camera;
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace kit {

class FollowedBike;

// The motorbike follow camera. The rig looks at a point `height` above its target from
// `distance` away, raised by `Angle` degrees behind the target's heading, and swings round
// after the heading with `rotationDamping`. Its Camera component (on the rig or in its
// children) is the view; its first child object is the nitro screen effect. It also keeps the
// HUD's gauges (speed, RPM needle, gear) from the FollowedBike on its target. Scenery between
// the look point and the rig pulls the rig in, and it eases back out when the way is clear.
class BikeCamera : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> target;
    engine::Ref<engine::Camera> cam;  // found on the rig or in its children when unset

    float distance = 5.0f;
    float height = 1.0f;
    float Angle = 20.0f;           // degrees the view looks down on the target
    float rotationDamping = 3.0f;  // 1/s: swing round behind the heading
    float heightDamping = 4.0f;    // 1/s: follow the target's height
    CameraBoom boom;               // pulls the rig in front of a building in the way

    // The gauges: written each frame from the followed bike, and into the HUD elements that
    // are set.
    float gaugeSpeed = 0.0f;
    float gaugeRPM = 0.0f;
    std::string gaugeGear = "N";
    engine::Ref<engine::Text> speedText;
    engine::Ref<engine::Text> gearText;
    engine::Ref<engine::Transform> rpmNeedle;  // turned about its Z axis
    float needleMinAngle = 120.0f;             // at 0 RPM
    float needleMaxAngle = -120.0f;            // at maxRPM
    float maxRPM = 6000.0f;

    // The on-screen nitro button: fires the nitro of the bike being followed.
    void Nitro();
    // The nitro screen effect: the rig's first child, or null.
    engine::GameObject* nitroEffect() const;
    // Distance, height and angle in one go (each bike frames itself differently).
    void SetView(float newDistance, float newHeight, float newAngle);
    // Puts the rig at its place behind the target at once.
    void Snap();

    // Gear as the gauge writes it: the number, "R" for reverse, "N" for neutral.
    static std::string GearLabel(int gear, bool neutral);

  protected:
    void Awake() override;
    void LateUpdate() override;

  private:
    FollowedBike* Bike() const;
    void Place(float heading, float y, float dt);
    void UpdateGauges();

    engine::Handle followed_;
    float heading_ = 0.0f;
    float height_ = 0.0f;
};

}  // namespace kit
