#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Types.h"
#include "engine/physics/Rigidbody.h"
#include "game/population/ImpactTunings.h"
#include "kit/character/HumanoidFigure.h"

#include <array>
#include <vector>

namespace citydrive {

class RagdollPool;

// One ragdoll of the pool: a flat set of parts (one per joint of the humanoid figure), each a
// box collider, a rigid body and, but for the hips, a joint to its parent part (a cone at the
// spine, neck, shoulders and hips, a hinge at the elbows and knees). Laid out once in the
// figure's rest pose, where the joints take their rest; every later use only poses, dresses
// and launches the same parts.
class Ragdoll : public engine::Behaviour {
  public:
    using Joint = kit::HumanoidFigure::Joint;
    engine::Rigidbody* part(Joint j) const { return parts_[size_t(j)].Get(); }
    engine::AudioSource* audio() const { return audio_.Get(); }
    bool inUse() const { return inUse_; }
    double takenAt() const { return takenAt_; }
    RagdollPool* pool() const { return pool_.Get(); }
    // Whether a camera sees any of its parts.
    bool Visible() const;

  private:
    friend class RagdollPool;
    std::array<engine::Ref<engine::Rigidbody>, kit::HumanoidFigure::kJointCount> parts_;
    engine::Ref<engine::AudioSource> audio_;
    engine::Ref<RagdollPool> pool_;
    bool inUse_ = false;
    double takenAt_ = 0.0;
};

// The body's own clock: once its person has died it lies for the pool's lifetime and then
// goes back to the pool, waiting (up to as long again) while a camera sees it, so a body
// never vanishes in front of the player.
class DestroyRagDoll : public engine::Behaviour {
  public:
    void DestroyRagDollAfterDead();

  protected:
    void Awake() override;

  private:
    void Expire();
    double expireFrom_ = 0.0;
};

// The ragdolls of a scene, built when first needed (none at the start) and used again and
// again. Publishes "population.ragdolls" (how many lie in the city now) and
// "population.ragdollsBuilt".
class RagdollPool : public engine::Behaviour {
  public:
    RagdollTunings tunings;

    // A ragdoll standing as `figure` stands now, dressed as it is, moving at `velocity`
    // (every part); null only when the figure has no body. The body's clock is started.
    Ragdoll* Take(const kit::HumanoidFigure& figure, engine::Vec3 velocity);
    // Puts a ragdoll away for the next one.
    void Return(Ragdoll& ragdoll);

    int inUse() const;
    int built() const { return int(ragdolls_.size()); }

  protected:
    void Awake() override;

  private:
    Ragdoll* Build(const kit::HumanoidFigure& figure);
    std::vector<engine::Ref<Ragdoll>> ragdolls_;
};

}  // namespace citydrive
