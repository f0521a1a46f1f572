/*
 * Keeps an orbit as a yaw and a pitch and turns it into a camera placement once per frame, in
 * LateUpdate. Each frame first takes over a rotation set from outside, then adds input, then turns
 * toward the lock target, and Place writes the result. The rotation Place leaves behind is what
 * the next frame compares against to notice an outside change.
 */
#include "kit/character/ThirdPersonCamera.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "engine/ui/TouchPad.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec2;
using engine::Vec3;
namespace math = engine::math;

namespace {

float StickAxis(const engine::Input& in, engine::GamepadAxis axis) {
    const float v = in.GetGamepadAxis(axis);
    return std::abs(v) < engine::Input::kStickDeadZone ? 0.0f : v;
}

// Brings an angle given as 0 to 360 into the signed range of the pitch limits: 350 becomes -10,
// where a plain clamp would give maxPitch.
float SignedPitch(float degrees) {
    return degrees > 180.0f ? degrees - 360.0f : degrees;
}

}  // namespace

void ThirdPersonCamera::OnEnable() {
    // Shown again (after a ride, say): start from behind the character, not where the orbit
    // was left minutes ago.
    ResetBehind();
}

void ThirdPersonCamera::ResetBehind() {
    // Keeps AdoptOutsidePlacement from replacing the new heading with the object's old rotation,
    // and makes Place reset the boom.
    placed_ = false;
    pitch_ = math::Clamp(startPitch, minPitch, maxPitch);
    const engine::Transform* t = target.Get();
    if (!t)
        return;
    const Vec3 f = t->forward();
    // A target facing straight up or down has no heading, so the old yaw stays. Facing +X gives
    // atan2(1, 0), a yaw of 90.
    if (std::abs(f.x) > 1e-4f || std::abs(f.z) > 1e-4f)
        yaw_ = math::Repeat(std::atan2(f.x, f.z) * math::kRad2Deg, 360.0f);
    followed_ = t->handle();
}

void ThirdPersonCamera::Orbit(float yawDegrees, float pitchDegrees) {
    // A NaN let in here would stay, because later turns are added to the stored angles.
    if (!std::isfinite(yawDegrees) || !std::isfinite(pitchDegrees))
        return;
    yaw_ = math::Repeat(yaw_ + yawDegrees, 360.0f);
    pitch_ = math::Clamp(pitch_ + pitchDegrees, minPitch, maxPitch);
}

Vec3 ThirdPersonCamera::lookPoint() const {
    const engine::Transform* t = target.Get();
    return t ? t->position() + math::kUp * height : transform().position();
}

void ThirdPersonCamera::LateUpdate() {
    const engine::Transform* t = target.Get();
    if (!t)
        return;
    if (followed_ != t->handle())
        ResetBehind();
    // Comes before the input, as it overwrites yaw_ and pitch_ and would discard this frame's
    // drag.
    AdoptOutsidePlacement();
    ReadOrbitInput();
    if (const engine::Transform* locked = lockTarget.Get()) {
        const Vec3 to = locked->position() - t->position();
        if (glm::length(Vec3(to.x, 0.0f, to.z)) > 0.5f) {
            const float wanted = std::atan2(to.x, to.z) * math::kRad2Deg;
            yaw_ = math::MoveTowardsAngle(yaw_, wanted, lockTurnSpeed * time().deltaTime);
        }
    }
    Place();
}

void ThirdPersonCamera::AdoptOutsidePlacement() {
    if (!placed_)
        return;
    const engine::Transform& self = transform();
    // Only the rotation is compared, so an object that was moved but not turned is simply put back
    // on its orbit by Place.
    if (math::Angle(self.rotation(), placedRotation_) < 0.05f)
        return;
    const Vec3 euler = math::EulerAngles(self.rotation());
    yaw_ = euler.y;
    pitch_ = math::Clamp(SignedPitch(euler.x), minPitch, maxPitch);
}

void ThirdPersonCamera::ReadOrbitInput() {
    const engine::Input& in = engine().input();
    Vec2 drag(0.0f);
    if (in.GetKey(engine::KeyCode::Mouse1)) {
        // The look button: the mouse turns the view wherever the pointer is.
        drag = Vec2(in.GetAxis("Mouse X"), in.GetAxis("Mouse Y"));
    } else if (const engine::TouchPad* pad = touchPad.Get()) {
        // With a pad only its own drags count: a thumb on the walking stick also moves
        // "Mouse X", and must not spin the view.
        if (pad->isActiveAndEnabled())
            drag = pad->delta() * engine::Input::kMouseAxisScale;
    } else if (in.pointerHeld() || in.touchCount() > 0) {
        drag = Vec2(in.GetAxis("Mouse X"), in.GetAxis("Mouse Y"));
    }
    // Dragging up looks up, the way a mouse-look does.
    Orbit(drag.x * orbitSpeed, -drag.y * orbitSpeed);

    const float dt = time().deltaTime;
    // The stick gives a rate, so it is scaled by the frame time: full deflection at 120 degrees
    // per second turns 2 degrees in a 1/60 s frame.
    Orbit(StickAxis(in, engine::GamepadAxis::RightX) * stickOrbitSpeed * dt,
          -StickAxis(in, engine::GamepadAxis::RightY) * stickOrbitSpeed * dt);
}

void ThirdPersonCamera::Place() {
    const engine::Quat rotation = math::Euler(pitch_, yaw_, 0.0f);
    const Vec3 pivot = lookPoint();
    const Vec3 back = -math::Forward(rotation);
    boom_.radius = wallPadding;
    boom_.minDistance = minDistance;
    boom_.returnSpeed = returnSpeed;
    boom_.layers = collisionLayers;
    if (!placed_)
        boom_.Reset();
    currentDistance_ =
        boom_.Update(engine(), pivot, back, distance, time().deltaTime, target.Get());
    engine::Transform& self = transform();
    self.SetPositionAndRotation(pivot + back * currentDistance_, rotation);
    placedRotation_ = self.rotation();
    placed_ = true;
}

}  // namespace kit
