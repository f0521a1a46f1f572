#include "game/population/AddRigidbody.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Visibility.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/GameConstant.h"
#include "game/core/VehicleHost.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

namespace citydrive {

using namespace engine;

namespace {

bool MissionRunning(Engine& engine) {
    const VehicleHost* host = VehicleHost::Of(engine);
    return host && host->missionRunning();
}

// The rigid body of the vehicle the player drives, or null on foot.
Rigidbody* DrivenBody(Engine& engine) {
    const VehicleHost* host = VehicleHost::Of(engine);
    if (!host || host->playerMode() == PlayerStatus::ThirdPerson)
        return nullptr;
    GameObject* vehicle = host->currentVehicle();
    return vehicle ? vehicle->GetComponent<Rigidbody>() : nullptr;
}

}  // namespace

// ---- AddRigidbody ----------------------------------------------------------------------

void AddRigidbody::Awake() {
    Method("ResetAgain", [this] { ResetAgain(); });
    Method("Freeze", [this] { Freeze(); });
}

void AddRigidbody::Start() {
    pos = transform().position();
    rot = transform().rotation();
    if (!rend)
        rend = GetComponentInChildren<Renderer>();
    started_ = true;
}

bool AddRigidbody::loose() const {
    const Rigidbody* body = GetComponent<Rigidbody>();
    return body && body->isActiveAndEnabled();
}

bool AddRigidbody::Knocks(const Collider& other) const {
    // Only what moves knocks a prop: not the ground, a volume, a walker's kinematic body, nor
    // a parked vehicle or a neighbouring prop that comes loose beside it.
    if (other.isTrigger())
        return false;
    const Rigidbody* body = other.attachedRigidbody();
    return body && !body->isKinematic() && &body->gameObject() != &gameObject() &&
           glm::length(body->velocity()) >= tunings.knockSpeed;
}

void AddRigidbody::OnTriggerEnter(Collider& other) {
    if (Knocks(other))
        engine().async().Start(Hit(Ref<Collider>(&other)), handle());
}

void AddRigidbody::OnTriggerStay(Collider& other) {
    if (!GetComponent<Rigidbody>() && Knocks(other))
        engine().async().Start(Hit(Ref<Collider>(&other)), handle());
}

Async AddRigidbody::Hit(Ref<Collider> hit) {
    Collider* other = hit.Get();
    if (!other || !started_)
        co_return;
    const bool player = IsPlayerCollider(*other);
    Rigidbody* own = GetComponent<Rigidbody>();
    // A fixed prop comes loose; a loose one is only pushed on by what hits it.
    if (!own) {
        own = gameObject().AddComponent<Rigidbody>();
        own->SetMass(IsCar ? tunings.carMass : tunings.mass);
        Invoke("ResetAgain", tunings.resetAfter);
        if (!MissionRunning(engine())) {
            Invoke("Freeze", tunings.freezeAfter);
            trig = true;
        }
    }
    if (!player || !MissionRunning(engine()))
        co_return;
    // In a mission the car ploughs the prop on ahead of it.
    const GameManager* manager = GameManager::Instance.Get();
    const GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
    if (car && own)
        own->AddForce(car->transform().forward() * float(manager->AdForCaeValue), ForceMode::Force);
    log::Info("{}This One", other->gameObject().name());
    const UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
    Ref<GameObject> effect = screens ? screens->OpenWoldData.CollectTextEffect : Ref<GameObject>{};
    if (GameObject* e = effect.Get()) {
        e->SetActive(false);
        co_await Delay{10};
        if (GameObject* again = effect.Get())
            again->SetActive(true);
    }
}

void AddRigidbody::Freeze() {
    // It stays where it fell, fixed again, until it is put back.
    if (Rigidbody* body = GetComponent<Rigidbody>()) {
        body->SetEnabled(false);
        engine().Destroy(body);
    }
}

void AddRigidbody::ResetAgain() {
    if (MissionRunning(engine()))
        return;
    const Renderer* renderer = rend.Get();
    if (trig || (renderer && IsVisible(*renderer)))
        PutBack();
}

void AddRigidbody::PutBack() {
    Freeze();
    if (started_)
        transform().SetPositionAndRotation(pos, rot);
    trig = false;
}

void AddRigidbody::OnDisable() {
    PutBack();
}

// ---- Adforce ---------------------------------------------------------------------------

void Adforce::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other, GameConstant::Tag_Player))
        return;
    Rigidbody* car = DrivenBody(engine());
    // Only the car the player drives is thrown (on foot the character walks over the pad).
    if (!car || other.attachedRigidbody() != car || !presence_.Enter(other))
        return;
    engine().async().Start(Throw(Ref<Rigidbody>(car)), handle());
}

void Adforce::OnTriggerExit(Collider& other) {
    presence_.Exit(other);
}

Async Adforce::Throw(Ref<Rigidbody> car) {
    const GameManager* manager = GameManager::Instance.Get();
    Rigidbody* body = car.Get();
    if (!manager || !body)
        co_return;
    ++throws_;
    const float forward = float(manager->jumpForceUp);
    const float up = float(manager->jumpeUp);
    body->AddForce(body->transform().forward() * forward, ForceMode::Impulse);
    co_await Delay{500};
    if (Rigidbody* later = car.Get())
        later->AddForce(later->transform().up() * up, ForceMode::Impulse);
}

}  // namespace citydrive
