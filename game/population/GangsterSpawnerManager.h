#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/math/Math.h"

#include <vector>

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kit {
class AICombatControl;
}

namespace citydrive {

// Which gang hide-outs are out: two of `PointsInCity`, drawn when it is enabled with none
// active. When both are cleared (each reports through CheckOffAllObject) it switches itself
// off, and the next time it is enabled it draws two again. Disabled, it takes every
// hide-out in.
class GangsterSpawnerManager : public engine::Behaviour {
  public:
    static GangsterSpawnerManager* Instance;

    std::vector<engine::Ref<engine::GameObject>> PointsInCity;
    engine::Ref<engine::GameObject> Point1;
    engine::Ref<engine::GameObject> Point2;

    void CheckOneOrBothPointsSelected();
    void SelectTwoRandomGameObjects();
    void CheckOffAllObject();

    // The hide-outs active now.
    int activeCount() const;

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

// A gang's hide-out: its gangsters (the combat controls on its children) guard it, and while
// the player (the object tagged "Player": the character on foot, or the vehicle driven) is
// within `areaRadius` of its centre they all go for them; out of the area they let go and go
// back to milling about. When every gangster is dead it is cleared: it switches itself off
// and tells the manager.
class GangHideout : public engine::Behaviour {
  public:
    float areaRadius = 25.0f;
    float lookEvery = 0.25f;  // seconds between looks for the player

    std::vector<engine::Ref<kit::AICombatControl>> Gangsters;

    bool playerInside() const { return inside_; }
    int aliveCount() const;

  protected:
    void OnEnable() override;
    void Update() override;

  private:
    engine::Transform* Player();

    std::vector<engine::Vec3> posts_;  // where each gangster stood when the hide-out first woke
    float sinceLook_ = 0.0f;
    bool inside_ = false;
    float lookedFor_ = -1e9f;
    engine::Ref<engine::Transform> player_;
};

}  // namespace citydrive
