#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {

struct ConstraintSource {
    Ref<Transform> sourceTransform;
    float weight = 1.0f;
};

// Turns the object's +Z toward the weighted mean of its sources after all updates (in
// LateUpdate), blended from its rest rotation by `weight`. Sources that were destroyed are
// skipped; with none left the object is not turned.
class LookAtConstraint : public Behaviour {
  public:
    bool constraintActive = false;
    float weight = 1.0f;
    float roll = 0.0f;          // degrees about the look direction
    Vec3 rotationAtRest{0.0f};  // local Euler angles used at weight 0
    Vec3 rotationOffset{0.0f};  // Euler angles applied after looking
    bool useUpObject = false;   // up from worldUpObject's +Y instead of the world's
    Ref<Transform> worldUpObject;

    int sourceCount() const { return static_cast<int>(sources_.size()); }
    // Returns the new source's index.
    int AddSource(ConstraintSource source);
    // Indices outside 0..sourceCount-1 throw std::out_of_range.
    void RemoveSource(int index);
    ConstraintSource GetSource(int index) const;
    void SetSource(int index, ConstraintSource source);
    void SetSources(std::vector<ConstraintSource> sources) { sources_ = std::move(sources); }
    const std::vector<ConstraintSource>& sources() const { return sources_; }

    // Applies the constraint now (LateUpdate does this each frame while active).
    void Apply();

  protected:
    void LateUpdate() override;

  private:
    void CheckIndex(int index) const;
    std::vector<ConstraintSource> sources_;
};

}  // namespace engine
