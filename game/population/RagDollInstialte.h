#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"

namespace engine {
class Animator;
class Collider;
class GameObject;
}  // namespace engine

namespace citydrive {

class RagdollPool;

// The layer of the people's run-over volumes: it meets vehicles and the player but not
// itself, so a crowd's volumes make no pairs with each other.
inline constexpr int kPeopleLayer = 20;

// A pedestrian that a vehicle knocks down. The pedestrian carries a trigger volume round its
// body (on a kinematic body that follows its walk); a vehicle of the player's (or a traffic
// car, while the player drives) that comes into it faster than `runOverSpeed` against the
// pedestrian turns it into a ragdoll, which flies on with part of the vehicle's speed. One
// touched at walking pace stays on its feet.
//
// A person of the population (one with an AI character) dies, so that its pool counts the
// death and revives it later, and its body is hidden while the ragdoll lies; becoming active
// again (revived by its pool) shows the body and lets it be run over again. A pedestrian
// without an AI character is switched off, as a traffic walker is.
class RagDollInstialte : public engine::Behaviour {
  public:
    engine::Ref<RagdollPool> RagDoll;  // where the ragdoll bodies come from
    engine::Ref<engine::Animator> PAnimator;
    bool HumanAi = true;  // can still be run over
    engine::ClipRef clip;
    float runOverSpeed = 5.0f;  // metres per second, relative

    void CivilianRagdollInstiate();
    // Only while the player is on foot: the same as CivilianRagdollInstiate. A failure is
    // reported to the analytics and raised again.
    void CarRagdollInstiate();
    void HitAnimation();
    void RunAnimation();

    // The speed the last knock-down came with (the hitting vehicle's velocity).
    engine::Vec3 hitVelocity{0.0f};

  protected:
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;

  private:
    engine::GameObject* PedestrianObject() const;
    engine::Vec3 OwnVelocity() const;
};

// A simpler knock-down: the player's touch turns the pedestrian into a ragdoll once per
// enabling (at `runOverSpeed` or faster, as above), and the pedestrian's object is switched
// off.
class AddRagdoole : public engine::Behaviour {
  public:
    engine::Ref<RagdollPool> RagDoll;
    bool ishuman = true;
    float runOverSpeed = 5.0f;

  protected:
    void OnEnable() override;
    void OnTriggerEnter(engine::Collider& other) override;
};

// Gives a person its run-over volume (a trigger capsule round the body, above the feet, on
// the people's layer, with a kinematic body that follows its walk) and the knock-down.
RagDollInstialte* MakeRunOverable(engine::GameObject& person, RagdollPool* pool, float runOverSpeed,
                                  engine::ClipRef clip);

}  // namespace citydrive
