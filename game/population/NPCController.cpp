#include "game/population/NPCController.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/time/Time.h"

namespace citydrive {

using engine::Vec3;
namespace math = engine::math;

namespace {
constexpr const char* kTurn = "TurnOnSpotLeftD";
constexpr const char* kTalk = "man_talk1";
constexpr const char* kSmoke = "Smoking";
// How often a lost player is looked for again (a walk of the scene).
constexpr float kLookForPlayerEvery = 1.0f;
}  // namespace

void NPCController::Awake() {
    if (!animator)
        animator = GetComponentInChildren<engine::Animator>(true);
}

void NPCController::OnEnable() {
    // A revived talker starts as a new one: smoking until the player comes near.
    isTalking = false;
    Play(kSmoke);
}

void NPCController::Start() {
    lastYRotation = math::EulerAngles(transform().rotation()).y;
}

engine::Transform* NPCController::Player() {
    if (engine::Transform* p = player.Get(); p && p->gameObject().activeInHierarchy())
        return p;
    if (time().time - lookedFor_ < kLookForPlayerEvery)
        return nullptr;
    lookedFor_ = time().time;
    engine::GameObject* found = engine().FindWithTag("Player");
    player = found ? &found->transform() : nullptr;
    return player.Get();
}

void NPCController::Play(const char* state) {
    if (engine::Animator* a = animator.Get(); a && !a->IsInState(state))
        a->Play(state);
}

void NPCController::Update() {
    const engine::Transform* p = Player();
    if (!p)
        return;
    engine::Transform& self = transform();
    distance = glm::length(p->position() - self.position());
    directionToPlayer = p->position() - self.position();
    directionToPlayer.y = 0.0f;
    engine::Animator* a = animator.Get();
    const bool turning = a && a->IsInState(kTurn);
    if (glm::length(directionToPlayer) > 1e-3f) {
        const engine::Quat target = math::LookRotation(directionToPlayer);
        angleDifference = math::Angle(self.rotation(), target);
        const float dt = time().deltaTime;
        if (angleDifference > turnThresholdAngle || turning) {
            // The turn on the spot carries the body round as it plays.
            Play(kTurn);
            self.SetRotation(math::RotateTowards(self.rotation(), target, turnOnSpotSpeed * dt));
        } else {
            self.SetRotation(math::Slerp(self.rotation(), target, dt * 2.0f));
        }
    }
    if (distance <= talkDistance && !isTalking) {
        isTalking = true;
        if (!turning)
            Play(kTalk);
    } else if (distance > talkDistance && isTalking) {
        isTalking = false;
        if (!turning)
            Play(kSmoke);
    } else if (a && !a->IsInState(kTurn) && !a->IsInState(kTalk) && !a->IsInState(kSmoke)) {
        // Back from the turn (or a hit): talking or smoking again, as before.
        Play(isTalking ? kTalk : kSmoke);
    }
}

}  // namespace citydrive
