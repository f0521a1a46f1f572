/*
 * Moves the companion dog, which either follows the character or fetches a ball. Update does the
 * following and stands aside while isFetchingBall is set, because the FetchBall coroutine then
 * drives the transform itself. Both walk through StepToward, which asks Clearance for the room
 * ahead and GroundUnder for the height to stand at, while PlaceBeside is the jump for a dog left
 * too far behind or unable to get back. A fetch starts in ThrowBall and finishes in EndFetch, or
 * is cut short by OnDisable; either way the ball, the mouth, the animation and the state are put
 * back.
 */
#include "game/dog/DogController.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/core/StateValues.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/OnScreenStick.h"
#include "game/dog/DestroyAfter.h"
#include "game/dog/DogFigure.h"
#include "kit/character/ThirdPersonController.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

using namespace engine;

namespace {

// Sweeps stop this short of what they meet, so the next one does not start touching it.
constexpr float kSkin = 0.02f;
// Ground steeper than this (the normal's upward share) is a wall, not a floor.
constexpr float kFloorNormal = 0.55f;
// Below a ledge, the look for any ground at all goes this far down.
constexpr float kWorldDepth = 100.0f;

Vec3 Flat(Vec3 v) {
    return Vec3(v.x, 0.0f, v.z);
}

// The character's heading without its tilt.
Quat Heading(const Transform& t) {
    const Vec3 forward = Flat(t.forward());
    // A character pointing straight up or down has no flat direction, and normalising a zero
    // vector would give NaN, so the heading falls back to no rotation.
    if (glm::length(forward) < 1e-4f)
        return Quat(1.0f, 0.0f, 0.0f, 0.0f);
    return math::LookRotation(glm::normalize(forward));
}

Vec3 RightOf(const Transform& t) {
    return Heading(t) * math::kRight;
}

}  // namespace

std::string_view ToString(DogState state) {
    switch (state) {
        case DogState::Following:
            return "following";
        case DogState::Running:
            return "running";
        case DogState::Waiting:
            return "waiting";
        case DogState::Returning:
            return "returning";
    }
    return "following";
}

const InspectableType* DogController::inspectable() const {
    static const InspectableType type{
        "DogController",
        {Field<DogController>("isFetchingBall",
                              [](const DogController& d) { return d.isFetchingBall; }),
         Field<DogController>("rightSideOffset",
                              [](const DogController& d) { return d.rightSideOffset; }),
         Field<DogController>("runSpeed", [](const DogController& d) { return d.runSpeed; }),
         Field<DogController>("fetched", [](const DogController& d) { return d.fetched_; })},
        nullptr};
    return &type;
}

void DogController::Awake() {
    if (!audioSource)
        audioSource = GetComponent<AudioSource>();
    if (!_Rigidbody)
        _Rigidbody = GetComponent<Rigidbody>();
    if (!dogAnimator)
        dogAnimator = GetComponent<Animator>();
    using Value = StateValues::Value;
    StateValues& states = engine().states();
    states.Register(
        "dog.state", [this]() -> Value { return std::string(ToString(state_)); }, handle());
    states.Register(
        "dog.fetched", [this]() -> Value { return int64_t(fetched_); }, handle());
    // Carrying has no flag of its own: the mouth model being switched on is the record, and
    // EndFetch relies on the same test.
    states.Register(
        "dog.carrying",
        [this]() -> Value { return bool(mouth && mouth->gameObject().activeSelf()); }, handle());
    // Where the dog stands from the character: metres to its right and ahead of it.
    auto along = [this](bool sideways) {
        // The offset is projected on the character's level axes. A dog one metre to the right and
        // half a metre behind reads 1.0 for the side and -0.5 for ahead.
        return [this, sideways]() -> Value {
            const Transform* character = player.Get();
            if (!character)
                return 0.0;
            const Vec3 offset = transform().position() - character->position();
            const Quat heading = Heading(*character);
            return double(
                glm::dot(Flat(offset), heading * (sideways ? math::kRight : math::kForward)));
        };
    };
    states.Register("dog.side", along(true), handle());
    states.Register("dog.ahead", along(false), handle());
}

void DogController::OnEnable() {
    // Back on foot: the button returns unless a fetch is still under way.
    if (!isFetchingBall)
        ShowButton(true);
}

void DogController::OnDisable() {
    // Into a vehicle: the fetch stops, its ball goes, the mouth is empty.
    if (fetch_)
        StopCoroutine(fetch_);
    fetch_ = {};
    // The stopped coroutine never reaches EndFetch, so the flag is cleared here. Left set, it
    // would keep Update idle and the button hidden after the next OnEnable.
    isFetchingBall = false;
    RemoveBall();
    SetCarrying(false);
    SetVerticalVelocity(0.0f);
    state_ = DogState::Following;
}

void DogController::OnDestroy() {
    // Does nothing if OnDisable has already let go of the ball.
    RemoveBall();
}

// Looks the controller up on first need and keeps it, hence the const_cast in a const method. The
// result can be null, and then the next call looks again.
kit::ThirdPersonController* DogController::Character() const {
    if (!playerController && player)
        const_cast<DogController*>(this)->playerController =
            player->gameObject().GetComponent<kit::ThirdPersonController>();
    return playerController.Get();
}

void DogController::Update() {
    // The move and the turn below dereference player without a check of their own, so this test
    // must come first.
    if (isFetchingBall || !player)
        return;
    AdjustDogBehaviorBasedOnPlayerSpeed();
    MoveToRightSideOfPlayer(runSpeed);
    AlignWithPlayerDirection();
}

void DogController::AdjustDogBehaviorBasedOnPlayerSpeed() {
    bool moving = false;
    if (const OnScreenStick* stick = joystickInput.Get())
        moving = stick->horizontal() != 0.0f || stick->vertical() != 0.0f;
    // The body's speed also counts, so the dog runs when the character moves without the stick;
    // speeds up to 0.01 are treated as standing.
    if (const kit::ThirdPersonController* c = Character())
        if (const Rigidbody* body = c->body())
            moving = moving || glm::length(body->velocity()) > 0.01f;
    playerSpeed = moving ? 3.0f : 0.0f;
    const float wanted = moving ? 1.0f : 0.0f;
    // Writes to the animator only on a change; SetVerticalVelocity updates AnimatorSpeed too,
    // which keeps this comparison valid.
    if (AnimatorSpeed != wanted)
        SetVerticalVelocity(wanted);
}

void DogController::MoveToRightSideOfPlayer(float speed) {
    const Transform& character = *player;
    rightSidePosition = character.position() + RightOf(character) * rightSideOffset;
    // Measured flat, so a difference in height alone never triggers the jump.
    if (glm::length(Flat(rightSidePosition - transform().position())) > catchUpDistance) {
        PlaceBeside(character);
        return;
    }
    // At 6 metres a second and a frame of 0.02 s, the dog may go 0.12 m.
    StepToward(rightSidePosition, speed * time().deltaTime);
}

void DogController::AlignWithPlayerDirection() {
    // Turns by a share of the angle that is left: at 0.02 s and a factor of 3 that is 6 percent a
    // frame, so the turn is quick at first and eases out.
    transform().SetRotation(
        math::Slerp(transform().rotation(), Heading(*player), time().deltaTime * followSpeed));
}

void DogController::ThrowBall() {
    if (isFetchingBall) {
        log::Info("Dog: a fetch is under way; the new ball is not chased");
        return;
    }
    trowBall();
}

void DogController::trowBall() {
    if (!isActiveAndEnabled()) {
        // Hidden (the player drove off): nobody fetches this ball.
        RemoveBall();
        return;
    }
    if (AudioSource* voice = audioSource.Get(); voice && howlSound)
        voice->PlayOneShot(howlSound);
    ballPosition = ball ? ball->position() : transform().position();
    ShowButton(false);
    fetch_ = StartCoroutine(FetchBall());
}

// Runs in three stages: out to the ball, a wait, and back to the character's side. Each running
// stage has its own time limit and stuck counter, so neither can go on for ever, and both lead to
// EndFetch.
Task DogController::FetchBall() {
    isFetchingBall = true;
    SetVerticalVelocity(1.0f);

    // Run to the ball, wherever it rolls; give up on one out of reach.
    state_ = DogState::Running;
    bool reached = false;
    float ran = 0.0f;
    float blocked = 0.0f;
    // The ref is read again on each pass, so the run follows a rolling ball and also ends when the
    // ref becomes empty.
    while (Transform* target = ball.Get()) {
        const Vec3 at = target->position();
        // Height counts here although StepToward ignores it: a ball resting 2 m above the dog is
        // not reached even when the dog stands right under it.
        if (glm::length(at - transform().position()) <= arriveDistance) {
            reached = true;
            break;
        }
        if (ran > maxRunSeconds || blocked > stuckSeconds)
            break;
        const float dt = time().deltaTime;
        const float step = runSpeed * dt;
        const float moved = StepToward(at, step);
        // A frame counts as blocked when the dog covers less than a fifth of its step, for example
        // under 0.024 m of 0.12 m. One good frame resets the count. A dog already below the ball
        // is not counted as stuck, so a ball in the air has until maxRunSeconds to come down.
        if (step > 0.0f && moved < 0.2f * step &&
            glm::length(Flat(at - transform().position())) > arriveDistance)
            blocked += dt;
        else
            blocked = 0.0f;
        ran += dt;
        FaceFlat(at);
        co_await NextFrame();
    }
    if (!reached) {
        log::Info("Dog: the ball is out of reach; coming back without it");
        RemoveBall();
    }

    state_ = DogState::Waiting;
    co_await WaitForSeconds(waitAtBall);

    // Back to the character's side, the ball in the mouth.
    const bool carrying = reached && ball;
    // The ball is switched off, not destroyed, because EndFetch shows the same object again for
    // the drop. The ref is tested again above since the ball may have gone during the wait.
    if (carrying) {
        ball->gameObject().SetActive(false);
        SetCarrying(true);
    }
    state_ = DogState::Returning;
    float back = 0.0f;
    blocked = 0.0f;
    while (const Transform* character = player.Get()) {
        rightSidePosition = character->position() + RightOf(*character) * rightSideOffset;
        if (glm::length(rightSidePosition - transform().position()) <= arriveDistance)
            break;
        // Both limits end in a jump to the character's side, so the dog is beside the character
        // before the drop.
        if (back > maxReturnSeconds || blocked > stuckSeconds) {
            PlaceBeside(*character);
            break;
        }
        const float dt = time().deltaTime;
        const float step = runSpeed * dt;
        if (StepToward(rightSidePosition, step) < 0.2f * step && step > 0.0f)
            blocked += dt;
        else
            blocked = 0.0f;
        back += dt;
        FaceFlat(character->position());
        co_await NextFrame();
    }
    EndFetch();
}

// Also runs after a failed fetch: the ball is dropped and counted only if the mouth model is on
// and the ball still exists; otherwise what is left of it is removed.
void DogController::EndFetch() {
    SetVerticalVelocity(0.0f);
    isFetchingBall = false;
    // An empty handle keeps a later OnDisable from trying to stop a fetch that is over.
    fetch_ = {};
    // The drop: the ball falls from the mouth at the character's side and lies there a
    // moment before it goes.
    if (mouth && mouth->gameObject().activeSelf() && ball) {
        GameObject& dropped = ball->gameObject();
        // Moved while still switched off, so it does not show up for a moment at the place where
        // it was picked up.
        dropped.transform().SetPositionAndRotation(mouth->position(), mouth->rotation());
        dropped.SetActive(true);
        if (auto* body = dropped.GetComponent<Rigidbody>()) {
            // Clears what speed is left from the throw, so the ball falls from the mouth instead
            // of flying on.
            body->SetVelocity(Vec3(0.0f));
            body->SetAngularVelocity(Vec3(0.0f));
        }
        engine().Destroy(&dropped, std::max(dropLinger, 0.0f));
        // The timed destroy now owns the ball's end; with the ref empty, RemoveBall cannot cut the
        // linger short.
        ball.Reset();
        ++fetched_;
    } else {
        RemoveBall();
    }
    ShowButton(true);
    // Has to come after the drop, which reads the mouth model's active state to learn whether a
    // ball was carried.
    SetCarrying(false);
    state_ = DogState::Following;
}

void DogController::RemoveBall() {
    // The object is noted before the ref is emptied, so a second call finds nothing and returns.
    GameObject* thrown = ball ? &ball->gameObject() : nullptr;
    ball.Reset();
    if (!thrown)
        return;
    if (auto* timed = thrown->GetComponent<DestroyAfter>())
        timed->DestroyItSelf();
    else
        engine().Destroy(thrown);
}

Async DogController::CheckForJump() {
    co_await Delay{500};
    if (Animator* a = dogAnimator.Get())
        a->SetTrigger(dog::kJump);
}

void DogController::ShowButton(bool shown) {
    if (GameObject* button = DogButton.Get())
        button->SetActive(shown);
}

float DogController::LongestFetch() const {
    // With the default values this is 10 + 1 + 10 = 21 seconds.
    return maxRunSeconds + waitAtBall + maxReturnSeconds;
}

void DogController::SetVerticalVelocity(float value) {
    AnimatorSpeed = value;
    if (Animator* a = dogAnimator.Get())
        a->SetFloat(dog::kVerticalVelocity, value);
}

void DogController::SetCarrying(bool carrying) {
    if (Transform* held = mouth.Get())
        held->gameObject().SetActive(carrying);
    if (Animator* a = dogAnimator.Get())
        a->SetBool(dog::kCarry, carrying);
}

void DogController::FaceFlat(Vec3 toward) {
    const Vec3 to = Flat(toward - transform().position());
    // Within a millimetre of the target there is no usable direction, so the dog keeps the way it
    // faces.
    if (glm::length(to) > 1e-3f)
        transform().SetRotation(math::LookRotation(glm::normalize(to)));
}

// ---- Moving on the ground ---------------------------------------------------------------------

bool DogController::IsOwn(const Transform& hit) const {
    // The dog, the character and the ball count as own together with their children, since a
    // collider may sit on a child object.
    if (&hit == &transform() || hit.IsChildOf(transform()))
        return true;
    if (const Transform* character = player.Get())
        if (&hit == character || hit.IsChildOf(*character))
            return true;
    if (const Transform* thrown = ball.Get())
        if (&hit == thrown || hit.IsChildOf(*thrown))
            return true;
    return false;
}

// Sweeps a sphere ahead of the dog. By default its centre is 0.35 + 0.2 = 0.55 m above the feet,
// so its lowest point passes at 0.35 m and lower obstacles are left to GroundUnder. `normal` is
// not written when the full distance is free, so callers must set it beforehand.
float DogController::Clearance(Vec3 from, Vec3 direction, float distance, Vec3* normal) const {
    // The sphere rides above the kerbs, which the dog steps up.
    const Vec3 centre = from + math::kUp * (stepHeight + bodyRadius);
    RaycastHit hit;
    if (!Physics::SphereCast(engine(), centre, bodyRadius, direction, hit, distance + kSkin,
                             Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore))
        return distance;
    // The character and the ball are not walls; nor is what the dog is already leaving.
    const Transform* other = hit.transform();
    if ((other && IsOwn(*other)) || glm::dot(hit.normal, direction) > 0.0f)
        return distance;
    if (normal) {
        // A surface with no sideways part gives a zero vector, which StepToward takes as nothing
        // to slide along.
        Vec3 n = Flat(hit.normal);
        *normal = glm::length(n) > 1e-4f ? glm::normalize(n) : Vec3(0.0f);
    }
    // A hit at 0.10 m leaves 0.08 m to go; one closer than the skin gives 0 instead of a step
    // backwards.
    return std::clamp(hit.distance - kSkin, 0.0f, distance);
}

bool DogController::GroundUnder(Vec3 at, float drop, float& height) const {
    // The ray starts 0.40 m above the feet with the default step height. For a drop of 0.8 it is
    // 1.20 m long, so it finds ground from 0.40 m above to 0.80 m below.
    const Vec3 origin = at + math::kUp * (stepHeight + 0.05f);
    RaycastHit hit;
    if (Physics::Raycast(engine(), origin, -math::kUp, hit, stepHeight + 0.05f + drop,
                         Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore)) {
        const Transform* other = hit.transform();
        if (other && IsOwn(*other))
            return false;
        // An upward share of 0.55 is a slope of about 57 degrees; steeper ground is refused.
        if (hit.normal.y < kFloorNormal)
            return false;
        height = hit.point.y;
        return true;
    }
    // Nothing within the drop: a ledge, unless there is no ground below at all (a world
    // without a floor, where the dog keeps its height).
    if (Physics::Raycast(engine(), origin, -math::kUp, kWorldDepth, Physics::DefaultRaycastLayers,
                         QueryTriggerInteraction::Ignore))
        return false;
    height = at.y;
    return true;
}

// Goes straight ahead as far as there is room, spends the rest of the step sliding along the wall,
// then settles on the ground. The returned distance is what FetchBall uses to tell whether the dog
// is stuck.
float DogController::StepToward(Vec3 target, float maxStep) {
    const Vec3 from = transform().position();
    const Vec3 flat = Flat(target - from);
    const float distance = glm::length(flat);
    if (distance < 1e-4f || maxStep <= 0.0f)
        return 0.0f;
    // Never more than the distance left, so the dog does not overshoot and swing back.
    const float step = std::min(distance, maxStep);
    const Vec3 direction = flat / distance;
    Vec3 wall(0.0f);
    const float free = Clearance(from, direction, step, &wall);
    Vec3 next = from + direction * free;
    // Blocked: slide along the wall with what is left of the step.
    const float rest = step - free;
    if (rest > 1e-3f && glm::length(wall) > 0.0f) {
        // Takes away the part of the direction that points into the wall. Meeting a wall at 45
        // degrees leaves a share of about 0.71, so 0.10 m of unused step becomes a slide of about
        // 0.07 m.
        Vec3 slide = Flat(direction - wall * glm::dot(direction, wall));
        const float share = glm::length(slide);
        // Nearly head-on, within about 3 degrees, there is no slide; this also keeps the division
        // below away from zero.
        if (share > 0.05f) {
            slide /= share;
            next += slide * Clearance(next, slide, rest * share, nullptr);
        }
    }
    float ground = from.y;
    // Only the end point is tested, and a refusal drops the whole step, slide included. Returning
    // 0 lets the stuck counter run.
    if (!GroundUnder(next, maxDrop, ground))
        return 0.0f;  // an edge or a wall too tall to step: it stays
    next.y = ground;
    transform().SetPosition(next);
    return glm::length(Flat(next - from));
}

void DogController::PlaceBeside(const Transform& character) {
    const Vec3 origin = character.position();
    const Quat heading = Heading(character);
    const Vec3 right = heading * math::kRight;
    rightSidePosition = origin + right * rightSideOffset;
    // As far to the right as there is room (a car door the character stepped out of, a wall);
    // with no room at all on the right, on the left; else behind.
    const float needed = bodyRadius + 0.3f;  // clear of the character's own body
    Vec3 spot = rightSidePosition;
    // The sweep starts at the character, whose own collider IsOwn passes over. By default `needed`
    // is 0.2 + 0.3 = 0.5 m: a wall leaving 0.7 m puts the dog 0.7 m to the right, one leaving 0.4
    // m sends the search to the left.
    const float toRight = Clearance(origin, right, rightSideOffset, nullptr);
    if (toRight >= needed) {
        spot = origin + right * toRight;
    } else if (const float toLeft = Clearance(origin, -right, rightSideOffset, nullptr);
               toLeft >= needed) {
        spot = origin - right * toLeft;
    } else {
        const Vec3 back = heading * -math::kForward;
        spot = origin + back * std::max(Clearance(origin, back, rightSideOffset, nullptr), 0.0f);
    }
    float ground = origin.y;
    // Looks further down than a normal step does, 1.5 m instead of maxDrop. If no ground is
    // accepted there, the dog takes the character's height.
    if (!GroundUnder(Vec3(spot.x, origin.y, spot.z), 1.5f, ground))
        ground = origin.y;
    transform().SetPositionAndRotation(Vec3(spot.x, ground, spot.z), heading);
}

}  // namespace citydrive
