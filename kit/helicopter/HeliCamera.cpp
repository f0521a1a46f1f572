/*
 * Turns a smoothed heading into a rig position after the other updates. Place works out the wanted
 * spot, and LateUpdate eases toward it while Snap jumps there. Both end in SetClear, which lets
 * the boom shorten the line back from the looked-at point before it aims the rig.
 */
#include "kit/helicopter/HeliCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"

#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

void HeliCamera::Awake() {
    if (!cam)
        cam = gameObject().GetComponentInChildren<engine::Camera>(true);
}

// Target is read unchecked here, so callers test it first. Only the heading turns the offset, so
// the rig doesn't tip when the helicopter leans.
Vec3 HeliCamera::Place(float heading) const {
    const engine::Transform& target = *Target.Get();
    return target.position() + math::kUp * height -
           math::Euler(0.0f, heading, 0.0f) * math::kForward * distance;
}

void HeliCamera::Snap() {
    engine::Transform* target = Target.Get();
    if (!target)
        return;
    followed_ = target->handle();
    heading_ = math::Heading(target->forward());
    boom.Reset();
    SetClear(*target, Place(heading_), 0.0f);
}

void HeliCamera::SetClear(const engine::Transform& target, Vec3 position, float dt) {
    const Vec3 look = target.position() + math::kUp * lookHeight;
    const Vec3 offset = position - look;
    const float length = glm::length(offset);
    // A near-zero offset has no direction to divide out, so the boom is skipped.
    if (length > 1e-4f) {
        const Vec3 back = offset / length;
        position = look + back * boom.Update(engine(), look, back, length, dt, &target);
    }
    transform().SetPosition(position);
    transform().LookAt(look);
}

void HeliCamera::LateUpdate() {
    engine::Transform* target = Target.Get();
    if (!target)
        return;
    if (target->handle() != followed_) {
        Snap();  // a new target: no swoop across the map
        return;
    }
    const float dt = time().deltaTime;
    // With dt 0.02 and turnSpeed 2, each frame closes 4% of the remaining angle.
    heading_ = math::LerpAngle(heading_, math::Heading(target->forward()), turnSpeed * dt);
    SetClear(*target, math::Lerp(transform().position(), Place(heading_), followSpeed * dt), dt);
}

}  // namespace kit
