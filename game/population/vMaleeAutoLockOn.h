#pragma once

#include "engine/core/Object.h"
#include "kit/character/Combat.h"

namespace citydrive {

// The player's lock-on without a button: it locks on while the character punches (or, with
// the shooter's input, while it aims) and lets go otherwise.
class vMaleeAutoLockOn : public kit::LockOnBase {
  public:
    engine::Ref<kit::ShooterMeleeInput> shooterMelee;

    void StartLockOn() override;
    void LockOnInput() override;
};

}  // namespace citydrive
