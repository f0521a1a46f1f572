/*
 * Places a camera around a followed target by chase, free view, interior view or detached glide.
 * The physics step runs the glide if one is active, otherwise the chase when the mode is 0;
 * CameraMoveView steps the other two views. Within a chase step, cameraClassic places the camera
 * from the stored height and heading, then cameraClassicRotate moves those two towards the target
 * for the following step. The view offset in rotateView is shared by the chase and the interior
 * view. The fade runs down on the physics step in every mode and is drawn in LateUpdate.
 */
#include "game/cameras/CameraMove.h"
#include "engine/core/Inspectable.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

#include <cmath>

namespace citydrive {

using engine::Vec3;
namespace math = engine::math;

namespace {

constexpr float kChaseNearClip = 0.65f;
constexpr float kInteriorNearClip = 0.1f;
constexpr float kFieldOfView = 60.0f;
constexpr float kSpringTime = 0.6f;    // seconds, the view offset's way back
constexpr float kSpringSpeed = 80.0f;  // degrees per second at most
constexpr float kSettled = 0.1f;       // degrees: the view offset is back

// Gives a unit vector pointing back and up. The slope is the sine of the angle over 1, so 19
// degrees gives about 0.326, a true elevation near 18 degrees.
Vec3 BackwardUp(float elevation) {
    return math::Normalized(Vec3(0.0f, std::sin(elevation * math::kDeg2Rad), -1.0f));
}

int RandomSign() {
    return engine::Random::Range(0, 2) == 0 ? -1 : 1;
}

// |dx| + |dz|: how far apart two points stand on the ground, the cheap way.
float GroundDistance(Vec3 a, Vec3 b) {
    // Overstates slanting gaps: 3 along x and 4 along z give 7, not 5. The limits in cameraFree
    // are in this measure.
    return std::abs(a.x - b.x) + std::abs(a.z - b.z);
}

}  // namespace

engine::Camera* CameraMove::View() const {
    if (auto* own = GetComponentInChildren<engine::Camera>(true))
        return own;
    return engine::Camera::Main(engine());
}

void CameraMove::Awake() {
    if (engine::Camera* camera = View())
        camera->nearClipPlane = kChaseNearClip;
    boom_.radius = kRadiusCam;
    boom_.minDistance = 0.0f;
}

// OnEnable does nothing until started_ is set, so the first placement is made here.
void CameraMove::Start() {
    started_ = true;
    Place();
}

void CameraMove::OnEnable() {
    // Shown again (the player is back in the vehicle): behind the target, not swinging in from
    // wherever it was left.
    if (started_)
        Place();
}

// Resets only the chase's stored state; the transform itself moves at the next cameraClassic.
// Without a target, only the elevation and the distance are reset.
void CameraMove::Place() {
    backwardUp_ = BackwardUp(AngleDefault);
    currentDistance_ = distance;
    const engine::Transform* followed = target.Get();
    if (!followed)
        return;
    targetPosition_ = followed->position() + followed->up() * UpDefault;
    const float yaw = math::EulerAngles(followed->rotation()).y;
    normalCam_ =
        targetPosition_ +
        (math::Euler(rotateView.x, yaw + rotateView.y, rotateView.z) * backwardUp_) * distance;
    currentHeight = normalCam_.y;
    currentRotationAngle_ = yaw;
}

void CameraMove::FixedUpdate() {
    const float dt = time().deltaTime;
    if (isDecroching_) {
        // The point moves for 25 seconds and then holds still. A direction of length 2 moves it 1
        // metre per second, as kGlideSpeed halves it.
        distDecroching_ += dt;
        if (distDecroching_ < kGlideSeconds)
            decrochePos_ += decrocheDir_ * dt * kGlideSpeed;
        transform().SetPosition(decrochePos_);
        // Looking at one's own position gives no direction, so world forward is used when the two
        // points coincide.
        transform().LookAt(decrochePos_ == decrocheView_ ? decrochePos_ + math::kForward
                                                         : decrocheView_);
    } else if (modeAngle_ == 0) {
        cameraClassic();
        cameraClassicRotate();
    }
    // From a quarter turn at 1.4 radians per second, the phase reaches zero in about 1.1 seconds;
    // its sine takes the image from opaque to clear.
    if (timeFade_ > 0.0f)
        timeFade_ = std::max(0.0f, timeFade_ - kFadeFall * dt);
}

void CameraMove::LateUpdate() {
    // The fade is drawn over everything while its phase lasts.
    if (engine::Image* fade = fadeTexture.Get()) {
        const bool shown = timeFade_ > 0.0f;
        if (shown)
            fade->color = engine::Color(1.0f, 1.0f, 1.0f, std::sin(timeFade_));
        if (fade->gameObject().activeSelf() != shown)
            fade->gameObject().SetActive(shown);
    }
}

void CameraMove::ReturnViewOffset(float dt) {
    if (!isRetourAngleNormal_ || !isRotation)
        return;
    // The damping only creeps towards zero, so a small remainder is snapped away. Clearing the
    // velocity lets the next offset start from rest; setRotate makes the offset live again.
    if (std::abs(rotateView.x) <= kSettled && std::abs(rotateView.y) <= kSettled &&
        std::abs(rotateView.z) <= kSettled) {
        rotateView = Vec3(0.0f);
        velocity_ = Vec3(0.0f);
        isRotation = false;
        return;
    }
    rotateView = math::SmoothDamp(rotateView, Vec3(0.0f), velocity_, kSpringTime, dt, kSpringSpeed);
}

Vec3 CameraMove::Direction() const {
    return math::Euler(rotateView.x, currentRotationAngle_ + rotateView.y, rotateView.z) *
           backwardUp_;
}

void CameraMove::cameraClassic() {
    const engine::Transform* followed = target.Get();
    if (!followed)
        return;
    const float dt = time().deltaTime;
    // The offset must spring back before Direction reads it, so that this step already shows the
    // change.
    ReturnViewOffset(dt);
    if (isFollowPitch)
        backwardUp_ = BackwardUp(math::EulerAngles(followed->rotation()).x + AngleDefault);
    const Vec3 direction = Direction();
    targetPosition_ =
        followed->position() + followed->up() * UpDefault + followed->right() * RightDefault;
    const float distanceFromheli = distance;
    // The heading gives the ground position while the damped height replaces the direction's own,
    // so the camera lags when the target climbs or sinks.
    normalCam_ = Vec3(targetPosition_.x + direction.x * distance, currentHeight,
                      targetPosition_.z + direction.z * distance);
    newDirection_ = math::Normalized(normalCam_ - targetPosition_);
    // With the camera point on the aim point there is no direction to sweep, so straight behind
    // the target is taken.
    if (newDirection_ == Vec3(0.0f))
        newDirection_ = -followed->forward();

    const float step = kDezoom * dt;
    boom_.layers = layerMask;
    Vec3 position = normalCam_;
    const float free =
        boom_.FreeDistance(engine(), targetPosition_, newDirection_, distanceFromheli, followed);
    // With 9 metres wanted and 4 free, the camera jumps to 4. If the way then clears, it needs 2
    // seconds at 2.5 metres per second to return to 9.
    if (free < distanceFromheli) {
        // In front of what is in the way at once; out again no faster than the ease allows.
        currentDistance_ = free > currentDistance_ + step ? currentDistance_ + step : free;
        position = targetPosition_ + newDirection_ * currentDistance_;
    } else if (currentDistance_ < distanceFromheli) {
        currentDistance_ = std::min(distanceFromheli, currentDistance_ + step);
        position = targetPosition_ + newDirection_ * currentDistance_;
    }
    transform().SetPosition(position);
    transform().LookAt(targetPosition_);
}

// Must follow cameraClassic, whose targetPosition_ it reads. It recomputes normalCam_ without
// height damping, to serve as the height to approach.
void CameraMove::cameraClassicRotate() {
    const engine::Transform* followed = target.Get();
    if (!followed)
        return;
    normalCam_ = targetPosition_ + Direction() * distance;
    const float yaw = math::EulerAngles(followed->rotation()).y;
    if (DynamicCam) {
        // The shares are per step, not per second, so the physics rate changes the feel. A height
        // gap of 1 metre shrinks to 0.9, then 0.81.
        currentHeight = math::Blend(currentHeight, normalCam_.y, heightDamping);
        // Angles blend the short way round: from 350 towards 10 degrees, the first step adds 0.13
        // of 20, or 2.6 degrees.
        currentRotationAngle_ = math::LerpAngle(currentRotationAngle_, yaw, rotationDamping);
    } else {
        currentHeight = normalCam_.y;
        currentRotationAngle_ = yaw;
    }
}

void CameraMove::setRotate(float rotate_x, float rotate_y, float rotate_z) {
    rotateView += Vec3(rotate_x, rotate_y, rotate_z);
    // Only the chase has this floor: -20 with -5 added is held at -22. There is no upper limit,
    // and the other modes have none at all.
    if (modeAngle_ == 0 && rotateView.x < minAngle)
        rotateView.x = minAngle;
    isRotation = true;
}

void CameraMove::setResetView(bool b) {
    isRetourAngleNormal_ = b;
}

void CameraMove::ChangeAngleCam(int mode) {
    modeAngle_ = mode;
    engine::Camera* camera = View();
    switch (mode) {
        case 0:
            if (camera)
                camera->nearClipPlane = kChaseNearClip;
            break;
        case 1:
            if (camera)
                camera->nearClipPlane = kInteriorNearClip;
            break;
        case 2:
            cameraFreeNewPos();
            if (camera)
                camera->nearClipPlane = kChaseNearClip;
            break;
        default:
            return;
    }
    // cameraFree may have narrowed the field of view to as little as 8 degrees, so every known
    // mode starts again from 60.
    if (camera)
        camera->fieldOfView = kFieldOfView;
}

void CameraMove::SetAngle(float angleY) {
    AngleDefault = angleY;
    backwardUp_ = BackwardUp(angleY);
}

void CameraMove::cameraFree() {
    const engine::Transform* followed = target.Get();
    if (!followed)
        return;
    float d = GroundDistance(followed->position(), transform().position());
    if (d > 260.0f) {
        cameraFreeNewPos();
        // The transform has not moved yet, so the distance is measured from the new vantage point
        // to give the right zoom in this same step.
        d = GroundDistance(followed->position(), cameraFreePos_);
    }
    // The field narrows with distance: 60 degrees at 0, 34 at 90, and 8 from 180 onwards.
    const float fov = math::Clamp(60.0f - 52.0f * math::Clamp01(d / 180.0f), 8.0f, 60.0f);
    if (engine::Camera* camera = View())
        camera->fieldOfView = fov;
    // Each flag arms one sound and is cleared when its threshold is crossed, so a sound plays once
    // per crossing. Zooming in sounds below 24 degrees, zooming out above 10.
    if (fov < 10.0f)
        playDeZoom_ = true;
    if (fov > 24.0f)
        playZoom_ = true;
    engine::AudioSource* sound = zoomSound.Get();
    if (fov < 24.0f && playZoom_) {
        if (sound)
            sound->Play();
        playZoom_ = false;
    }
    if (fov > 10.0f && playDeZoom_) {
        if (sound)
            sound->Play();
        playDeZoom_ = false;
    }
    transform().SetPosition(cameraFreePos_);
    transform().LookAt(followed->position());
}

void CameraMove::cameraFreeNewPos() {
    const engine::Transform* followed = target.Get();
    if (!followed)
        return;
    // The two signs choose ahead or behind and right or left. With a = -1, b = 1, f = 2, o = 3 and
    // i = 7, the point is 7 up, 8 behind and 12 to the right.
    const float a = float(RandomSign()), b = float(RandomSign());
    const int f = engine::Random::Range(0, 5);
    const int o = engine::Random::Range(0, 10);
    const int i = engine::Random::Range(0, 10);
    cameraFreePos_ = followed->position() + followed->up() * float(5 + f) +
                     followed->forward() * a * float(5 + o) + followed->right() * b * float(5 + i);
    playZoom_ = true;
    // Disarmed so that the jump from a distant view to a near one does not sound as a zoom out.
    playDeZoom_ = false;
}

void CameraMove::cameraInterieur() {
    ReturnViewOffset(time().deltaTime);
}

// Calling this during a glide restarts it. The mode is left alone, so StopDecroche returns to the
// view that was in use.
void CameraMove::DecrocheAndGo(float pos_x, float pos_y, float pos_z, float view_x, float view_y,
                               float view_z, float Direction_x, float Direction_y,
                               float Direction_z) {
    isDecroching_ = true;
    decrochePos_ = Vec3(pos_x, pos_y, pos_z);
    decrocheView_ = Vec3(view_x, view_y, view_z);
    decrocheDir_ = Vec3(Direction_x, Direction_y, Direction_z);
    distDecroching_ = 0.0f;
    StartFade();
}

void CameraMove::SetFade() {
    StartFade();
}

void CameraMove::StopDecroche(bool fade) {
    isDecroching_ = false;
    if (fade)
        StartFade();
}

const engine::InspectableType* CameraMove::inspectable() const {
    static const engine::InspectableType type{
        "CameraMove",
        {engine::Field<CameraMove>("enabled", [](const CameraMove& c) { return c.enabled(); }),
         engine::Field<CameraMove>("ModeAngle", [](const CameraMove& c) { return c.ModeAngle(); }),
         engine::Field<CameraMove>("currentDistance",
                                   [](const CameraMove& c) { return c.currentDistance(); }),
         engine::Field<CameraMove>("timeFade", [](const CameraMove& c) { return c.timeFade(); })}};
    return &type;
}

void CameraMoveView::Awake() {
    if (!chase)
        chase = GetComponent<CameraMove>();
}

void CameraMoveView::NextView() {
    CameraMove* camera = chase.Get();
    if (!camera || !camera->isActiveAndEnabled())
        return;
    const int mode = camera->ModeAngle();
    // Steps 0 to 2, 2 to 1, and anything else back to 0, so an unknown mode also returns to the
    // chase.
    camera->ChangeAngleCam(mode == 0 ? 2 : mode == 2 ? 1 : 0);
}

void CameraMoveView::Update() {
    if (!toggleKey.empty() && engine().input().GetKeyDown(toggleKey))
        NextView();
}

void CameraMoveView::LateUpdate() {
    // After everything has moved this frame, so the seat and the view never part.
    CameraMove* camera = chase.Get();
    const engine::Transform* seat = interiorSeat.Get();
    if (!camera || !seat || !camera->isActiveAndEnabled() || camera->ModeAngle() != 1 ||
        camera->isDecroching())
        return;
    // The offset is applied in the seat's own frame, so the view banks and pitches with the seat.
    camera->transform().SetPositionAndRotation(seat->position(),
                                               seat->rotation() * math::Euler(camera->rotateView));
}

// Does not compete with the camera's own step, which leaves the transform alone in modes 1 and 2;
// a glide outranks both views.
void CameraMoveView::FixedUpdate() {
    CameraMove* camera = chase.Get();
    if (!camera || !camera->isActiveAndEnabled() || camera->isDecroching())
        return;
    if (camera->ModeAngle() == 2)
        camera->cameraFree();
    else if (camera->ModeAngle() == 1)
        camera->cameraInterieur();
}

}  // namespace citydrive
