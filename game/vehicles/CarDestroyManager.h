#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"

#include <vector>

namespace engine {
class Image;
class MeshRenderer;
class Transform;
struct Collision;
}  // namespace engine
namespace kit {
class CarController;
}

namespace citydrive {

// Hit points of a traffic car that can be destroyed: at zero it stops, and a second later
// its wreck takes its place.
class Car_DestroyManager : public engine::Behaviour {
  public:
    float currentHp = 0.0f;
    float TotalHp = 100.0f;
    engine::Ref<engine::Image> healthBar;
    engine::Prefab InstialteCar;  // the wreck; none leaves the car hidden

    void Damage(float currentDamage);
    void Death();
    void ExplodeNow();
    void ShowProgressBar(float currenthp);
    bool dead() const { return isDeath_; }

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    bool isDeath_ = false;
};

// The tank's tracks: their texture scrolls and the road wheels turn with the speed; ramming
// destroys traffic cars.
class ItsTank : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::MeshRenderer>> ChangeMaterialRenderers;
    std::vector<engine::Ref<engine::Transform>> AllTires;
    engine::Ref<kit::CarController> carController;

    void UpdateMaterials(float textureOffset);
    void RotateTires(float x, float y, float z);
    void ResetDamageObject();
    float offset() const { return offset_; }

    void OnCollisionEnter(const engine::Collision& collision) override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    float offset_ = 0.0f;
};

}  // namespace citydrive
