/*
 * Three independent behaviours driven mainly by trigger, collision and enable events. The prop is
 * given a rigid body when hit and is put back once out of view. The gangster gains health and
 * returns to its post on each enable, and is marked dead by a player collision. The camber volumes
 * take turns by switching themselves off and their partner on.
 */
#include "game/missions/TriggerComponents.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Renderer.h"
#include "engine/graphics/Visibility.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/GameManager.h"
#include "game/missions/MissionTrigger.h"
#include "kit/car/CarController.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/weapons/Damage.h"

#include <algorithm>

namespace citydrive {

using namespace engine;

// ---- The knockable prop -------------------------------------------------------------------

void RespawnCash::Start() {
    pos_ = transform().position();
    rot_ = transform().rotation();
    rend_ = GetComponentInChildren<Renderer>();
}

void RespawnCash::OnTriggerEnter(Collider& other) {
    const bool hitter = IsPlayerCollider(other) || other.gameObject().CompareTag("Vehicle");
    // A body already there means the prop is still loose, so several colliders in one hit do not
    // add a second body or restart its time.
    if (!hitter || GetComponent<Rigidbody>())
        return;
    Rigidbody* body = gameObject().AddComponent<Rigidbody>();
    body->SetMass(kMass);
    body_ = body;
    engine().Destroy(body, kLoose);
    trig_ = true;
}

// The return waits on visibility, not on the five seconds: a prop out of view goes back at the
// next update, while one in view stays where it lies even after its body has gone. With no
// renderer it counts as unseen.
void RespawnCash::Update() {
    if (!trig_)
        return;
    const Renderer* renderer = rend_.Get();
    if (renderer && IsVisible(*renderer))
        return;
    if (Rigidbody* body = body_.Get()) {
        // A kinematic body is not moved by forces, so the pose set below holds for as long as the
        // body still exists.
        body->SetKinematic(true);
        engine().Destroy(body);
    }
    transform().SetPositionAndRotation(pos_, rot_);
    trig_ = false;
}

// ---- The gangster at its post ---------------------------------------------------------------

void HealthFillAgain::OnEnable() {
    // Adds to what is left and does not reset it: 0 becomes 100, 40 becomes 140.
    if (auto* health = GetComponent<kit::Damage>())
        health->SetHitPoints(health->hitPoints + kRevive);
    if (const Transform* post = GangsterTransform.Get())
        transform().SetPositionAndRotation(post->position(), post->rotation());
}

void HealthFillAgain::OnCollisionEnter(const Collision& collision) {
    const Collider* other = collision.collider.Get();
    if (!other || !IsPlayerCollider(*other))
        return;
    if (auto* health = GetComponent<kit::Damage>()) {
        health->SetHitPoints(health->hitPoints);
        health->dead = true;
    }
}

void HealthFillAgain::OffGameObject() {
    engine().async().Start(Off(), handle());
}

Async HealthFillAgain::Off() {
    co_await Delay{kOffAfterMs};
    gameObject().SetActive(false);
}

// ---- The camber section ------------------------------------------------------------------

void CarTrigger::OnTriggerEnter(Collider& other) {
    const GameManager* manager = GameManager::Instance.Get();
    if (!manager || manager->TpsStatus != PlayerStatus::CarDriving || !IsPlayerCollider(other))
        return;
    if (gameObject().CompareTag("CarEnter"))
        ProcessTrigger(other, 90.0f, false, "enter");
    else if (gameObject().CompareTag("CarExit"))
        ProcessTrigger(other, 0.0f, true, "exit");
}

void CarTrigger::ProcessTrigger(Collider& other, float camberValue, bool enableSkidmarks,
                                const std::string& /*action*/) {
    const GameObject* entering = &other.gameObject();
    // An empty list matches nothing, so such a volume never hands over.
    if (std::none_of(children.begin(), children.end(),
                     [&](const Ref<GameObject>& child) { return child.Get() == entering; }))
        return;
    gameObject().SetActive(false);
    if (otherGameObject)
        otherGameObject->SetActive(true);
    const GameManager* manager = GameManager::Instance.Get();
    if (GameObject* car = manager ? manager->CurrentCar.Get() : nullptr)
        if (auto* controller = car->GetComponent<kit::CarController>())
            controller->frontCamber = controller->rearCamber = camberValue;
    if (auto* marks = engine().FindObjectOfType<kit::CarSkidMarks>(true))
        marks->SetEnabled(enableSkidmarks);
}

}  // namespace citydrive
