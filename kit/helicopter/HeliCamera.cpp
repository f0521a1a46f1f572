#include "kit/helicopter/HeliCamera.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Math.h"
#include "engine/time/Time.h"

#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

namespace {

// Heading of a transform's forward on the ground plane, degrees; 0 looks along +Z.
float HeadingOf(const engine::Transform& t) {
    const Vec3 f = t.forward();
    if (std::abs(f.x) < 1e-5f && std::abs(f.z) < 1e-5f)
        return 0.0f;
    return std::atan2(f.x, f.z) * math::kRad2Deg;
}

}  // namespace

void HeliCamera::Awake() {
    if (!cam)
        cam = gameObject().GetComponentInChildren<engine::Camera>(true);
}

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
    heading_ = HeadingOf(*target);
    transform().SetPosition(Place(heading_));
    transform().LookAt(target->position() + math::kUp * lookHeight);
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
    heading_ = math::LerpAngle(heading_, HeadingOf(*target), turnSpeed * dt);
    transform().SetPosition(math::Lerp(transform().position(), Place(heading_), followSpeed * dt));
    transform().LookAt(target->position() + math::kUp * lookHeight);
}

}  // namespace kit
