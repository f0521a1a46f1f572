#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <string_view>

namespace engine {
class GameObject;
}

namespace citydrive {

// Switches a scene object on while the player is within `DistanceToShowMission` of this
// component and off beyond it, looking only once every 3 seconds of game time. The members
// below differ in the object they switch and in how they pick the player.
class ProximityActivator : public engine::Behaviour {
  public:
    static constexpr float kCheckEvery = 3.0f;

    float timeCheck = kCheckEvery;  // seconds left to the next look
    engine::Ref<engine::Transform> Player;
    float Distance = 0.0f;  // at the last look
    float DistanceToShowMission = 0.0f;
    bool GetChild = false;  // authoring aid, below

    // Looks done so far (a measured distance each).
    int checks() const { return checks_; }

    // The authoring aid: takes the first child as the switched object, deactivates it and
    // names this object after it with `suffix`. Clears `GetChild`; does nothing unless set.
    void TakeFirstChild();

  protected:
    void Update() override;

    virtual engine::Ref<engine::GameObject>& Switched() = 0;
    virtual std::string_view NameSuffix() const = 0;
    // The player placement for this look; false skips the look (the timer is already reset).
    virtual bool PickPlayer() = 0;

  private:
    int checks_ = 0;
};

// Missions shown near the player, looking in every mode.
class MissionActivatorw : public ProximityActivator {
  public:
    engine::Ref<engine::GameObject> Mission;

  protected:
    engine::Ref<engine::GameObject>& Switched() override { return Mission; }
    std::string_view NameSuffix() const override { return "_Mission"; }
    bool PickPlayer() override;
};

// The same, except that in the helicopter it does not look.
class MissionActivator : public MissionActivatorw {
  protected:
    bool PickPlayer() override;
};

// A target (a gangster) shown near the player.
class TargetHandler : public ProximityActivator {
  public:
    engine::Ref<engine::GameObject> Gangster;

  protected:
    engine::Ref<engine::GameObject>& Switched() override { return Gangster; }
    std::string_view NameSuffix() const override { return "_CurrentTarget"; }
    bool PickPlayer() override;
};

}  // namespace citydrive
