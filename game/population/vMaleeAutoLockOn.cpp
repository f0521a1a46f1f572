/*
 * Drives lock-on from attacking or aiming instead of a button.
 */
#include "game/population/vMaleeAutoLockOn.h"

#include "engine/core/Transform.h"
#include "kit/character/ThirdPersonCamera.h"
#include "kit/character/ThirdPersonController.h"

namespace citydrive {

void vMaleeAutoLockOn::StartLockOn() {
    LockOnBase::StartLockOn();
    // Null when the input is not a shooter's; then only attacking counts.
    shooterMelee = dynamic_cast<kit::ShooterMeleeInput*>(tpInput.Get());
}

void vMaleeAutoLockOn::LockOnInput() {
    kit::MeleeInput* input = tpInput.Get();
    kit::ThirdPersonCamera* cam = camera();
    kit::ThirdPersonController* cc = characterController();
    if (!input || !cam || !cc)
        return;
    const kit::ShooterMeleeInput* shooter = shooterMelee.Get();
    isLockingOn = input->isAttacking() || (shooter && shooter->isAiming);
    if (!isLockingOn) {
        LockOn(false);
    } else if (!cc->customAction) {
        LockOn(true);
    } else if (!cam->lockTarget) {
        // During a custom action an existing target is kept, but no new lock is begun.
        isLockingOn = false;
        LockOn(false);
    }
    // Read after LockOn, so strafing follows the target as it stands now.
    if (strafeWhileLockOn && cc->locomotionType != kit::LocomotionType::OnlyStrafe)
        cc->lockInStrafe = strafeWhileLockOn && isLockingOn && cam->lockTarget;
}

}  // namespace citydrive
