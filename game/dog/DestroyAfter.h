#pragma once

#include "engine/core/Component.h"

namespace citydrive {

// A timed end for a thrown ball or a spent ragdoll: when it first runs (its Start, so a copy
// that is switched on later starts its clock then), its object is destroyed `time` seconds of
// game time later, unless `Isitself` keeps it until DestroyItSelf is called.
class DestroyAfter : public engine::Behaviour {
  public:
    float time = 5.0f;      // seconds of game time
    bool Isitself = false;  // destroyed only on request

    // Destroys its object at once (at the end of this frame).
    void DestroyItSelf();

  protected:
    void Start() override;
};

}  // namespace citydrive
