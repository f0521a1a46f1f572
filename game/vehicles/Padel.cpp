#include "game/vehicles/Padel.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"
#include "game/vehicles/BikeControl.h"

namespace citydrive {

using namespace engine;

namespace {

// About the object's own X axis, after its current rotation.
void Turn(Transform& t, float degrees) {
    t.SetRotation(t.rotation() * math::AngleAxis(degrees, math::kRight));
}

}  // namespace

void Padel::FixedUpdate() {
    const BikeControl* bike = linkToBike.Get();
    if (!bike)
        return;
    const float v = bike->speed;
    if (!(v > 0.0f))
        return;
    // Forward gears turn a sixth of a degree per unit of speed; reverse half a degree.
    const float crank = bike->currentGear >= 1 ? v / 6.0f : -v * 0.5f;
    Turn(transform(), crank);
    if (GameObject* right = pedalRight.Get())
        Turn(right->transform(), crank);
    if (GameObject* left = pedalLeft.Get())
        Turn(left->transform(), -crank);
}

}  // namespace citydrive
