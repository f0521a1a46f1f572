#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

namespace engine {
class Animator;
class Transform;
}  // namespace engine

namespace citydrive {

// A standing character that turns to face the player and talks while the player is near:
// within `talkDistance` it plays "man_talk1", beyond it "Smoking". Facing away by more than
// `turnThresholdAngle` it turns on the spot ("TurnOnSpotLeftD", turning at `turnOnSpotSpeed`
// while it plays); closer to the player's bearing it eases round.
class NPCController : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> player;  // found by the "Player" tag when empty
    engine::Ref<engine::Animator> animator;
    float talkDistance = 3.0f;
    float turnThresholdAngle = 100.0f;
    float turnOnSpotSpeed = 180.0f;  // degrees per second
    bool isTalking = false;
    float lastYRotation = 0.0f;
    engine::Vec3 directionToPlayer{0.0f};
    float distance = 0.0f;
    float angleDifference = 0.0f;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;

  private:
    engine::Transform* Player();
    void Play(const char* state);

    float lookedFor_ = -1e9f;
};

}  // namespace citydrive
