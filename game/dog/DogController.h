#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"
#include "engine/time/Async.h"
#include "engine/time/Task.h"
#include "game/core/Companion.h"

#include <string_view>

namespace engine {
class Animator;
class AudioSource;
class GameObject;
class OnScreenStick;
class Rigidbody;
class Transform;
}  // namespace engine
namespace kit {
class ThirdPersonController;
}

namespace citydrive {

// What the dog is doing, for scripts and the developer overlay.
enum class DogState { Following, Running, Waiting, Returning };
std::string_view ToString(DogState state);

// The companion dog: while the player is on foot it trots on the character's right side,
// turning the way the character faces; asked to fetch, it runs to the thrown ball, waits a
// moment, carries it back in its mouth to the character's side and drops it there. The mode
// switches hide it while the player drives and place it beside the character when the player
// is back on foot (CompanionPlacement).
//
// It moves along the ground by itself, not on a navigation mesh: each step is swept against
// the scenery, so it slides along walls and cars instead of passing through them, and it
// stands on whatever ground is under it, stepping up kerbs and down small drops but never off
// a ledge. A dog left far behind (stuck behind a wall while following) is placed beside the
// character again.
class DogController : public engine::Behaviour, public CompanionPlacement {
  public:
    engine::Ref<engine::Transform> player;  // the on-foot character
    engine::Ref<engine::Transform> mouth;   // the ball model held in the mouth
    engine::Ref<engine::Transform> ball;    // the thrown ball, set by the thrower
    float rightSideOffset = 1.0f;           // metres to the character's right
    float followSpeed = 3.0f;               // turning rate factor, per second
    float runSpeed = 6.0f;                  // metres a second, following and fetching
    engine::ClipRef howlSound;              // when a fetch starts
    engine::Ref<engine::Animator> dogAnimator;
    float playerWalkSpeed = 1.0f;  // not used by the behaviour
    float playerRunSpeed = 3.0f;   // not used by the behaviour
    engine::Ref<engine::OnScreenStick> joystickInput;
    engine::Ref<engine::Rigidbody> _Rigidbody;
    float cooldownTime = 1.0f;  // not used by the behaviour
    engine::Ref<engine::GameObject> DogButton;

    // How a fetch goes, and where it gives up: the ball reached within `arriveDistance`, a
    // wait of `waitAtBall` seconds there, the way back ending within `arriveDistance` of the
    // side. A run to a ball it cannot reach (over a wall, in the water) ends after
    // `maxRunSeconds`, or `stuckSeconds` without getting closer, and the dog comes back
    // without it; a way back that takes longer than `maxReturnSeconds` ends with the dog
    // placed beside the character. The longest fetch is therefore bounded (LongestFetch).
    float arriveDistance = 0.5f;
    float waitAtBall = 1.0f;
    float maxRunSeconds = 10.0f;
    float maxReturnSeconds = 10.0f;
    float stuckSeconds = 1.5f;
    // The dropped ball lies at the character's side this long before it goes.
    float dropLinger = 1.5f;
    // Following: a dog this far from its place beside the character is put there.
    float catchUpDistance = 15.0f;
    // The body the sweeps are made with: its radius, the step it climbs (kerbs) and the drop
    // it goes down (metres).
    float bodyRadius = 0.2f;
    float stepHeight = 0.35f;
    float maxDrop = 0.8f;

    // ---- Operations -------------------------------------------------------------------------
    // Starts a fetch of `ball` and hides the dog button; ignored while a fetch runs.
    void ThrowBall();
    void trowBall();
    engine::Task FetchBall();
    // The follow, each frame while not fetching.
    void AdjustDogBehaviorBasedOnPlayerSpeed();
    void AlignWithPlayerDirection();
    void MoveToRightSideOfPlayer(float speed);
    // Waits 500 ms, then hops (nothing in the game calls it).
    engine::Async CheckForJump();

    // Stands the dog at the character's right, facing its way, on the ground; where the
    // right side is blocked, as far to the right as there is room.
    void PlaceBeside(const engine::Transform& character) override;

    // Shows or hides the throw button (the thrower hides it while a throw is under way).
    void ShowButton(bool shown);

    bool isFetching() const { return isFetchingBall; }
    DogState state() const { return state_; }
    int fetched() const { return fetched_; }  // balls brought back since the scene began
    engine::Vec3 rightSide() const { return rightSidePosition; }
    // The longest a fetch can take, seconds, from its start to the drop.
    float LongestFetch() const;

    const engine::InspectableType* inspectable() const override;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // Moves toward `target` (its height ignored) by at most `maxStep` along the ground, as
    // far as walls, kerbs and ledges let it; returns how far it went.
    float StepToward(engine::Vec3 target, float maxStep);
    // The ground under `at` within a step up and `drop` down, if any.
    bool GroundUnder(engine::Vec3 at, float drop, float& height) const;
    // How far the body can go from `from` along `direction` (unit, flat) up to `distance`;
    // `normal` is the wall's, flattened, when it stops short.
    float Clearance(engine::Vec3 from, engine::Vec3 direction, float distance,
                    engine::Vec3* normal) const;
    bool IsOwn(const engine::Transform& hit) const;
    void FaceFlat(engine::Vec3 toward);
    void SetVerticalVelocity(float value);
    void SetCarrying(bool carrying);
    void EndFetch();
    void RemoveBall();
    kit::ThirdPersonController* Character() const;

    bool isFetchingBall = false;
    engine::Vec3 ballPosition{0.0f};
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<kit::ThirdPersonController> playerController;
    float playerSpeed = 0.0f;
    float AnimatorSpeed = 0.0f;
    engine::Vec3 rightSidePosition{0.0f};

    DogState state_ = DogState::Following;
    engine::TaskHandle fetch_;
    int fetched_ = 0;
};

}  // namespace citydrive
