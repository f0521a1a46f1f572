#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {
class GameObject;
}

namespace kit {

class CarController;

// The car's body as the physics sees it: its mass and a low centre of mass (written to the
// car's rigid body whenever this is enabled), downforce that grows with the square of the
// speed, and anti-roll bars that keep the car flat in corners. It sits on the chassis object
// below the car's root.
class CarChassis : public engine::Behaviour {
  public:
    float bodyMass = 1350.0f;
    // In the car root's own space: low and slightly forward, so the car understeers gently
    // rather than spinning.
    engine::Vec3 centerOfMass{0.0f, 0.4f, 0.1f};
    float downforce = 1.2f;  // newtons per (m/s) squared
    // Newtons per metre of difference in suspension compression across an axle.
    float frontAntiRoll = 18000.0f;
    float rearAntiRoll = 12000.0f;
    // The parent of the car's colliders (hidden while a traffic body stands in for it).
    engine::Ref<engine::GameObject> colliderParent;

    // Writes bodyMass and centerOfMass to the car's rigid body (done whenever enabled).
    void ApplyMass();

  protected:
    void OnEnable() override;
    void FixedUpdate() override;

  private:
    CarController* Controller() const;
};

}  // namespace kit
