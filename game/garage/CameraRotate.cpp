/*
 * Turns a camera around a target point, drifting in yaw by itself or following the drag axes, and
 * fades a canvas and narrows the field of view during a drag. Update turns the drag state into
 * isDragging by way of the fade; LateUpdate then changes the wanted yaw, pitch and distance, eases
 * towards them and places the camera. SetPos writes the same wanted values from a coroutine, so a
 * scripted move passes through the same easing and limits.
 */
#include "game/garage/CameraRotate.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "game/core/PrefsManager.h"
#include "game/garage/SetDistance.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

using namespace engine;

namespace {

constexpr float kFovRate = 10.0f;     // degrees a second
constexpr float kFadeStep = 0.05f;    // alpha a frame
constexpr float kInputScale = 0.02f;  // the drag axes' and the blend's frame factor

}  // namespace

const InspectableType* CameraRotate::inspectable() const {
    static const InspectableType type{
        "CameraRotate",
        {Field<CameraRotate>("xDeg", [](const CameraRotate& c) { return c.xDeg; }),
         Field<CameraRotate>("yDeg", [](const CameraRotate& c) { return c.yDeg; }),
         Field<CameraRotate>("desiredDistance",
                             [](const CameraRotate& c) { return c.desiredDistance; }),
         Field<CameraRotate>("currentDistance",
                             [](const CameraRotate& c) { return c.currentDistance_; }),
         Field<CameraRotate>("isDragging", [](const CameraRotate& c) { return c.isDragging; })},
        nullptr};
    return &type;
}

// A saved index outside garageSlots falls back to the first slot; with no slots CurrentCar keeps
// what it had.
void CameraRotate::Awake() {
    const int slot = PrefsManager::GetLastJeepUnlock();
    if (slot >= 0 && slot < static_cast<int>(garageSlots.size()))
        CurrentCar = garageSlots[size_t(slot)];
    else if (!garageSlots.empty())
        CurrentCar = garageSlots.front();
}

// A missing target is created averageDistance ahead of the camera, so with a zero offset the
// computed position is where the camera already stands. xDeg and yDeg are left alone.
void CameraRotate::Init() {
    Transform& self = transform();
    if (!targetObject) {
        GameObject* target = engine().CreateGameObject("Cam Target");
        target->transform().SetPosition(self.position() + self.forward() * averageDistance);
        targetObject = &target->transform();
    }
    currentDistance_ = desiredDistance = averageDistance;
    rotation_ = currentRotation_ = desiredRotation_ = self.rotation();
    position_ =
        targetObject->position() - (rotation_ * math::kForward * currentDistance_ + targetOffset);
}

void CameraRotate::OnDisable() {
    if (transition_) {
        StopCoroutine(transition_);
        transition_ = {};
    }
}

// Takes off one turn at most before clamping: 400 becomes 40, then meets the limits.
float CameraRotate::ClampAngle(float angle, float min, float max) {
    if (angle < -360.0f)
        angle += 360.0f;
    if (angle > 360.0f)
        angle -= 360.0f;
    return std::clamp(angle, min, max);
}

void CameraRotate::Update() {
    if (!CameraObject)
        return;
    const float dt = engine().time().deltaTime;
    Camera& camera = *CameraObject;
    if (DragCheck_) {
        if (camera.fieldOfView > startLook)
            camera.fieldOfView = std::max(startLook, camera.fieldOfView - kFovRate * dt);
        // isDragging changes along with the fade, on the first frame that moves alpha. A full fade
        // takes 20 frames at 0.05 each.
        if (_Canvas && _Canvas->alpha > 0.0f) {
            _Canvas->alpha = std::max(0.0f, _Canvas->alpha - kFadeStep);
            isDragging = true;
        }
    } else {
        if (camera.fieldOfView < EndLook)
            camera.fieldOfView = std::min(EndLook, camera.fieldOfView + kFovRate * dt);
        if (_Canvas && _Canvas->alpha < 1.0f) {
            _Canvas->alpha = std::min(1.0f, _Canvas->alpha + kFadeStep);
            isDragging = false;
        }
    }
}

// Starts from the transform's present rotation, so factor is the share of the remaining turn
// covered by this call. LateUpdate derives the position from the rotation_ left here.
void CameraRotate::Orbit(float factor) {
    yDeg = ClampAngle(yDeg, float(yMinLimit), float(yMaxLimit));
    desiredRotation_ = math::Euler(yDeg, xDeg, 0.0f);
    currentRotation_ = transform().rotation();
    rotation_ = math::Lerp(currentRotation_, desiredRotation_, math::Clamp01(factor));
    transform().SetRotation(rotation_);
}

void CameraRotate::LateUpdate() {
    if (!targetObject)
        return;
    if (isDragging) {
        const Input& input = engine().input();
        xDeg += input.GetAxis("Mouse X") * xSpeed * kInputScale;
        // Keeps the yaw within one turn: 365 becomes 5, the same heading.
        xDeg = std::clamp(std::fmod(xDeg, 360.0f), -360.0f, 360.0f);
        yDeg -= input.GetAxis("Mouse Y") * ySpeed * kInputScale;
        Orbit(zoomDampening * kInputScale);
        idleSmooth_ = 0.0f;
    } else if (!isrimSelect) {
        // With the default speeds this is 200 * 0.05 = 10 degrees a second.
        xDeg += xSpeed * AutoSpeed * engine().time().deltaTime;
        Orbit(zoomDampening * kInputScale * 2.0f);
    }
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow.
    if (CurrentCar)
        desiredDistance = std::clamp(desiredDistance, CurrentCar->minDistance,
                                     std::max(CurrentCar->minDistance, CurrentCar->maxDistance));
    currentDistance_ = math::Blend(currentDistance_, desiredDistance, zoomDampening * kInputScale);
    position_ =
        targetObject->position() - (rotation_ * math::kForward * currentDistance_ + targetOffset);
    transform().SetPosition(position_);
}

void CameraRotate::SetMianPos() {
    // Stops the idle drift, which would otherwise add to xDeg while the transition moves it.
    isDragging = true;
    if (CurrentCar)
        SetPos(CurrentCar->xDeg, CurrentCar->yDeg, kMainDistance);
    isrimSelect = false;
}

void CameraRotate::SetPos(float x, float y, float dd) {
    // Two transitions at once would both write the angles, so the running one is stopped first.
    if (transition_)
        StopCoroutine(transition_);
    transition_ = {};
    if (!gameObject().activeInHierarchy())
        return;
    transition_ = StartCoroutine(SetPosTask(x, y, dd));
}

// Step sizes are fixed at the start: yaw 0 to 40 moves 2 a frame, stands at 38 after 19 steps, and
// the closing assignment makes the twentieth. Yaw moves by number, not by the shorter way round.
Task CameraRotate::SetPosTask(float x, float y, float dd) {
    const float n = float(kTransitionFrames);
    const float xStep = std::abs(x - xDeg) / n;
    const float yStep = std::abs(y - yDeg) / n;
    const float dStep = std::abs(dd - desiredDistance) / n;
    for (int i = 1; i < kTransitionFrames; ++i) {
        xDeg = math::MoveTowards(xDeg, x, xStep);
        yDeg = math::MoveTowards(yDeg, y, yStep);
        desiredDistance = math::MoveTowards(desiredDistance, dd, dStep);
        co_await NextFrame();
    }
    // The last step lands exactly, whatever the rounding of the ones before.
    xDeg = x;
    yDeg = y;
    desiredDistance = dd;
    transition_ = {};
}

}  // namespace citydrive
