#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/time/Async.h"
#include "engine/time/Task.h"

namespace engine {
class Animator;
class GameObject;
class Transform;
}  // namespace engine

namespace citydrive {

class DogController;

// The dog button's thrower: an interstitial first, then the character's throw, the ball
// made at the throw point and sent forward, and a second later the dog sent after it.
// One throw at a time: a press while a throw or a fetch is under way is ignored (the button
// is hidden then anyway). A thrower switched off mid-throw (the player got into a vehicle)
// calls the throw off and takes back a ball the dog has not been sent after.
class BallThrowManager : public engine::Behaviour {
  public:
    engine::Prefab TennisBallPre;  // the ball: a rigid body and a DestroyAfter
    float throwForce = 15.0f;      // metres a second, a change of velocity
    float throwDelay = 1.0f;       // seconds of game time from the throw to the ball
    engine::Ref<engine::Transform> throwPoint;
    engine::Ref<engine::Animator> DogAnimator;  // the thrower's own, found when first run
    engine::Ref<citydrive::DogController> DogController;

    // The dog button.
    void Throwball();
    void PlayThrowAnimation();
    engine::Task ThrowBallWithDelay();
    void callFacteh();

    // A throw is under way: from the press until the dog is sent.
    bool throwing() const { return throwing_; }

  protected:
    void Awake() override;
    void OnDisable() override;

  private:
    engine::Async ThrowTask(unsigned throwId);
    void SetCharacterThrow(bool throwing);
    void CallOff();

    bool throwing_ = false;
    unsigned throwId_ = 0;  // the throw under way; a called-off one leaves its tasks stale
    engine::TaskHandle delayed_;
    engine::Ref<engine::GameObject> thrown_;  // the ball not yet handed to a fetch
};

}  // namespace citydrive
