#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "kit/character/Combat.h"

#include <vector>

namespace engine {
class Animator;
}

namespace kit {

class AIController;

// A person of the city that can be hurt and killed: its health, its death flag and the death
// animation (the animator's bool "isDead", which the humanoid controller plays as a fall and
// holds), and the AI controller that moves it, which it switches off while dead.
//
// Health stays within 0..maxHealth. A dead character ignores damage; only health added back
// (AddHealth, as a pool does when it revives a member) brings it to life again.
class AICharacter : public engine::Behaviour, public DamageReceiver {
  public:
    int maxHealth = 100;
    // When set, the AI controller and navigation agent are removed at death (a body that
    // never gets up); a pool clears it so that its members can be revived.
    bool removeComponentsAfterDie = false;
    engine::Ref<engine::Animator> animator;

    // Raised once per death, after the flag is set.
    engine::UiEvent<> onDead;
    // Raised for every damage taken while alive, with the amount.
    engine::UiEvent<float> onReceiveDamage;

    float currentHealth() const { return currentHealth_; }
    bool isDead() const override { return dead_; }
    // The characters awake and enabled, of every engine (check `engine()`); entries may read
    // empty once their character is gone.
    static const std::vector<engine::Ref<AICharacter>>& All();

    // Damage of zero or less, non-finite, or on a dead character is ignored. Damage that
    // leaves the character alive plays the hit.
    void TakeDamage(float amount) override;
    // Adds health (negative amounts take it away, as damage); the result is kept within
    // 0..maxHealth, and a dead character with health above 0 lives again.
    void AddHealth(int amount);
    void Kill();

    // The AI controller on the object (or below), switched off or on.
    void DisableAIController();
    void EnableAIController();
    AIController* controller() const;
    // Stands the body back up: the animator back to its first state, the death pose gone.
    void ResetRagdoll();

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void Die();

    float currentHealth_ = 100.0f;
    bool dead_ = false;
    bool awake_ = false;
};

}  // namespace kit
