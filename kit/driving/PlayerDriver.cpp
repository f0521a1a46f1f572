#include "kit/driving/PlayerDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace kit {

namespace {

DriveControlSource* ActiveSource(const engine::Ref<engine::Behaviour>& ref) {
    engine::Behaviour* b = ref.Get();
    return b && b->isActiveAndEnabled() ? dynamic_cast<DriveControlSource*>(b) : nullptr;
}

}  // namespace

void PlayerDriver::AddSources(engine::GameObject& object) {
    for (engine::Behaviour* b : object.GetComponents<engine::Behaviour>())
        if (dynamic_cast<DriveControlSource*>(b))
            sources.push_back(b);
}

void PlayerDriver::Drive() {
    DriveControls& r = *record;
    r = ReadDriveKeys(engine().input());
    for (const engine::Ref<engine::Behaviour>& ref : sources)
        if (DriveControlSource* source = ActiveSource(ref))
            source->AddTo(r);
    DrivenVehicles::Enabled(engine(), vehicles_);
    for (DrivenVehicle* vehicle : vehicles_)
        if (vehicle->playerDriven())
            vehicle->driveControls() = r;
    for (const engine::Ref<engine::Behaviour>& ref : sources)
        if (DriveControlSource* source = ActiveSource(ref))
            source->Delivered(r);
}

// No driver, no input: the player's vehicles let go rather than keep the last frame's.
void PlayerDriver::OnDisable() {
    *record = {};
    DrivenVehicles::Enabled(engine(), vehicles_);
    for (DrivenVehicle* vehicle : vehicles_)
        if (vehicle->playerDriven())
            vehicle->driveControls() = {};
}

}  // namespace kit
