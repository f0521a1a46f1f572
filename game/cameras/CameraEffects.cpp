/*
 * Small camera helpers that work independently of each other: view distances per layer, look-at
 * targets, shake, followers and a reflection camera with a limited frame rate. References to other
 * components and objects are tested before use, as they may be missing. The shake keeps its state
 * in one store shared by its instances. The reflection camera switches itself off after each drawn
 * frame, and a repeating timer switches it on again.
 */
#include "game/cameras/CameraEffects.h"

#include "engine/app/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/LookAtConstraint.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/math/Random.h"
#include "engine/time/Time.h"
#include "game/core/PrefsManager.h"

namespace citydrive {

using engine::Vec3;
namespace math = engine::math;

// ---- View distances ----------------------------------------------------------------------------

bool CameraCulling::UsesLow(int memoryMB, int quality) {
    // Either condition is enough, and a device exactly at the memory limit counts as low.
    return memoryMB <= kLowMemoryMB || quality == kLowQuality;
}

void CameraCulling::Start() {
    camera_ = GetComponent<engine::Camera>();
    engine::Camera* camera = camera_.Get();
    if (!camera)
        return;
    if (UsesLow(engine().application().device.memoryMB, PrefsManager::GetGameQuality())) {
        distances_[kLargeLayer] = LowLargeDistance;
        distances_[kMediumLayer] = LowMedDistance;
        distances_[kCityLayer] = SmallDistanceForCiity;
        distances_[kSmallLayer] = LowSmallDistance;
        // The far plane changes with the low set alone; the other branch leaves the camera's own
        // value.
        camera->farClipPlane = LowSmallCameraFar;
    } else {
        distances_[kLargeLayer] = LargeDistance;
        distances_[kMediumLayer] = MedDistance;
        distances_[kCityLayer] = SmallDistanceForCiity;
        distances_[kSmallLayer] = SmallDistance;
    }
    Apply();
}

void CameraCulling::Update() {
    // A one-shot request: setting updatevalue copies the distance fields to the camera once, and
    // the flag then clears itself, so nothing is copied on other frames.
    if (!updatevalue)
        return;
    distances_[kLargeLayer] = LargeDistance;
    distances_[kMediumLayer] = MedDistance;
    distances_[kCityLayer] = SmallDistanceForCiity;
    distances_[kSmallLayer] = SmallDistance;
    Apply();
    updatevalue = false;
}

void CameraCulling::Apply() {
    if (engine::Camera* camera = camera_.Get())
        camera->layerCullDistances = distances_;
}

// ---- Look-at targets ---------------------------------------------------------------------------

namespace {

void AimConstraint(engine::LookAtConstraint* constraint, engine::GameObject* target) {
    if (!constraint) {
        engine::log::Warn("LookAtConstraint is not assigned.");
        return;
    }
    // The old source goes first, so the new target takes its place instead of being blended with
    // it. A null target adds no source, yet the constraint is still switched on.
    if (constraint->sourceCount() > 0)
        constraint->RemoveSource(0);
    if (target)
        constraint->AddSource({&target->transform(), 1.0f});
    constraint->constraintActive = true;
}

}  // namespace

void LookAtTargetSetter::Awake() {
    if (!lookAtConstraint)
        lookAtConstraint = GetComponent<engine::LookAtConstraint>();
    if (engine::GameObject* car = garagePlayer.Get())
        SetTarget(car);
}

void LookAtTargetSetter::SetTarget(engine::GameObject* newTarget) {
    AimConstraint(lookAtConstraint.Get(), newTarget);
}

void LookAtTargetSetterForFoucs::Awake() {
    if (!lookAtConstraint)
        lookAtConstraint = GetComponent<engine::LookAtConstraint>();
}

void LookAtTargetSetterForFoucs::SetTarget(engine::GameObject* newTarget) {
    AimConstraint(lookAtConstraint.Get(), newTarget);
}

// ---- Shake -------------------------------------------------------------------------------------

CameraNoise::Noise& CameraNoise::shared() {
    // One store for all instances, so an instance that takes over carries on the running shake
    // instead of starting from zero.
    static Noise noise;
    return noise;
}

const engine::InspectableType* CameraNoise::inspectable() const {
    static const engine::InspectableType type{
        "CameraNoise",
        {engine::Field<CameraNoise>("steadyCamEffect",
                                    [](const CameraNoise& n) { return n.steadyCamEffect; }),
         // How far the shake has the object off its rest.
         engine::Field<CameraNoise>("offset", [](const CameraNoise& n) {
             return glm::length(n.transform().localPosition());
         })}};
    return &type;
}

void CameraNoise::Update() {
    if (steadyCamEffect > 0.0f)
        ApplyNoise(steadyCamEffect, 1.0f);
}

void CameraNoise::ApplyNoise(float magnitude, float weight) {
    // The magnitude sets strength and speed, while the weight just scales the result. At 0.5 the
    // position target lies within 0.3, the rotation target within 7.5, and the smoothing time is
    // 2; at 1 these are 0.4, 10 and 1.
    const float m = math::Clamp01(magnitude);
    const float dt = time().deltaTime;
    Noise& n = shared();
    // A new target is drawn every 0.2 to 0.3 seconds, well before a smoothing time of 1 to 3
    // seconds lets the offset settle, so the motion keeps wandering.
    if (n.noiseTimer <= 0.0f) {
        n.noiseTimer = engine::Random::Range(0.2f, 0.3f);
        n.noiseTargetPosOffset = engine::Random::InsideUnitSphere() * (0.2f + 0.2f * m);
        n.noiseTargetRotOffset = engine::Random::InsideUnitSphere() * (5.0f + 5.0f * m);
    }
    n.noiseTimer -= dt;
    const float smooth = 3.0f - 2.0f * m;
    n.noisePosOffset =
        math::SmoothDamp(n.noisePosOffset, n.noiseTargetPosOffset, n.noiseCamPosVel, smooth, dt);
    n.noiseRotOffset =
        math::SmoothDamp(n.noiseRotOffset, n.noiseTargetRotOffset, n.noiseCamRotVel, smooth, dt);
    const float w = math::Clamp01(weight);
    // The local pose is replaced, not added to, so the object has to rest at its parent's origin
    // without rotation.
    transform().SetLocalPosition(n.noisePosOffset * w);
    transform().SetLocalEulerAngles(n.noiseRotOffset * w);
}

// ---- Followers ---------------------------------------------------------------------------------

void syncpositionWithCamera::Update() {
    if (engine::Transform* camera = Rcc_CameraPosition.Get())
        transform().SetPosition(camera->position());
}

void ScreenToCameraPos::OnEnable() {
    if (engine::Transform* t = target.Get()) {
        const Vec3 at = t->position();
        // Done once per enable, not each frame. The object keeps its own z and so its depth.
        transform().SetPosition(Vec3(at.x, at.y, transform().position().z));
    }
}

void RotateToCamera::Start() {
    if (!mainCamera)
        mainCamera = engine().FindWithTag(engine::Camera::kMainCameraTag);
    gameobjectRotate_ = transform().eulerAngles();
}

void RotateToCamera::LateUpdate() {
    engine::GameObject* camera = mainCamera.Get();
    if (!camera) {
        engine::log::Error(
            "Could not find Main Camra. Please add a Main Camera or set it "
            "manually for -Reflection Camera- gameobject.");
        return;
    }
    mainCameraVector_ = camera->transform().eulerAngles();
    // Just the y angle follows the camera: a starting rotation of (10, 0, 5) and a camera at y 90
    // give (10, 90, 5).
    transform().SetRotation(
        math::Euler(gameobjectRotate_.x, mainCameraVector_.y, gameobjectRotate_.z));
}

void ReflectionCamLimiter::Awake() {
    // InvokeRepeating and CancelInvoke refer to the method by this name, so the strings must match
    // and the registration must come before Start.
    Method("Render", [this] { Render(); });
}

void ReflectionCamLimiter::Start() {
    renderCam_ = GetComponent<engine::Camera>();
    // Switches the camera off once it has drawn, so a Render call yields one frame. The callback
    // holds a Ref to the camera and tests it, as the camera may be gone by then.
    if (engine::Camera* camera = renderCam_.Get())
        camera->onPostRender = [camera = renderCam_](engine::Camera&) {
            if (engine::Camera* drawn = camera.Get())
                drawn->SetEnabled(false);
        };
    Render();
    // An FPS of 10 gives a frame every 0.1 seconds; zero or less cannot be used as a divisor and
    // falls back to 0.2, five frames a second.
    const float every = FPS > 0.0f ? 1.0f / FPS : 0.2f;
    InvokeRepeating("Render", every, every);
}

void ReflectionCamLimiter::Render() {
    if (engine::Camera* camera = renderCam_.Get())
        camera->SetEnabled(true);
}

void ReflectionCamLimiter::OnDestroy() {
    CancelInvoke("Render");
}

}  // namespace citydrive
