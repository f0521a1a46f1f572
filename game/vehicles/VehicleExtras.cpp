/*
 * Holds small independent vehicle and water behaviours. The shadow casts a ray each frame and
 * places, tilts and fades a plane from the result, keeping the last hit for frames that find
 * nothing. The brake lights follow the car's pedal and hand brake by switching a material's
 * emission. The rest hold an object at a fixed rotation, report failure when the player touches
 * water outside a car, and turn a water object over after a delay.
 */
#include "game/vehicles/VehicleExtras.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Renderer.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/VehicleHost.h"
#include "kit/car/CarController.h"

#include <cmath>

namespace citydrive {

using namespace engine;

// ---- Shadow -----------------------------------------------------------------------------------

void CarShadow::Start() {
    if (!ombrePlane)
        return;
    if (auto* renderer = ombrePlane->gameObject().GetComponent<Renderer>()) {
        renderer_ = renderer;
        // Kept as the base colour; Update changes only its alpha.
        newColor_ = renderer->material().color;
    }
}

void CarShadow::Update() {
    if (!ombrePlane)
        return;
    const Transform& car = transform();
    RaycastHit found;
    // The ray starts one unit above the car's position, so ground level with that position is
    // found at distance 1.
    if (Physics::Raycast(engine(), car.position() + math::kUp, -math::kUp, found, kRayLength,
                         layerMask)) {
        hit_ = found;
        distance_ = found.distance;
    } else {
        distance_ = kRayLength;  // nothing below: keep the last hit's tilt and opacity
    }
    const Vec3 at = car.position();
    // Adds back the ray's one-unit lift and leaves the plane 0.06 above the hit: at distance 1 it
    // sits at the car's y + 0.06.
    ombrePlane->SetPosition(Vec3(at.x, at.y + 1.0f - (distance_ - 0.06f), at.z));

    Vec3 up = ombrePlane->up();
    auto toward = [](float current, float target) {
        const float gap = target - current;
        // Each frame closes a sixth of the gap, so 0 moves to 0.1 for a target of 0.6; gaps under
        // 0.001 are left alone.
        return std::abs(gap) < 0.001f ? current : current + gap / 6.0f;
    };
    up.x = toward(up.x, hit_.normal.x);
    up.z = toward(up.z, hit_.normal.z);
    // This replaces the whole rotation, heading included, so the car's yaw has to be applied after
    // it.
    ombrePlane->SetRotation(math::FromToRotation(math::kUp, up));
    ombrePlane->Rotate(Vec3(0.0f, car.localEulerAngles().y, 0.0f));

    if (Renderer* renderer = renderer_.Get()) {
        Color color = newColor_;
        // Opacity falls from 0.9 at distance zero to 0.3 at the full ray length.
        color.a = 0.9f - 0.6f * math::Clamp01(hit_.distance / kRayLength);
        renderer->material().color = color;
    }
}

// ---- Brake lights -----------------------------------------------------------------------------

void BrakeEmissionController::Awake() {
    // An assigned controller is kept; otherwise the one on the hierarchy's root object is used.
    if (!carController)
        carController = transform().root().gameObject().GetComponent<kit::CarController>();
}

void BrakeEmissionController::Update() {
    const kit::CarController* car = carController.Get();
    const bool braking = car && (car->controls.brake > 0.0f || car->controls.handBrake);
    if (braking) {
        isBraking_ = true;
        // Emission is set on every braking frame but cleared once, on release, so a car that is
        // not braking leaves the material alone.
        SetEmission(true);
    } else if (isBraking_) {
        isBraking_ = false;
        SetEmission(false);
    }
}

void BrakeEmissionController::SetEmission(bool enable) {
    if (!carController || !carController->enabled() || !emissionMaterial)
        return;
    if (enable) {
        emissionMaterial->EnableKeyword(Material::kEmissionKeyword);
        emissionMaterial->globalIlluminationFlags = EmissionFlags::Realtime;
    } else {
        emissionMaterial->DisableKeyword(Material::kEmissionKeyword);
        emissionMaterial->globalIlluminationFlags = EmissionFlags::EmissiveIsBlack;
    }
}

// ---- Keep upright -----------------------------------------------------------------------------

void KeepUpright::Awake() {
    // Converted once, so later changes to KeepRot have no effect.
    wantedRot_ = math::Euler(KeepRot);
}

void KeepUpright::LateUpdate() {
    // Set in world space after the frame's Update calls, which overrides any turn inherited from a
    // parent.
    transform().SetRotation(wantedRot_);
}

// ---- Water ------------------------------------------------------------------------------------

void WaterTrigger::OnTriggerEnter(Collider& other) {
    if (!other.gameObject().CompareTag(PlayerTag))
        return;
    VehicleHost* host = VehicleHost::Of(engine());
    // A player in CarDriving mode can enter the water without failing.
    if (host && host->playerMode() != PlayerStatus::CarDriving)
        host->Failed();
}

void PlayWater::Awake() {
    Method("SetTransform", [this] { SetTransform(); });
}

void PlayWater::Start() {
    Invoke("SetTransform", 2.0f);
}

void PlayWater::SetTransform() {
    const Vec3 angles = transform().eulerAngles();
    // Only the x angle is forced to 180; heading and roll keep the values just read.
    transform().SetRotation(math::Euler(180.0f, angles.y, angles.z));
}

}  // namespace citydrive
