/*
 * Follows one spawned member through death and reuse. Start listens for the motor's death or the
 * pickup's use; OnDead or DesactivateItem then marks the member with onDeadAI and lowers the
 * owner's count. A dead character may drop loot and is put away after a delay, while a pickup is
 * hidden at once. SpawnCycle revives only members whose onDeadAI is set, through EnableAI(true).
 */
#include "game/population/vObjectPooling.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "game/population/vSpawnerSettings.h"
#include "game/population/vZonePosition.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/Items.h"

namespace citydrive {

using engine::GameObject;

SpawnCycle* vObjectPooling::Owner() const {
    return AISpawner.Get();
}

SpawnCycle* vObjectPoolingZone::Owner() const {
    return AISpawner.Get();
}

kit::AICharacter* PoolMember::Motor() const {
    return GetComponent<kit::AICharacter>();
}

bool PoolMember::Characters() const {
    const SpawnCycle* owner = Owner();
    return owner && owner->SpawnType == vTypeSpawner::FSM_AI;
}

void PoolMember::Start() {
    // A second pass would add the listeners twice.
    if (setUp_)
        return;
    setUp_ = true;
    SpawnCycle* owner = Owner();
    if (engine::Transform* pool = Pool.Get(); pool && transform().parent() != pool)
        transform().SetParent(pool, true);
    if (!owner)
        return;
    if (Characters()) {
        if (kit::AICharacter* motor = Motor()) {
            // Kept so that EnableAI can give it back on revival.
            Health = motor->maxHealth;
            motor->removeComponentsAfterDie = false;
            // The death is heard from the motor, not looked for each frame.
            motor->onDead.AddListener(
                [this] {
                    // The flag makes one death count once, however often the event is raised.
                    if (!onDeadAI && Characters())
                        OnDead();
                },
                this);
            // A motor already dead by now may have raised its event before the listener was added.
            if (motor->isDead() && !onDeadAI)
                OnDead();
        }
    } else if (auto* pickup = GetComponent<kit::ItemCollection>()) {
        onFinishActionInput = &pickup->onPressActionInput;
        pickup->onPressActionInput.AddListener([this] { DesactivateItem(); }, this);
        // A pooled pickup has to outlive its use, since the same object is brought back later.
        if (owner->UsePoolingsystem == vGenerationSystem::Object_Pooling_Beta)
            pickup->destroyAfterUse = false;
    }
}

void PoolMember::OnDead() {
    SpawnCycle* owner = Owner();
    onDeadAI = true;
    if (owner)
        owner->MemberDown();
    kit::AICharacter* motor = Motor();
    if (motor) {
        if (engine::Animator* animator = motor->animator.Get())
            animator->SetBool("isDead", true);
        motor->DisableAIController();
    }
    if (engine::Transform* pool = Pool.Get())
        transform().SetParent(pool, true);
    const vSpawnerSettings* settings = owner ? owner->Settings() : nullptr;
    // Loot comes before the put-away, because an inactive member is hidden or destroyed within the
    // DisableAIOnDead call itself.
    if (settings && settings->EnableLootsystem)
        SpawnLoot(&gameObject());
    DisableAIOnDead();
}

void PoolMember::DisableAIOnDead() {
    // Stops the earlier wait, so at most one put-away is pending.
    if (puttingAway_)
        StopCoroutine(putAway_);
    // A member that dies out of sight (culled) is put away at once: its task could not run.
    if (!gameObject().activeInHierarchy()) {
        puttingAway_ = false;
        PutAwayNow();
        return;
    }
    puttingAway_ = true;
    putAway_ = StartCoroutine(PutAway());
}

engine::Task PoolMember::PutAway() {
    co_await engine::WaitForSeconds(kPutAwaySeconds);
    puttingAway_ = false;
    PutAwayNow();
}

void PoolMember::PutAwayNow() {
    // Undoes the disabled controller and the ragdoll before hiding, so the copy is ready for its
    // next use.
    if (kit::AICharacter* motor = Motor()) {
        motor->EnableAIController();
        motor->ResetRagdoll();
    }
    SpawnCycle* owner = Owner();
    const vSpawnerSettings* settings = owner ? owner->Settings() : nullptr;
    // A destroyed copy cannot be revived; its population entry is left with an empty reference,
    // which PruneDead drops for a copy supply.
    if (settings && settings->DestroyGameObject)
        engine().Destroy(&gameObject());
    else
        gameObject().SetActive(false);
}

// Only the enabling path clears onDeadAI. Disabling merely hides the object, which lets
// DesactivateItem set the flag first and keep it.
void PoolMember::EnableAI(bool Enable) {
    if (!Enable) {
        gameObject().SetActive(false);
        return;
    }
    onDeadAI = false;
    // Revived before its body was put away: the old death's put-away must not hide it now.
    if (puttingAway_) {
        StopCoroutine(putAway_);
        puttingAway_ = false;
    }
    if (!Characters())
        return;
    kit::AICharacter* motor = Motor();
    if (!motor)
        return;
    motor->AddHealth(0);
    motor->AddHealth(Health);
    motor->EnableAIController();
    motor->ResetRagdoll();
    // Clears the target and movement left from the previous life.
    if (kit::AIController* controller = motor->controller()) {
        controller->Stop();
        controller->RemoveCurrentTarget();
    }
}

void PoolMember::DesactivateItem() {
    onDeadAI = true;
    EnableAI(false);
    if (SpawnCycle* owner = Owner())
        owner->MemberDown();
    if (engine::Transform* pool = Pool.Get())
        transform().SetParent(pool, true);
}

// Each table line gets its own draw, so one death can drop several items or none. The container is
// made on the first success and shared by the rest; if that fails, made stays true, so the error
// is logged once per call.
void PoolMember::SpawnLoot(GameObject*) {
    SpawnCycle* owner = Owner();
    vSpawnerSettings* settings = owner ? owner->Settings() : nullptr;
    if (!settings)
        return;
    kit::ItemCollection* collection = nullptr;
    bool made = false;
    for (const vLootType& entry : settings->table) {
        const float r = owner->dice().Value();
        if (!(r < entry.dropRate))
            continue;
        if (!made) {
            made = true;
            GameObject* container =
                settings->collectionObject.make
                    ? settings->collectionObject.make(engine(), transform().position(),
                                                      engine::math::Identity(), nullptr)
                    : nullptr;
            collection =
                container ? container->GetComponentInChildren<kit::ItemCollection>(true) : nullptr;
            if (!collection)
                engine::log::Error("Spawner '{}': its loot container has no item collection",
                                   settings->gameObject().name());
            ++lootDrops_;
            settings->onCreate.Invoke();
        }
        kit::ItemReference reference{entry.item.id, 1};
        // The upper bound is exclusive: min 1 and max 4 give 1 to 3, and equal bounds give that
        // number. Drawn even without a collection, which keeps the dice in step.
        const int n = owner->dice().Range(entry.min, entry.max);
        if (!collection)
            continue;
        // For n = 3, a stackable item is added once with amount 3, any other three times with
        // amount 1.
        if (entry.item.stackable) {
            reference.amount = n;
            collection->Add(reference);
        } else {
            for (int i = 0; i < n; ++i)
                collection->Add(reference);
        }
    }
}

}  // namespace citydrive
