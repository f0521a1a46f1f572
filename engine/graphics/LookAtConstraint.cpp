/*
 * Turns an object toward the weighted mean position of its sources. LateUpdate runs Apply only
 * while constraintActive is set, but Apply does not look at that flag, so a direct call turns the
 * object either way. Access by index goes through CheckIndex, which throws before the list is
 * touched.
 */
#include "engine/graphics/LookAtConstraint.h"

#include "engine/core/GameObject.h"

#include <stdexcept>
#include <string>

namespace engine {

int LookAtConstraint::AddSource(ConstraintSource source) {
    sources_.push_back(source);
    return sourceCount() - 1;
}

void LookAtConstraint::CheckIndex(int index) const {
    if (index < 0 || index >= sourceCount())
        throw std::out_of_range("look-at constraint '" + name() + "' has no source " +
                                std::to_string(index) + " (it has " +
                                std::to_string(sourceCount()) + ")");
}

void LookAtConstraint::RemoveSource(int index) {
    CheckIndex(index);
    sources_.erase(sources_.begin() + index);
}

ConstraintSource LookAtConstraint::GetSource(int index) const {
    CheckIndex(index);
    return sources_[static_cast<size_t>(index)];
}

void LookAtConstraint::SetSource(int index, ConstraintSource source) {
    CheckIndex(index);
    sources_[static_cast<size_t>(index)] = source;
}

void LookAtConstraint::Apply() {
    Vec3 target(0.0f);
    float total = 0.0f;
    for (const ConstraintSource& s : sources_)
        if (Transform* t = s.sourceTransform.Get(); t && s.weight > 0.0f) {
            // Sources at x = 0 with weight 1 and x = 4 with weight 3 sum to 12 over a total of 4,
            // so the target is x = 3.
            target += t->position() * s.weight;
            total += s.weight;
        }
    // No live source with a positive weight: leaving here keeps the rotation and avoids dividing
    // by zero.
    if (total <= 0.0f)
        return;
    target /= total;

    Transform& self = transform();
    const Vec3 direction = target - self.position();
    if (glm::dot(direction, direction) < 1e-12f)
        return;  // standing on the target: no direction to look in
    Vec3 up = math::kUp;
    if (useUpObject)
        if (Transform* u = worldUpObject.Get())
            up = u->up();
    // The rightmost rotation acts first: the offset, then the roll about +Z, then the look, which
    // carries that +Z onto the target direction.
    const Quat look = math::LookRotation(direction, up) * math::AngleAxis(roll, math::kForward) *
                      math::Euler(rotationOffset);
    // The rest angles are local while look is in world space, so the parent's rotation is applied
    // before blending the two.
    const Quat parent = self.parent() ? self.parent()->rotation() : math::Identity();
    const Quat rest = parent * math::Euler(rotationAtRest);
    self.SetRotation(math::Slerp(rest, look, math::Clamp01(weight)));
}

void LookAtConstraint::LateUpdate() {
    if (constraintActive)
        Apply();
}

}  // namespace engine
