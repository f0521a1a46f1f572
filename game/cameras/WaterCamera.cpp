/*
 * Tints the screen while the camera is under water. checkWater finds the water volume through
 * trigger messages and a sphere probe, and enables the controller and the tint together. While
 * enabled, the controller moves its object by key and compares its height with minHeight to set
 * effectActive. WaterCamera then reads that flag in LateUpdate and shows or hides the screen
 * image.
 */
#include "game/cameras/WaterCamera.h"
#include "engine/core/Inspectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace citydrive {

using engine::Vec3;

namespace vnc::FX {

// ---- The controller ----------------------------------------------------------------------------

void CameraController::OnEnable() {
    // The loop ends when the controller is disabled, so each enabling has to start it anew.
    RotateFan();
}

engine::TaskHandle CameraController::RotateFan() {
    return StartCoroutine(Follow());
}

engine::Task CameraController::Follow() {
    // Runs while the controller is enabled; disabling it ends the task at its next step.
    while (enabled()) {
        const engine::Input& input = engine().input();
        // Both keys held together cancel out to 0.
        direction = (input.GetKey(engine::KeyCode::Up) ? 1 : 0) -
                    (input.GetKey(engine::KeyCode::Down) ? 1 : 0);
        transform().Translate(engine::math::kUp * (float(direction) * speed * time().deltaTime),
                              engine::Space::World);
        // Tested after the move, so the flag matches this frame's height.
        if (WaterCamera* water = waterCamera.Get())
            water->effectActive = transform().position().y < minHeight;
        co_await engine::NextFrame();
    }
}

// ---- The tint ----------------------------------------------------------------------------------

void WaterCamera::SetBlend(BlendMode mode) {
    Blend = mode;
}

void WaterCamera::Update() {
    if (engine::Material* wobble = Wobble.get()) {
        // Any mode other than Overlay or Screen falls to multiply.
        const std::string& shader = Blend == BlendMode::Overlay  ? overlay
                                    : Blend == BlendMode::Screen ? screen
                                                                 : multiply;
        if (wobble->shaderName != shader)
            wobble->shaderName = shader;
    }
}

void WaterCamera::LateUpdate() {
    engine::Material* wobble = Wobble.get();
    if (wobble && effectActive) {
        // The colour must be set before ShowTint, which copies it from the material to the image.
        wobble->SetColor("_Color", underwaterColor);
        ShowTint(true);
    } else {
        if (wobble)
            wobble->SetColor("_Color", engine::colors::kWhite);
        ShowTint(false);
    }
}

void WaterCamera::OnDisable() {
    // Switched off under water (the camera left the volume, or the player changed vehicle): the
    // picture is clear again at once.
    ShowTint(false);
}

void WaterCamera::ShowTint(bool shown) {
    tinted_ = shown;
    engine::Image* tint = screenTint.Get();
    if (!tint)
        return;
    if (shown && Wobble) {
        // The screen's image stands in for the picture seen through the material: its colour
        // over the view, at the colour's own strength.
        tint->color = Wobble->GetColor("_Color");
    }
    if (tint->gameObject().activeSelf() != shown)
        tint->gameObject().SetActive(shown);
}

}  // namespace vnc::FX

// ---- Entering and leaving the water ------------------------------------------------------------

void checkWater::OnTriggerEnter(engine::Collider& other) {
    if (other.CompareTag(waterTag))
        Enter(other);
}

void checkWater::OnTriggerExit(engine::Collider& other) {
    // Leaving some other water volume is ignored; only the one last entered counts.
    if (other.CompareTag(waterTag) && other.handle() == inside_)
        Leave();
}

void checkWater::FixedUpdate() {
    engine::Collider* found = nullptr;
    engine::Physics::OverlapSphereNonAlloc(engine(), transform().position(), probeRadius, near_,
                                           engine::Physics::AllLayers,
                                           engine::QueryTriggerInteraction::Collide);
    for (engine::Collider* collider : near_)
        if (collider && collider->CompareTag(waterTag)) {
            found = collider;
            break;
        }
    // A different volume is entered directly, without a Leave between, so the effect stays on
    // while minHeight is updated.
    if (found && (!IsOnGround || found->handle() != inside_))
        Enter(*found);
    else if (!found && IsOnGround)
        Leave();
}

void checkWater::OnDisable() {
    if (IsOnGround)
        Leave();
}

void checkWater::Enter(engine::Collider& volume) {
    IsOnGround = true;
    inside_ = volume.handle();
    // A volume without a WaterSurface keeps the previous minHeight. The height is set before
    // UpdateWaterEffect enables the controller, so its first comparison uses the new value.
    if (vnc::FX::CameraController* controller = cameraController.Get())
        if (auto* surface = volume.GetComponent<WaterSurface>())
            controller->minHeight = surface->underwaterHeight;
    UpdateWaterEffect();
}

void checkWater::Leave() {
    IsOnGround = false;
    inside_ = {};
    UpdateWaterEffect();
}

void checkWater::UpdateWaterEffect() {
    if (vnc::FX::CameraController* controller = cameraController.Get())
        controller->SetEnabled(IsOnGround);
    if (vnc::FX::WaterCamera* water = waterCamera.Get()) {
        water->SetEnabled(IsOnGround);
        // The controller is disabled by now and no longer updates this flag, so it is cleared
        // here.
        if (!IsOnGround)
            water->effectActive = false;
    }
}

const engine::InspectableType* checkWater::inspectable() const {
    static const engine::InspectableType type{
        "checkWater", {engine::Field<checkWater>("IsOnGround", [](const checkWater& c) {
            return c.IsOnGround;
        })}};
    return &type;
}

}  // namespace citydrive
