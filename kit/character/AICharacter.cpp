/*
 * Turns changes of health into animator flags, events and movement switched off or on. Damage that
 * empties the health and Kill both end in Die, which halts the controller and disables the agent;
 * AddHealth undoes that. Enabled characters also sit in one list shared by the whole process,
 * which the melee and lock-on code searches.
 */
#include "kit/character/AICharacter.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Animator.h"
#include "engine/nav/NavMeshAgent.h"
#include "kit/character/AIController.h"

#include <algorithm>
#include <cmath>

namespace kit {

void AICharacter::Awake() {
    if (!animator)
        animator = GetComponentInChildren<engine::Animator>(true);
    maxHealth = std::max(1, maxHealth);
    // Health given by AddHealth before the first wake has already set awake_, and must not be
    // overwritten here.
    if (!awake_)
        currentHealth_ = float(maxHealth);
    awake_ = true;
}

namespace {
std::vector<engine::Ref<AICharacter>>& Registry() {
    static std::vector<engine::Ref<AICharacter>> all;
    return all;
}
}  // namespace

// Enabling or disabling a character changes this vector, so a loop over it must do neither: pick a
// character first, act on it after the loop.
const std::vector<engine::Ref<AICharacter>>& AICharacter::All() {
    return Registry();
}

void AICharacter::OnEnable() {
    auto& all = Registry();
    std::erase_if(all, [](const engine::Ref<AICharacter>& r) { return !r.Get(); });
    all.push_back(this);
}

void AICharacter::OnDisable() {
    std::erase_if(Registry(), [this](const engine::Ref<AICharacter>& r) {
        return !r.Get() || r.Get() == this;
    });
}

void AICharacter::TakeDamage(float amount) {
    // Written as a negated comparison so that NaN, which compares false with everything, is
    // refused too.
    if (dead_ || !(amount > 0.0f) || !std::isfinite(amount))
        return;
    currentHealth_ = std::max(0.0f, currentHealth_ - amount);
    // Listeners get the full amount, not the health lost: 25 on a health of 10 reports 25 and
    // leaves 0. They run before the death test, so one that heals here can prevent the death.
    onReceiveDamage.Invoke(amount);
    if (currentHealth_ <= 0.0f)
        Die();
    else if (engine::Animator* a = animator.Get())
        a->SetTrigger("Hit");
}

void AICharacter::AddHealth(int amount) {
    if (amount < 0) {
        TakeDamage(float(-amount));
        return;
    }
    // A character given health before it first woke starts from its full health.
    if (!awake_) {
        currentHealth_ = float(std::max(1, maxHealth));
        awake_ = true;
    }
    currentHealth_ =
        std::clamp(currentHealth_ + float(amount), 0.0f, float(std::max(1, maxHealth)));
    // The controller was only stopped, so with a waypoint area set it walks on by itself once the
    // flag clears.
    if (dead_ && currentHealth_ > 0.0f) {
        dead_ = false;
        if (engine::Animator* a = animator.Get())
            a->SetBool("isDead", false);
        if (auto* agent = GetComponentInChildren<engine::NavMeshAgent>(true))
            agent->SetEnabled(true);
    }
}

void AICharacter::Kill() {
    if (dead_)
        return;
    currentHealth_ = 0.0f;
    Die();
}

void AICharacter::Die() {
    // Set before anything else, so that a listener calling TakeDamage or Kill returns early
    // instead of dying again.
    dead_ = true;
    currentHealth_ = 0.0f;
    if (engine::Animator* a = animator.Get()) {
        a->SetFloat("Speed", 0.0f);
        a->SetBool("isDead", true);
        // A hit landed in the same frame must not play once the body is back up.
        a->ResetTrigger("Hit");
        a->ResetTrigger("Punch");
    }
    if (AIController* c = controller())
        c->Stop();
    // Off the crowd, so the walkers pushing past do not shove the body along the ground.
    if (auto* agent = GetComponentInChildren<engine::NavMeshAgent>(true))
        agent->SetEnabled(false);
    if (removeComponentsAfterDie) {
        if (AIController* c = controller())
            engine().Destroy(c);
        if (auto* agent = GetComponent<engine::NavMeshAgent>())
            engine().Destroy(agent);
    }
    onDead.Invoke();
}

AIController* AICharacter::controller() const {
    return GetComponentInChildren<AIController>(true);
}

void AICharacter::DisableAIController() {
    if (AIController* c = controller())
        c->SetEnabled(false);
}

void AICharacter::EnableAIController() {
    if (AIController* c = controller())
        c->SetEnabled(true);
}

void AICharacter::ResetRagdoll() {
    engine::Animator* a = animator.Get();
    if (!a)
        return;
    // Revive with AddHealth first: while the character is still dead this only reasserts the death
    // pose.
    a->SetBool("isDead", dead_);
    if (!dead_ && a->runtimeAnimatorController())
        a->Play(a->runtimeAnimatorController()->defaultState());
}

}  // namespace kit
