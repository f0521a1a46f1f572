/*
 * Carries blows from attackers to whatever can be hurt, and picks whom they fall on. DealDamage
 * and CanBeHurt find the receivers for a struck object. The AI control chases its target through
 * the AIController and punches in reach; the player's input times an attack and, at its hit
 * moment, strikes the lock target or the nearest character ahead. Lock-on rebuilds its sorted
 * candidates each Update and hands the choice to the camera and controller that the melee input
 * holds, so the blow, the view and the strafing share one target.
 */
#include "kit/character/Combat.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/ThirdPersonCamera.h"
#include "kit/character/ThirdPersonController.h"

#include <algorithm>
#include <cmath>

namespace kit {

using engine::Vec3;
namespace math = engine::math;

namespace {

float Flat(Vec3 a, Vec3 b) {
    return glm::length(engine::Vec2(a.x - b.x, a.z - b.z));
}

// The receivers of `go` or of its nearest parent that has any.
template <typename Fn>
int ForReceivers(const engine::GameObject& go, Fn&& fn) {
    // The search stops at the first object with receivers, so a hit on a limb's child object
    // reaches the body above it, but never both that body and something it is parented to.
    for (const engine::Transform* t = &go.transform(); t; t = t->parent()) {
        int found = 0;
        for (DamageReceiver* r : t->gameObject().GetComponents<DamageReceiver>()) {
            ++found;
            fn(*r);
        }
        if (found)
            return found;
    }
    return 0;
}

}  // namespace

int DealDamage(engine::GameObject& target, float amount) {
    // Counts the living receivers handed the damage, whatever they make of it; 0 means that nobody
    // was there or all were dead already, and callers raise no hit event.
    int took = 0;
    ForReceivers(target, [&](DamageReceiver& r) {
        if (r.isDead())
            return;
        r.TakeDamage(amount);
        ++took;
    });
    return took;
}

bool CanBeHurt(const engine::GameObject& target) {
    // False also for an object with no receiver on it or above it, so scenery never passes as a
    // target.
    bool alive = false;
    ForReceivers(target, [&](DamageReceiver& r) { alive = alive || !r.isDead(); });
    return alive;
}

// ---- AICombatControl -----------------------------------------------------------------------

void AICombatControl::Awake() {
    if (!controller)
        controller = GetComponent<AIController>();
    if (!animator)
        animator = GetComponentInChildren<engine::Animator>(true);
}

void AICombatControl::SetCurrentTarget(engine::Transform* target) {
    // Setting the same target every frame is harmless: it neither restarts the chase nor cuts off
    // a punch.
    if (target == target_.Get())
        return;
    RemoveCurrentTarget();
    target_ = target;
}

void AICombatControl::RemoveCurrentTarget() {
    // Only a chase started here is called off; a move the controller was given by others goes on.
    if (chasing_)
        if (AIController* c = controller.Get())
            c->RemoveCurrentTarget();
    chasing_ = false;
    target_ = nullptr;
    // -1 means no punch under way, so a blow that has not landed yet is dropped with its target.
    // The cooldown keeps running: changing targets does not bring the next punch sooner.
    punchTime_ = -1.0f;
}

engine::Transform* AICombatControl::currentTarget() const {
    return target_.Get();
}

void AICombatControl::OnDisable() {
    // The controller follows on its own once told to, so the chase has to be ended explicitly.
    RemoveCurrentTarget();
}

void AICombatControl::Update() {
    const float dt = time().deltaTime;
    cooldown_ = std::max(0.0f, cooldown_ - dt);
    AIController* c = controller.Get();
    engine::Transform* t = target_.Get();
    if (!c || c->dead()) {
        if (t)
            RemoveCurrentTarget();
        return;
    }
    // The target is checked anew each frame, since it can be switched off, killed by someone else
    // or outrun the chase. A loseDistance of 0 or less means it is never given up for being far.
    if (t && (!t->gameObject().activeInHierarchy() || !CanBeHurt(t->gameObject()) ||
              (loseDistance > 0.0f && Flat(t->position(), transform().position()) > loseDistance)))
        RemoveCurrentTarget();
    // Read again because the check above may just have cleared it.
    t = target_.Get();

    // A punch under way plays out; the fist lands once.
    if (punchTime_ >= 0.0f) {
        punchTime_ += dt;
        // The landing is tested before the end of the punch, so a slow frame that jumps past both
        // still lands it. With punchLength 1 and hitMoment 0.4 the blow falls at 0.4 s.
        if (!landed_ && punchTime_ >= punchLength * hitMoment) {
            landed_ = true;
            // The fist reaches a quarter beyond the starting distance, so a small step back does
            // not dodge it: begun within 1.6, it still lands at 2.0.
            if (t && Flat(t->position(), transform().position()) <= attackDistance * 1.25f &&
                DealDamage(t->gameObject(), punchDamage) > 0)
                onHit.Invoke(&t->gameObject());
        }
        if (punchTime_ >= punchLength)
            punchTime_ = -1.0f;
    }
    if (!t)
        return;

    const Vec3 to = t->position() - transform().position();
    if (Flat(t->position(), transform().position()) > attackDistance) {
        // Asked again only when the chase is not running: not begun, retargeted, or ended by the
        // controller. While it runs, the controller updates the path itself, and a request every
        // frame would keep restarting it.
        if (!chasing_ || c->target.Get() != t || c->state() != AIMoveState::Moving) {
            c->target = t;
            chasing_ = c->MoveToTarget(AIMovementSpeed::Running);
        }
        return;
    }
    // In reach: stand, aim at it, punch.
    if (chasing_) {
        // Stopped once, on coming into reach; calling it every frame would also cancel moves
        // ordered by others.
        c->Stop();
        chasing_ = false;
    }
    const Vec3 flat(to.x, 0.0f, to.z);
    // Standing on the same spot gives no direction to turn to.
    if (glm::length(flat) > 1e-3f)
        transform().SetRotation(
            math::RotateTowards(transform().rotation(), math::LookRotation(flat), aimSpeed * dt));
    // The interval counts from the start of a punch, but one still playing holds back the next
    // even when punchInterval is shorter than punchLength.
    if (cooldown_ <= 0.0f && punchTime_ < 0.0f) {
        cooldown_ = punchInterval;
        punchTime_ = 0.0f;
        landed_ = false;
        if (engine::Animator* a = animator.Get())
            a->SetTrigger("Punch");
    }
}

// ---- MeleeInput ----------------------------------------------------------------------------

void MeleeInput::Awake() {
    if (!cc)
        cc = GetComponent<ThirdPersonController>();
    if (!animator)
        animator = GetComponentInChildren<engine::Animator>(true);
    // Looked up once, so the camera must have this object as its target by now, or be assigned by
    // hand. Without one, attacks work but have no lock target.
    if (!cameraMain)
        for (ThirdPersonCamera* cam : engine().FindObjectsOfType<ThirdPersonCamera>())
            if (cam->target.Get() == &transform())
                cameraMain = cam;
}

bool MeleeInput::Attack() {
    ThirdPersonController* c = cc.Get();
    // Pressing again during an attack is refused, not queued, so the trigger cannot pile up and
    // replay the punch later.
    if (isAttacking() || (c && c->isDead()))
        return false;
    attackTime_ = 0.0f;
    landed_ = false;
    if (engine::Animator* a = animator.Get())
        a->SetTrigger("Punch");
    return true;
}

void MeleeInput::ReadInput() {
    const engine::Input& in = engine().input();
    if (in.GetButtonDown("Fire1") || in.GetKeyDown("F"))
        Attack();
}

void MeleeInput::Update() {
    // Read before the clock advances, so an attack started now already counts this frame's time.
    ReadInput();
    if (attackTime_ < 0.0f)
        return;
    attackTime_ += time().deltaTime;
    // Landing comes before the end test, so one long frame past both times still delivers the
    // blow.
    if (!landed_ && attackTime_ >= hitDelay) {
        landed_ = true;
        Land();
    }
    if (attackTime_ >= attackLength)
        attackTime_ = -1.0f;
}

// The blow lands on the camera's lock target when it is in reach, else on the nearest
// character that can be hurt in the cone in front.
void MeleeInput::Land() {
    const Vec3 at = transform().position();
    Vec3 forward = transform().forward();
    forward.y = 0.0f;
    // Looking straight up or down leaves nothing after flattening, and normalizing that would give
    // NaN.
    forward = glm::length(forward) > 1e-4f ? glm::normalize(forward) : math::kForward;
    auto inReach = [&](const engine::Transform& t, bool anyAngle) {
        const Vec3 to = t.position() - at;
        const Vec3 flat(to.x, 0.0f, to.z);
        const float d = glm::length(flat);
        if (d > reach || std::abs(to.y) > 1.5f)
            return false;
        // coneDegrees is measured to either side of forward, so 60 covers an arc of 120. Closer
        // than 0.3 the angle means little and is ignored, as it is for the lock target.
        return anyAngle || d < 0.3f || math::Angle(forward, flat) <= coneDegrees;
    };
    engine::GameObject* hit = nullptr;
    if (const ThirdPersonCamera* cam = cameraMain.Get())
        if (engine::Transform* locked = cam->lockTarget.Get();
            locked && inReach(*locked, true) && CanBeHurt(locked->gameObject()))
            hit = &locked->gameObject();
    if (!hit) {
        float best = 1e30f;
        for (const engine::Ref<AICharacter>& ref : AICharacter::All()) {
            AICharacter* ch = ref.Get();
            // The list holds characters of every engine in the process, so those of another one
            // are passed over.
            if (!ch || ch->isDead() || &ch->engine() != &engine() || !ch->isActiveAndEnabled() ||
                !inReach(ch->transform(), false))
                continue;
            const float d = Flat(ch->transform().position(), at);
            if (d < best) {
                best = d;
                hit = &ch->gameObject();
            }
        }
    }
    // Damage is dealt after the loop because its listeners may disable characters, which changes
    // the list being walked.
    if (hit && DealDamage(*hit, damage) > 0)
        onHit.Invoke(hit);
}

void ShooterMeleeInput::ReadInput() {
    MeleeInput::ReadInput();
    isAiming = engine().input().GetKey("Q");
}

// ---- LockOnBase ----------------------------------------------------------------------------

ThirdPersonCamera* LockOnBase::camera() const {
    const MeleeInput* in = tpInput.Get();
    return in ? in->cameraMain.Get() : nullptr;
}

ThirdPersonController* LockOnBase::characterController() const {
    const MeleeInput* in = tpInput.Get();
    return in ? in->cc.Get() : nullptr;
}

engine::Transform* LockOnBase::currentTarget() const {
    // No target is reported while unlocked, even if the list has entries; code that locks must
    // therefore set locked_ and the index before asking.
    if (!locked_ || index_ < 0 || index_ >= int(targets_.size()))
        return nullptr;
    return targets_[size_t(index_)].Get();
}

void LockOnBase::StartLockOn() {
    if (!tpInput)
        tpInput = GetComponent<MeleeInput>();
}

void LockOnBase::Collect() {
    // The target is remembered by identity because the list is rebuilt and re-sorted: the one at
    // index 0 now may be at 2 after a turn of the body.
    engine::Transform* keep = currentTarget();
    targets_.clear();
    const Vec3 at = transform().position();
    for (const engine::Ref<AICharacter>& ref : AICharacter::All()) {
        AICharacter* ch = ref.Get();
        if (!ch || ch->isDead() || &ch->engine() != &engine() || !ch->isActiveAndEnabled() ||
            &ch->gameObject() == &gameObject())
            continue;
        if (glm::length(ch->transform().position() - at) <= range)
            targets_.push_back(&ch->transform());
    }
    // Those in front first, each side nearest first.
    const Vec3 forward = transform().forward();
    auto ahead = [&](const engine::Transform& t) {
        const Vec3 to = t.position() - at;
        // The sign of the dot product over the ground splits the list at 90 degrees to either
        // side.
        return to.x * forward.x + to.z * forward.z >= 0.0f;
    };
    // Side outranks distance: someone 8 away in front comes before someone 2 away behind. Index 0
    // is thus what a fresh lock takes.
    std::sort(targets_.begin(), targets_.end(), [&](const auto& a, const auto& b) {
        const bool aheadA = ahead(*a), aheadB = ahead(*b);
        if (aheadA != aheadB)
            return aheadA;
        return glm::length(a->position() - at) < glm::length(b->position() - at);
    });
    // Stays -1 when the locked target has died, been disabled or left the range, which
    // UpdateLockOn takes as the sign to choose another.
    index_ = -1;
    for (size_t i = 0; i < targets_.size(); ++i)
        if (targets_[i].Get() == keep)
            index_ = int(i);
}

void LockOnBase::Update() {
    // The list is refreshed first so that the steps below index this frame's characters, and the
    // aim point comes last so that it shows the final choice.
    UpdateLockOn();
    LockOnInput();
    SwitchTargetsInput();
    CheckForCharacterAlive();
    UpdateAimImage();
}

void LockOnBase::UpdateLockOn() {
    Collect();
    if (locked_ && index_ < 0)
        SetTarget();  // the one locked on went out of range: the next nearest
}

void LockOnBase::SetTarget() {
    // Clamping turns the -1 of a lost target into 0, the best candidate, and keeps a valid index
    // as it is. An empty list gives -1, which ends the lock below.
    index_ = targets_.empty() ? -1 : std::clamp(index_, 0, int(targets_.size()) - 1);
    if (ThirdPersonCamera* cam = camera())
        cam->lockTarget = locked_ ? currentTarget() : nullptr;
    if (ThirdPersonController* c = characterController())
        c->strafeLookAt = locked_ ? currentTarget() : nullptr;
    if (locked_ && index_ < 0)
        StopLockOn();
}

void LockOnBase::LockOnInput() {
    const engine::Input& in = engine().input();
    if (in.GetKeyDown(engine::KeyCode::Mouse2) || in.GetKeyDown("T")) {
        isLockingOn = !isLockingOn;
        LockOn(isLockingOn);
    }
}

void LockOnBase::SwitchTargetsInput() {
    if (!locked_)
        return;
    const engine::Input& in = engine().input();
    if (in.GetKeyDown("Tab") || in.GetKeyDown("WheelDown"))
        NextTarget();
    else if (in.GetKeyDown("WheelUp"))
        PreviousTarget();
}

void LockOnBase::CheckForCharacterAlive() {
    engine::Transform* t = currentTarget();
    if (locked_ && (!t || !CanBeHurt(t->gameObject())))
        SetTarget();
}

void LockOnBase::LockOn(bool value) {
    if (value == locked_)
        return;
    if (!value) {
        StopLockOn();
        return;
    }
    if (targets_.empty())
        return;
    locked_ = true;
    // Index and flag are both set before SetTarget, which passes on nothing while unlocked.
    index_ = 0;
    SetTarget();
}

void LockOnBase::UpdateAimImage() {
    aimVisible_ = false;
    const engine::Transform* t = currentTarget();
    engine::Camera* cam = engine::Camera::Main(engine());
    if (!t || !cam)
        return;
    const Vec3 screen = cam->WorldToScreenPoint(t->position() + Vec3(0.0f, 1.2f, 0.0f));
    // A point behind the camera still projects to screen coordinates, so depth decides whether the
    // mark shows; aimPoint_ means something only when it does.
    aimVisible_ = screen.z > 0.0f;
    aimPoint_ = engine::Vec2(screen.x, screen.y);
}

void LockOnBase::StopLockOn() {
    locked_ = false;
    index_ = -1;
    aimVisible_ = false;
    // Camera and controller keep their own references, so both must be cleared or they would go on
    // facing the old target.
    if (ThirdPersonCamera* cam = camera())
        cam->lockTarget = nullptr;
    if (ThirdPersonController* c = characterController()) {
        c->strafeLookAt = nullptr;
        c->lockInStrafe = false;
    }
}

void LockOnBase::NextTarget() {
    if (!locked_ || targets_.empty())
        return;
    // Wraps past the end: with 3 targets, index 2 goes to 0.
    index_ = (index_ + 1) % int(targets_.size());
    SetTarget();
}

void LockOnBase::PreviousTarget() {
    if (!locked_ || targets_.empty())
        return;
    // The count is added before % because -1 % 3 is -1 in C++: from index 0 of 3 it gives (0 - 1 +
    // 3) % 3 = 2.
    index_ = (index_ - 1 + int(targets_.size())) % int(targets_.size());
    SetTarget();
}

}  // namespace kit
