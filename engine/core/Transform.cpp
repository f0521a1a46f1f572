/*
 * Stores position, rotation and scale relative to the parent and derives the world matrix and
 * rotation when they are read. Setters change the local values and call MarkDirty, which spreads
 * down the children; getters call UpdateWorld, which refreshes the ancestors first and then this
 * node. World-space setters convert into the parent's space and go through the local setters, so
 * the cache has one way of becoming stale. SetParent, sibling order and Find work on the parent
 * and child links, which must agree with one another.
 */
#include "engine/core/Transform.h"
#include "engine/core/Inspectable.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include <algorithm>

namespace engine {
namespace {

// Used to undo a parent's scale; an axis with zero scale gives 0 instead of infinity or NaN.
Vec3 SafeDivide(Vec3 a, Vec3 b) {
    auto div = [](float x, float y) { return y == 0.0f ? 0.0f : x / y; };
    return {div(a.x, b.x), div(a.y, b.y), div(a.z, b.z)};
}

}  // namespace

// hasChanged is set even when the node is already dirty, so code that cleared it still learns of a
// further change.
void Transform::MarkDirty() {
    hasChanged = true;
    if (dirty_)
        return;  // a dirty node's subtree is already dirty
    dirty_ = true;
    for (Transform* child : children_)
        child->MarkDirty();
}

void Transform::UpdateWorld() const {
    if (!dirty_)
        return;
    // Applied right to left: scale, then rotation, then translation. Another order would let scale
    // or rotation move the object's own origin.
    Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::toMat4(localRotation_) *
                 glm::scale(Mat4(1.0f), localScale_);
    if (parent_) {
        // Asking the parent for its matrix refreshes it first, so a clean node has clean
        // ancestors. MarkDirty's early return depends on that.
        world_ = parent_->localToWorldMatrix() * local;
        // Kept beside the matrix because scale is mixed into the matrix; normalizing stops
        // rounding errors from growing down the chain.
        worldRotation_ = glm::normalize(parent_->rotation() * localRotation_);
    } else {
        world_ = local;
        worldRotation_ = localRotation_;
    }
    dirty_ = false;
}

void Transform::SetLocalPosition(Vec3 position) {
    localPosition_ = position;
    MarkDirty();
}

void Transform::SetLocalRotation(Quat rotation) {
    localRotation_ = glm::normalize(rotation);
    MarkDirty();
}

void Transform::SetLocalScale(Vec3 scale) {
    localScale_ = scale;
    MarkDirty();
}

Vec3 Transform::localEulerAngles() const {
    return math::EulerAngles(localRotation_);
}

void Transform::SetLocalEulerAngles(Vec3 degrees) {
    SetLocalRotation(math::Euler(degrees));
}

Vec3 Transform::position() const {
    UpdateWorld();
    // The fourth column of the world matrix holds the translation.
    return Vec3(world_[3]);
}

void Transform::SetPosition(Vec3 position) {
    SetLocalPosition(parent_ ? parent_->InverseTransformPoint(position) : position);
}

Quat Transform::rotation() const {
    UpdateWorld();
    return worldRotation_;
}

void Transform::SetRotation(Quat rotation) {
    // World rotation is parent * local, so local is inverse(parent) * world.
    SetLocalRotation(parent_ ? glm::inverse(parent_->rotation()) * rotation : rotation);
}

void Transform::SetPositionAndRotation(Vec3 position, Quat rotation) {
    SetPosition(position);
    SetRotation(rotation);
}

Vec3 Transform::eulerAngles() const {
    return math::EulerAngles(rotation());
}

void Transform::SetEulerAngles(Vec3 degrees) {
    SetRotation(math::Euler(degrees));
}

Vec3 Transform::lossyScale() const {
    // Multiplies axis by axis and ignores rotation: parent (2, 2, 2) and local (0.5, 1, 3) give
    // (1, 2, 6). With a rotated child under an uneven scale this is an approximation.
    return parent_ ? parent_->lossyScale() * localScale_ : localScale_;
}

void Transform::SetForward(Vec3 direction) {
    SetRotation(math::LookRotation(direction));
}

void Transform::Translate(Vec3 offset, Space relativeTo) {
    // TransformDirection rotates without scaling, so the offset is a distance in world units in
    // either space.
    SetPosition(position() + (relativeTo == Space::Self ? TransformDirection(offset) : offset));
}

void Transform::Rotate(Vec3 eulerDegrees, Space relativeTo) {
    Quat delta = math::Euler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes; delta on the left, as below,
    // turns about the world's.
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, Space relativeTo) {
    // A zero axis cannot be normalized and would put NaN into the rotation.
    if (glm::length(axis) == 0.0f)
        return;
    Quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (relativeTo == Space::Self)
        SetLocalRotation(localRotation_ * delta);
    else
        SetRotation(delta * rotation());
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    if (glm::length(axis) == 0.0f)
        return;
    Quat delta = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // Turns the offset from the point, then adds the point back: 90 degrees about Y around (1, 0,
    // 0) takes (2, 0, 0) to (1, 0, -1). The next line turns the object itself by the same amount.
    SetPosition(point + delta * (position() - point));
    SetRotation(delta * rotation());
}

void Transform::LookAt(Vec3 worldPosition, Vec3 worldUp) {
    Vec3 direction = worldPosition - position();
    // Too close to give a direction, so the present rotation is kept.
    if (glm::length(direction) < 1e-6f)
        return;
    SetRotation(math::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform& target, Vec3 worldUp) {
    LookAt(target.position(), worldUp);
}

Vec3 Transform::TransformPoint(Vec3 point) const {
    // With w = 1 the translation applies; the vector forms below use w = 0, which keeps rotation
    // and scale but drops translation.
    return Vec3(localToWorldMatrix() * Vec4(point, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 point) const {
    return Vec3(worldToLocalMatrix() * Vec4(point, 1.0f));
}

Vec3 Transform::TransformDirection(Vec3 direction) const {
    return rotation() * direction;
}

Vec3 Transform::InverseTransformDirection(Vec3 direction) const {
    return glm::inverse(rotation()) * direction;
}

Vec3 Transform::TransformVector(Vec3 vector) const {
    return Vec3(localToWorldMatrix() * Vec4(vector, 0.0f));
}

Vec3 Transform::InverseTransformVector(Vec3 vector) const {
    return Vec3(worldToLocalMatrix() * Vec4(vector, 0.0f));
}

const Mat4& Transform::localToWorldMatrix() const {
    UpdateWorld();
    return world_;
}

Mat4 Transform::worldToLocalMatrix() const {
    // Inverted anew on each call and not cached, so a loop over many points does better to keep
    // the result.
    return glm::inverse(localToWorldMatrix());
}

void Transform::DetachFromParent() {
    if (!parent_)
        return;
    auto& siblings = parent_->children_;
    // Relies on this node being in its parent's list, since erasing the end iterator is undefined.
    // The scene's root list is not touched here.
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    parent_ = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == parent_)
        return;
    // A cycle would make the walks up the parents and down the children endless.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        log::Error("Cannot parent '{}' under its own descendant", name());
        return;
    }
    // Read before the links change, because these values depend on the old parent.
    const Vec3 worldPosition = position();
    const Quat worldRotation = rotation();
    const Vec3 worldScale = lossyScale();
    Transform* old = parent_;
    DetachFromParent();
    parent_ = parent;
    if (parent_)
        parent_->children_.push_back(this);
    if (worldPositionStays) {
        // Solves for local values that keep the world pose: world (5, 0, 0) under an unrotated,
        // unscaled parent at (2, 0, 0) becomes local (3, 0, 0). Without worldPositionStays the
        // local values stand and the object moves with its new parent.
        localPosition_ = parent_ ? parent_->InverseTransformPoint(worldPosition) : worldPosition;
        localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * worldRotation
                                                : worldRotation);
        localScale_ = parent_ ? SafeDivide(worldScale, parent_->lossyScale()) : worldScale;
    }
    dirty_ = false;  // force the walk below even if this node was already dirty
    MarkDirty();
    // Called last, so the engine sees the new links and dirty flags, with the old parent passed
    // separately.
    engine().Reparented(gameObject(), old);
}

Transform& Transform::root() {
    Transform* t = this;
    while (t->parent_)
        t = t->parent_;
    return *t;
}

Transform* Transform::GetChild(size_t index) const {
    return index < children_.size() ? children_[index] : nullptr;
}

// Splits "Door#2" into the name Door and the second match. A missing name, missing digits, a
// non-digit or zero makes the whole text the name with nth 1, so "Door#x" still finds an object of
// that name. The length test allows nine digits at most, which keeps nth from overflowing.
PathStep ParsePathStep(std::string_view step) {
    const size_t hash = step.rfind('#');
    if (hash == std::string_view::npos || hash == 0 || hash + 1 == step.size() ||
        step.size() - hash > 10)
        return {step, 1};
    size_t nth = 0;
    for (char c : step.substr(hash + 1)) {
        if (c < '0' || c > '9')
            return {step, 1};
        nth = nth * 10 + static_cast<size_t>(c - '0');
    }
    if (nth == 0)
        return {step, 1};
    return {step.substr(0, hash), nth};
}

// Goes down one step per path part, skipping empty parts, so "Arm//Hand" equals "Arm/Hand". It
// does not backtrack: if the chosen Arm has no Hand, the result is null even when a second Arm has
// one.
Transform* Transform::Find(std::string_view path) const {
    const Transform* current = this;
    while (!path.empty()) {
        size_t slash = path.find('/');
        std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty())
            continue;
        const PathStep step = ParsePathStep(part);
        const Transform* next = nullptr;
        size_t seen = 0;
        // Counts just the children with the step's name, so "Arm#2" is the second Arm, whatever
        // stands between them.
        for (Transform* child : current->children_)
            if (child->gameObject().name() == step.name && ++seen == step.nth) {
                next = child;
                break;
            }
        if (!next)
            return nullptr;
        current = next;
    }
    // A path with no real parts never leaves this node and gives null.
    return current == this ? nullptr : const_cast<Transform*>(current);
}

// A transform counts as a child of itself.
bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* t = this; t; t = t->parent_)
        if (t == &ancestor)
            return true;
    return false;
}

size_t Transform::GetSiblingIndex() const {
    if (!parent_) {
        const auto& roots = gameObject().scene().GetRootGameObjects();
        auto it = std::find(roots.begin(), roots.end(), &gameObject());
        return static_cast<size_t>(it - roots.begin());
    }
    auto& siblings = parent_->children_;
    return static_cast<size_t>(std::find(siblings.begin(), siblings.end(), this) -
                               siblings.begin());
}

// The index is applied after this node is taken out: moving A to 1 in A, B, C gives B, A, C. A
// larger index is clamped to the end, which SetAsLastSibling uses. World values do not depend on
// sibling order, so nothing is marked dirty.
void Transform::SetSiblingIndex(size_t index) {
    if (!parent_)
        return;  // root order is the scene's
    auto& siblings = parent_->children_;
    siblings.erase(std::find(siblings.begin(), siblings.end(), this));
    siblings.insert(siblings.begin() + static_cast<long>(std::min(index, siblings.size())), this);
}

void Transform::SetAsLastSibling() {
    if (parent_)
        SetSiblingIndex(parent_->children_.size());
}

const InspectableType* Transform::inspectable() const {
    // Built on the first call and shared by all transforms, so the returned pointer stays valid
    // for later lookups.
    static const InspectableType type{
        "Transform",
        {Field<Transform>("position", [](const Transform& t) { return t.position(); }),
         Field<Transform>("localPosition", [](const Transform& t) { return t.localPosition(); }),
         Field<Transform>("eulerAngles", [](const Transform& t) { return t.eulerAngles(); }),
         Field<Transform>("localScale", [](const Transform& t) { return t.localScale(); })}};
    return &type;
}

}  // namespace engine
