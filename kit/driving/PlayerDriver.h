#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "kit/driving/DriveControls.h"

#include <vector>

namespace engine {
class GameObject;
}

namespace kit {

// The player at the wheel. Once a frame, after every behaviour's LateUpdate (so the next
// frame's physics steps read it), it writes the player's record afresh: the keyboard and the
// gamepad, then every on-screen source that is active (pedals, buttons, the stick, tilt),
// added up. It then hands the record to every enabled vehicle the player drives, and lets the
// sources apply their per-vehicle rules. A vehicle the player does not drive (parked, traffic)
// never sees the player's keys.
class PlayerDriver : public engine::Behaviour {
  public:
    // Behaviours implementing DriveControlSource; inactive ones are skipped.
    std::vector<engine::Ref<engine::Behaviour>> sources;
    // Keeps the player's record in `record`, a field of `owner` (the game keeps it with its
    // scene's shared state); while none is given, or once the owner is gone, the driver keeps
    // its own.
    void WriteInto(engine::Object& owner, DriveControls& record);

    const DriveControls& controls() const { return const_cast<PlayerDriver*>(this)->Record(); }
    // Adds every source among `object`'s behaviours.
    void AddSources(engine::GameObject& object);
    // Writes and hands out the record now (the frame does it after LateUpdate).
    void Drive();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    DriveControls& Record();

    DriveControls own_;
    engine::Ref<engine::Object> recordOwner_;
    DriveControls* record_ = nullptr;
    std::vector<DrivenVehicle*> vehicles_;  // reused each frame
};

}  // namespace kit
