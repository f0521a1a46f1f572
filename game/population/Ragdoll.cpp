/*
 * Keeps a bounded set of jointed box bodies that take the place of knocked-down people. Take
 * finds, builds or reclaims a body, copies the person's meshes, materials and pose onto its parts,
 * gives them one velocity and switches it on. That also starts a timer on the same object, which
 * ends in Return; the body is then only switched off and stays listed for the next Take. The
 * figure's joints, kParent and parts_ share one index order, so a change to one must be made in
 * all.
 */
#include "game/population/Ragdoll.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Visibility.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace citydrive {

using namespace engine;
using Figure = kit::HumanoidFigure;

namespace {

// Each part's parent part (the hips have none).
constexpr std::array<int, Figure::kJointCount> kParent = {
    -1,  // hips
    Figure::kHips,
    Figure::kTorso,  // torso, head
    Figure::kTorso,
    Figure::kTorso,  // upper arms
    Figure::kUpperArmL,
    Figure::kUpperArmR,
    Figure::kHips,
    Figure::kHips,  // upper legs
    Figure::kUpperLegL,
    Figure::kUpperLegR,
};

// The joint each part hangs from its parent by, with limits a body has (degrees). Swings are
// about the figure's sideways axis (X, forward is negative) and its forward axis.
void AddJoint(GameObject& part, Rigidbody& parent, Figure::Joint j) {
    // The hinged parts leave the function inside this switch; the torso, head, upper arms and
    // upper legs go on to the cone joint below.
    switch (j) {
        case Figure::kLowerArmL:
        case Figure::kLowerArmR: {
            // The elbow folds the forearm forward only.
            auto* hinge = part.AddComponent<HingeJoint>();
            hinge->SetAxis(Vec3(1, 0, 0));
            // Forward is negative about X, so the range runs from a straight arm at 0 to 135
            // degrees of forward fold and stops any bend backward.
            hinge->SetLimits({-135.0f, 0.0f});
            hinge->SetUseLimits(true);
            hinge->SetConnectedBody(&parent);
            return;
        }
        case Figure::kLowerLegL:
        case Figure::kLowerLegR: {
            // The knee folds the shin back only.
            auto* hinge = part.AddComponent<HingeJoint>();
            hinge->SetAxis(Vec3(1, 0, 0));
            // The elbow's range with its sign turned: 0 is a straight leg, and positive angles
            // carry the shin back.
            hinge->SetLimits({0.0f, 130.0f});
            hinge->SetUseLimits(true);
            hinge->SetConnectedBody(&parent);
            return;
        }
        default:
            break;
    }
    auto* cone = part.AddComponent<CharacterJoint>();
    cone->SetSwingAxis(Vec3(1, 0, 0));
    // The swing axis stays sideways for every cone; only the main axis follows the limb, up for
    // the torso and head, down for the arms and legs.
    switch (j) {
        case Figure::kTorso:  // the spine, up the back
            cone->SetAxis(Vec3(0, 1, 0));
            cone->SetLimits(20.0f, 30.0f, 20.0f);
            break;
        case Figure::kHead:
            cone->SetAxis(Vec3(0, 1, 0));
            cone->SetLimits(35.0f, 40.0f, 30.0f);
            break;
        case Figure::kUpperArmL:
        case Figure::kUpperArmR:  // down the arm
            cone->SetAxis(Vec3(0, -1, 0));
            cone->SetLimits(30.0f, 80.0f, 70.0f);
            break;
        default:  // the hips' joints, down the leg
            cone->SetAxis(Vec3(0, -1, 0));
            cone->SetLimits(15.0f, 70.0f, 30.0f);
            break;
    }
    cone->SetConnectedBody(&parent);
}

// The floor keeps a flat or empty mesh from counting as zero, so the total that Build divides by
// is above zero.
float Volume(const Bounds& b) {
    const Vec3 s = b.size();
    return std::max(s.x * s.y * s.z, 1e-4f);
}

}  // namespace

// One part in view is enough; parts that are gone or have no renderer are passed over.
bool Ragdoll::Visible() const {
    for (const Ref<Rigidbody>& part : parts_)
        if (const Rigidbody* rb = part.Get())
            if (const auto* r = rb->GetComponent<MeshRenderer>(); r && IsVisible(*r))
                return true;
    return false;
}

// ---- DestroyRagDoll --------------------------------------------------------------------

void DestroyRagDoll::Awake() {
    // The name must match the one given to Invoke and CancelInvoke in this file.
    Method("Expire", [this] { Expire(); });
}

// Starts the lying time afresh on each Take. The pending call is cancelled first, so a body taken
// again is not put away by the timer of its earlier use.
void DestroyRagDoll::DestroyRagDollAfterDead() {
    const Ragdoll* ragdoll = GetComponent<Ragdoll>();
    const RagdollPool* pool = ragdoll ? ragdoll->pool() : nullptr;
    if (!pool)
        return;
    expireFrom_ = time().time;
    CancelInvoke("Expire");
    Invoke("Expire", pool->tunings.lifetime);
}

void DestroyRagDoll::Expire() {
    Ragdoll* ragdoll = GetComponent<Ragdoll>();
    RagdollPool* pool = ragdoll ? ragdoll->pool() : nullptr;
    if (!pool || !ragdoll->inUse())
        return;
    const double waited = time().time - expireFrom_;
    // A body in view is looked at again every second, up to twice the lifetime. With a lifetime of
    // 8, the first look comes at 8 seconds, and from 16 on it goes back even while seen.
    if (ragdoll->Visible() && waited < 2.0 * pool->tunings.lifetime) {
        Invoke("Expire", 1.0f);
        return;
    }
    pool->Return(*ragdoll);
}

// ---- RagdollPool -----------------------------------------------------------------------

void RagdollPool::Awake() {
    // The readers hold a Ref rather than a bare pointer, so they report 0 once the pool is gone.
    Ref<RagdollPool> self = this;
    engine().states().Register(
        "population.ragdolls",
        [self]() -> StateValues::Value { return double(self ? self->inUse() : 0); }, handle());
    engine().states().Register(
        "population.ragdollsBuilt",
        [self]() -> StateValues::Value { return double(self ? self->built() : 0); }, handle());
}

int RagdollPool::inUse() const {
    int n = 0;
    for (const Ref<Ragdoll>& r : ragdolls_)
        if (const Ragdoll* ragdoll = r.Get(); ragdoll && ragdoll->inUse())
            ++n;
    return n;
}

Ragdoll* RagdollPool::Build(const Figure& figure) {
    Engine& engine = this->engine();
    GameObject* root = engine.CreateGameObject("Ragdoll", &transform());
    // Off while it is put together; Take switches it on once it is posed.
    root->SetActive(false);
    auto* ragdoll = root->AddComponent<Ragdoll>();
    ragdoll->pool_ = this;
    root->AddComponent<DestroyRagDoll>();

    // Laid out standing in the rest pose, every turn zero, for the joints to take their rest.
    const float scale = figure.joint(Figure::kHips)->lossyScale().x;
    std::array<Vec3, Figure::kJointCount> rest{};
    std::array<Bounds, Figure::kJointCount> box{};
    float totalVolume = 0.0f;
    for (int j = 0; j < Figure::kJointCount; ++j) {
        const Transform* joint = figure.joint(Figure::Joint(j));
        // Adds the joint's scaled offset to its parent's place, so a parent must come before its
        // children in the index order. With hips at height 1, a child 0.2 above them at scale 1
        // rests at 1.2.
        rest[size_t(j)] = kParent[size_t(j)] < 0
                              ? Vec3(0.0f, 1.0f, 0.0f)
                              : rest[size_t(kParent[size_t(j)])] + joint->localPosition() * scale;
        const auto* filter = joint->GetComponent<MeshFilter>();
        box[size_t(j)] = filter && filter->sharedMesh ? filter->sharedMesh->bounds()
                                                      : Bounds(Vec3(0.0f), Vec3(0.1f));
        totalVolume += Volume(box[size_t(j)]);
    }
    for (int j = 0; j < Figure::kJointCount; ++j) {
        const Transform* joint = figure.joint(Figure::Joint(j));
        GameObject* part = engine.CreateGameObject(joint->gameObject().name(), &root->transform());
        part->transform().SetLocalPosition(rest[size_t(j)]);
        part->transform().SetLocalScale(Vec3(scale));
        part->AddComponent<MeshFilter>();
        part->AddComponent<MeshRenderer>();
        // A little inside the drawn part, so that neighbours that are not joined do not start
        // in each other.
        auto* collider = part->AddComponent<BoxCollider>();
        collider->SetCenter(box[size_t(j)].center);
        collider->SetSize(box[size_t(j)].size() * 0.9f);
        collider->SetFriction(0.8f);
        auto* rb = part->AddComponent<Rigidbody>();
        // Each part gets its share of the mass by box volume: of 70 kg, a tenth of the volume
        // weighs 7. A share of 0.35 is raised to 0.5, so the sum can come out a little above the
        // tuning.
        rb->SetMass(std::max(0.5f, tunings.mass * Volume(box[size_t(j)]) / totalVolume));
        rb->SetDrag(tunings.drag);
        rb->SetAngularDrag(tunings.angularDrag);
        rb->SetMaxAngularVelocity(tunings.maxSpin);
        ragdoll->parts_[size_t(j)] = rb;
    }
    // The thud sounds where the body is.
    ragdoll->audio_ = ragdoll->parts_[Figure::kHips]->gameObject().AddComponent<AudioSource>();
    // A second pass, because a joint needs the parent's body to exist already.
    for (int j = 0; j < Figure::kJointCount; ++j)
        if (kParent[size_t(j)] >= 0) {
            Rigidbody* own = ragdoll->parts_[size_t(j)].Get();
            AddJoint(own->gameObject(), *ragdoll->parts_[size_t(kParent[size_t(j)])].Get(),
                     Figure::Joint(j));
            // The rest is taken now, while the parts stand unturned, so the limits count from a
            // standing body and not from the pose Take gives later.
            for (Joint* joint : own->gameObject().GetComponents<Joint>())
                joint->CaptureRestPose();
        }
    ragdolls_.push_back(ragdoll);
    return ragdoll;
}

Ragdoll* RagdollPool::Take(const Figure& figure, Vec3 velocity) {
    if (!figure.joint(Figure::kHips))
        return nullptr;
    // A free one, else a new one while the pool has room, else the one that has lain longest.
    Ragdoll* ragdoll = nullptr;
    Ragdoll* oldest = nullptr;
    // The search ends at the first free body, so `oldest` matters only when none is free.
    for (const Ref<Ragdoll>& r : ragdolls_) {
        Ragdoll* candidate = r.Get();
        if (!candidate)
            continue;
        if (!candidate->inUse()) {
            ragdoll = candidate;
            break;
        }
        if (!oldest || candidate->takenAt() < oldest->takenAt())
            oldest = candidate;
    }
    // Destroyed bodies are dropped before the count below, or they would use up room in the pool.
    // `oldest` points at the ragdoll itself, not into the list, so it stays usable.
    std::erase_if(ragdolls_, [](const Ref<Ragdoll>& r) { return !r; });
    // A pool size of 0 or less still allows one body.
    if (!ragdoll && int(ragdolls_.size()) < std::max(1, tunings.poolSize))
        ragdoll = Build(figure);
    if (!ragdoll) {
        if (!oldest)
            return nullptr;
        // Goes through Return so that the body is switched off and its timer cancelled before it
        // is posed anew.
        Return(*oldest);
        ragdoll = oldest;
    }

    // Dressed and posed as the person, then let go.
    ragdoll->transform().SetPositionAndRotation(Vec3(0.0f), Quat(1.0f, 0.0f, 0.0f, 0.0f));
    for (int j = 0; j < Figure::kJointCount; ++j) {
        const Transform* joint = figure.joint(Figure::Joint(j));
        Rigidbody* rb = ragdoll->parts_[size_t(j)].Get();
        if (!joint || !rb)
            continue;
        GameObject& part = rb->gameObject();
        // The looks are copied at every Take, since the body may have been built from another
        // person. Collider boxes, masses and joints keep the measures of the figure it was built
        // from.
        if (const auto* from = joint->GetComponent<MeshFilter>())
            part.GetComponent<MeshFilter>()->sharedMesh = from->sharedMesh;
        if (const auto* from = joint->GetComponent<MeshRenderer>())
            part.GetComponent<MeshRenderer>()->SetSharedMaterials(from->sharedMaterials());
        part.transform().SetLocalScale(Vec3(joint->lossyScale().x));
        part.transform().SetPositionAndRotation(joint->position(), joint->rotation());
        // All parts start with the same velocity and no spin, which also wipes out the motion left
        // from the last use.
        rb->SetVelocity(velocity);
        rb->SetAngularVelocity(Vec3(0.0f));
    }
    ragdoll->inUse_ = true;
    ragdoll->takenAt_ = time().time;
    // Switched on only after every part has its pose and velocity, so the body does not appear
    // where it last lay.
    ragdoll->gameObject().SetActive(true);
    if (auto* clock = ragdoll->GetComponent<DestroyRagDoll>())
        clock->DestroyRagDollAfterDead();
    return ragdoll;
}

// Used both by the timer and by Take when it reclaims a body. Cancelling the timer here keeps an
// old call from reaching the next use.
void RagdollPool::Return(Ragdoll& ragdoll) {
    ragdoll.inUse_ = false;
    ragdoll.gameObject().SetActive(false);
    if (auto* clock = ragdoll.GetComponent<DestroyRagDoll>())
        clock->CancelInvoke("Expire");
}

}  // namespace citydrive
