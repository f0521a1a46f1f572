#include "kit/driving/PlayerDriver.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"

namespace kit {

namespace {

// Runs the enabled drivers once a frame, after every LateUpdate: the frame's input and the
// on-screen controls are final then, and the next frame's physics steps read the record.
class PlayerDriving final : public engine::EngineSystem {
  public:
    explicit PlayerDriving(engine::Engine& /*engine*/) {}
    void Present() override {
        std::erase_if(drivers, [](const engine::Ref<PlayerDriver>& d) { return !d; });
        running_ = drivers;  // a driver may be disabled by what it drives
        for (const engine::Ref<PlayerDriver>& d : running_)
            if (PlayerDriver* driver = d.Get(); driver && driver->isActiveAndEnabled())
                driver->Drive();
    }
    std::vector<engine::Ref<PlayerDriver>> drivers;

  private:
    std::vector<engine::Ref<PlayerDriver>> running_;
};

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

void PlayerDriver::WriteInto(engine::Object& owner, DriveControls& record) {
    recordOwner_ = &owner;
    record_ = &record;
}

DriveControls& PlayerDriver::Record() {
    return record_ && recordOwner_ ? *record_ : own_;
}

void PlayerDriver::Drive() {
    DriveControls& r = Record();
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

void PlayerDriver::OnEnable() {
    engine().GetOrCreateSystem<PlayerDriving>().drivers.push_back(this);
}

// No driver, no input: the player's vehicles let go rather than keep the last frame's.
void PlayerDriver::OnDisable() {
    if (auto* driving = engine().FindSystem<PlayerDriving>())
        std::erase_if(driving->drivers,
                      [this](const engine::Ref<PlayerDriver>& d) { return !d || d.Get() == this; });
    Record() = {};
    DrivenVehicles::Enabled(engine(), vehicles_);
    for (DrivenVehicle* vehicle : vehicles_)
        if (vehicle->playerDriven())
            vehicle->driveControls() = {};
}

}  // namespace kit
