/*
 * Runs the hit points of destroyable cars and the motion and ramming of a tank. Damage lowers
 * currentHp and redraws the bar; at zero, Death stops the car and schedules ExplodeNow, which puts
 * the wreck in its place and deactivates the car. OnEnable undoes that state when the object is
 * used again. The tank's Update turns speed and pedals into track scroll and wheel spin, while its
 * collision handler kills what it rams through the kit's Damage component.
 */
#include "game/vehicles/CarDestroyManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Image.h"
#include "game/core/VehicleHost.h"
#include "kit/car/CarController.h"
#include "kit/weapons/Damage.h"

namespace citydrive {

using namespace engine;

// ---- Destroyable traffic cars -----------------------------------------------------------------

void Car_DestroyManager::Awake() {
    // Death passes this name to Invoke, so the two strings must stay the same.
    Method("ExplodeNow", [this] { ExplodeNow(); });
}

void Car_DestroyManager::OnEnable() {
    currentHp = TotalHp;
    ShowProgressBar(currentHp);
    // Traffic cars come back from the pool: a wreck's car is whole again.
    if (isDeath_) {
        isDeath_ = false;
        if (auto* body = GetComponent<Rigidbody>())
            body->SetKinematic(false);
        if (auto* controller = GetComponent<kit::CarController>())
            controller->SetEnabled(true);
    }
}

void Car_DestroyManager::ShowProgressBar(float currenthp) {
    if (healthBar)
        healthBar->SetFillAmount(TotalHp > 0.0f ? currenthp / TotalHp : 0.0f);
}

void Car_DestroyManager::Damage(float currentDamage) {
    // Hits during the second between death and the wreck are dropped, so Death is not scheduled
    // twice from here. With 100 hit points, a hit of 30 leaves 70 and a bar fill of 0.7.
    if (currentHp <= 0.0f || isDeath_)
        return;
    currentHp -= currentDamage;
    ShowProgressBar(currentHp);
    if (currentHp <= 0.0f)
        Death();
}

void Car_DestroyManager::Death() {
    isDeath_ = true;
    if (auto* controller = GetComponent<kit::CarController>())
        controller->SetEnabled(false);
    if (auto* body = GetComponent<Rigidbody>())
        body->SetKinematic(true);
    Invoke("ExplodeNow", 1.0f);
}

void Car_DestroyManager::ExplodeNow() {
    if (!InstialteCar.build)
        return;
    // The wreck copies the car's pose, so it is placed before the car is switched off. The car is
    // deactivated, not destroyed, which lets OnEnable revive it.
    engine().Instantiate(InstialteCar, transform().position(), transform().rotation());
    gameObject().SetActive(false);
}

// ---- Tank tracks ------------------------------------------------------------------------------

void ItsTank::Awake() {
    Method("ResetDamageObject", [this] { ResetDamageObject(); });
}

void ItsTank::Update() {
    kit::CarController* car = carController.Get();
    if (!car || !car->enabled())
        return;
    // Scaling by frame time keeps the motion independent of frame rate: speed 10 over 0.02 s gives
    // a step of 0.2, so throttle moves the offset by -0.2 and turns the tires by -1 degree.
    // Throttle wins when both pedals are down.
    const float step = car->speed() * time().deltaTime;
    if (car->controls.throttle > 0.0f) {
        offset_ -= step;
        RotateTires(-5.0f * step, 0.0f, 0.0f);
    } else if (car->controls.brake > 0.0f) {
        offset_ += step;
        RotateTires(5.0f * step, 0.0f, 0.0f);
    } else {
        return;
    }
    UpdateMaterials(offset_);
}

void ItsTank::UpdateMaterials(float textureOffset) {
    // The offset is the accumulated total, not a change, so all the renderers stay aligned.
    for (const Ref<MeshRenderer>& renderer : ChangeMaterialRenderers)
        if (renderer)
            renderer->material().mainTextureOffset = Vec2(0.0f, textureOffset);
}

void ItsTank::RotateTires(float x, float y, float z) {
    for (const Ref<Transform>& tire : AllTires)
        if (tire)
            tire->Rotate(Vec3(x, y, z));
}

void ItsTank::OnCollisionEnter(const Collision& collision) {
    if (VehicleHost::PlayerModeOf(engine()) == PlayerStatus::ThirdPerson)
        return;
    GameObject* other = collision.gameObject.Get();
    if (!other)
        return;
    // The health may sit on a parent of the object that was hit, but the tags below are read from
    // that object itself.
    auto* damage = other->GetComponentInParent<kit::Damage>();
    if (other->CompareTag("TrafficCar")) {
        if (damage)
            damage->Kill();
    } else if (other->CompareTag("Player") && damage && carController && carController->enabled()) {
        damage->Kill();
        Invoke("ResetDamageObject", 7.0f);
    }
}

void ItsTank::ResetDamageObject() {
    gameObject().SetActive(true);
    if (auto* own = GetComponent<kit::Damage>())
        own->SetHitPoints(100.0f);
}

}  // namespace citydrive
