/*
 * Turns the target by drag or at idle speed, while the pivot blends towards its rotation.
 */
#include "game/cameras/CameraRotationZQ.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/time/Time.h"

namespace citydrive {

using namespace engine;

void CameraRotationZQ::Update() {
    const float dt = time().deltaTime;
    if (camObj && target)
        camObj->SetRotation(math::Slerp(camObj->rotation(), target->rotation(), kPivotFollow * dt));
    if (!target)
        return;
    const Input& input = engine().input();
    const Vec2 pointer = input.pointerPosition();
    // The press only records the start point, so the first drag step cannot jump from an old
    // position.
    if (input.pointerPressedThisFrame() && !isMainMenu) {
        prevPos = Vec3(pointer.x, pointer.y, 0.0f);
    } else if (input.pointerHeld() && !isMainMenu) {
        // Dragging 50 pixels turns the target 10 degrees.
        target->Rotate(math::kUp, (pointer.x - prevPos.x) / kPixelsPerDegree);
        prevPos = Vec3(pointer.x, pointer.y, 0.0f);
    } else {
        target->Rotate(math::kUp, speed * dt);
    }
}

}  // namespace citydrive
