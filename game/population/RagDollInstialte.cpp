#include "game/population/RagDollInstialte.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/VehicleHost.h"
#include "game/gameplay/PlayerContact.h"
#include "game/population/HealthPedistren.h"
#include "game/population/Ragdoll.h"
#include "kit/analytics/GameAnalytics.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/HumanoidFigure.h"

#include <stdexcept>
#include <string>

namespace citydrive {

using namespace engine;

namespace {

bool Driving(Engine& engine) {
    const PlayerStatus mode = VehicleHost::PlayerModeOf(engine);
    return mode == PlayerStatus::CarDriving || mode == PlayerStatus::BiCycleDriving ||
           mode == PlayerStatus::BikeDriving;
}

// The moving body a solid collider belongs to, or null (triggers, statics, kinematic bodies).
Rigidbody* MovingBodyOf(const Collider& other) {
    if (other.isTrigger())
        return nullptr;
    Rigidbody* body = other.attachedRigidbody();
    return body && !body->isKinematic() ? body : nullptr;
}

bool IsTrafficCar(const Collider& other) {
    if (other.CompareTag("TrafficCar"))
        return true;
    const Rigidbody* body = other.attachedRigidbody();
    return body && body->CompareTag("TrafficCar");
}

Vec3 VelocityOf(const GameObject& person) {
    const auto* agent = person.GetComponentInChildren<NavMeshAgent>();
    return agent && agent->isActiveAndEnabled() ? agent->velocity() : Vec3(0.0f);
}

// A ragdoll in the person's place, flying on with a share of the vehicle's speed (relative
// to the person's own) and a little lift, so the body tips over the bonnet.
Ragdoll* KnockDown(GameObject& person, RagdollPool* pool, Vec3 vehicleVelocity) {
    const auto* figure = person.GetComponentInChildren<kit::HumanoidFigure>();
    if (!pool || !figure)
        return nullptr;
    const Vec3 own = VelocityOf(person);
    const Vec3 launch = own + (vehicleVelocity - own) * pool->tunings.launchShare +
                        Vec3(0.0f, pool->tunings.launchUp, 0.0f);
    return pool->Take(*figure, launch);
}

// Whether `other` hits the person hard enough: a moving body at `speed` or more against it.
Rigidbody* HardHit(const Collider& other, const GameObject& person, float speed) {
    Rigidbody* body = MovingBodyOf(other);
    if (!body)
        return nullptr;
    return glm::length(body->velocity() - VelocityOf(person)) >= speed ? body : nullptr;
}

}  // namespace

// ---- RagDollInstialte ------------------------------------------------------------------

GameObject* RagDollInstialte::PedestrianObject() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (t->GetComponent<kit::AIController>())
            return &t->gameObject();
    return &gameObject();
}

Vec3 RagDollInstialte::OwnVelocity() const {
    return VelocityOf(*PedestrianObject());
}

void RagDollInstialte::OnEnable() {
    // A pooled person revived after a knock-down stands again, whole, and can be hit again.
    GameObject& person = *PedestrianObject();
    if (const auto* figure = person.GetComponentInChildren<kit::HumanoidFigure>(true))
        if (Transform* hips = figure->joint(kit::HumanoidFigure::kHips))
            if (Transform* body = hips->parent(); body && !body->gameObject().activeSelf())
                body->gameObject().SetActive(true);
    if (!HumanAi && person.GetComponent<kit::AICharacter>())
        HumanAi = true;
}

void RagDollInstialte::OnTriggerEnter(Collider& other) {
    if (!HumanAi || !Driving(engine()))
        return;
    if (!IsPlayerCollider(other) && !IsTrafficCar(other))
        return;
    // At walking pace the pedestrian is only touched.
    Rigidbody* body = HardHit(other, *PedestrianObject(), runOverSpeed);
    if (!body)
        return;
    hitVelocity = body->velocity();
    HumanAi = false;
    CivilianRagdollInstiate();
}

void RagDollInstialte::CivilianRagdollInstiate() {
    GameObject& person = *PedestrianObject();
    Ragdoll* ragdoll = KnockDown(person, RagDoll.Get(), hitVelocity);
    if (ragdoll && clip)
        if (AudioSource* audio = ragdoll->audio())
            audio->PlayOneShot(clip);
    // A person of the population dies where it stood, through its own health when it keeps
    // one (its pool puts it away and revives it); its body is hidden while the ragdoll lies
    // in its place.
    if (auto* character = person.GetComponent<kit::AICharacter>()) {
        if (auto* health = person.GetComponent<HealthPedistren>())
            health->Die();
        character->Kill();
        if (const auto* figure = person.GetComponentInChildren<kit::HumanoidFigure>())
            if (Transform* hips = figure->joint(kit::HumanoidFigure::kHips))
                if (Transform* figureBody = hips->parent(); figureBody && ragdoll)
                    figureBody->gameObject().SetActive(false);
        return;
    }
    person.SetActive(false);
}

void RagDollInstialte::CarRagdollInstiate() {
    if (VehicleHost::PlayerModeOf(engine()) != PlayerStatus::ThirdPerson)
        return;
    try {
        if (!RagDoll)
            throw std::logic_error("no ragdoll to put in the pedestrian's place");
        CivilianRagdollInstiate();
    } catch (const std::exception& e) {
        kit::analytics::GameAnalytics::Of(engine()).NewErrorEvent(
            kit::analytics::ErrorSeverity::Error,
            std::string("Exception at InstiateNow ") + e.what());
        throw;
    }
}

void RagDollInstialte::HitAnimation() {
    if (Animator* animator = PAnimator.Get())
        animator->SetBool("ShootHit", true);
}

void RagDollInstialte::RunAnimation() {
    if (Animator* animator = PAnimator.Get())
        animator->SetBool("Firsthit", true);
}

// ---- AddRagdoole -----------------------------------------------------------------------

void AddRagdoole::OnEnable() {
    ishuman = true;
}

void AddRagdoole::OnTriggerEnter(Collider& other) {
    if (!ishuman || !IsPlayerCollider(other))
        return;
    Rigidbody* body = HardHit(other, gameObject(), runOverSpeed);
    if (!body)
        return;
    ishuman = false;
    KnockDown(gameObject(), RagDoll.Get(), body->velocity());
    gameObject().SetActive(false);
}

// ---- The run-over volume ---------------------------------------------------------------

RagDollInstialte* MakeRunOverable(GameObject& person, RagdollPool* pool, float runOverSpeed,
                                  ClipRef clip) {
    // One volume per person: the trigger it may already carry is made the run-over volume, so
    // that its health is struck once per arrival, not once per volume.
    CapsuleCollider* capsule = nullptr;
    for (CapsuleCollider* own : person.GetComponents<CapsuleCollider>())
        if (own->isTrigger())
            capsule = own;
    if (capsule) {
        person.SetLayer(kPeopleLayer);  // the figure's parts keep their own layers
    } else {
        GameObject* volume = person.engine().CreateGameObject("RunOverVolume", &person.transform());
        volume->SetLayer(kPeopleLayer);
        capsule = volume->AddComponent<CapsuleCollider>();
        capsule->SetTrigger(true);
    }
    // Off the ground, so it meets the pavement under it and the kerb beside it not at all,
    // and a little wider than the body, so a fast vehicle meets it before the body.
    capsule->SetCenter(Vec3(0.0f, 1.05f, 0.0f));
    capsule->SetHeight(1.5f);
    capsule->SetRadius(0.6f);
    auto* body = person.GetComponent<Rigidbody>();
    if (!body)
        body = person.AddComponent<Rigidbody>();
    body->SetKinematic(true);
    body->SetUseGravity(false);
    auto* knock = person.AddComponent<RagDollInstialte>();
    knock->RagDoll = pool;
    knock->runOverSpeed = runOverSpeed;
    knock->clip = std::move(clip);
    knock->PAnimator = person.GetComponent<Animator>();
    return knock;
}

}  // namespace citydrive
