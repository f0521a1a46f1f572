#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"
#include "engine/core/Types.h"
#include "engine/time/Async.h"

#include <string>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Renderer;
class Rigidbody;
struct Collision;
}  // namespace engine

namespace citydrive {

// A prop that can be knocked about: the player or a vehicle running into it gives it a body
// for 5 seconds, and once nobody sees it, it stands where it stood again.
class RespawnCash : public engine::Behaviour {
  public:
    static constexpr float kMass = 50.0f;
    static constexpr float kLoose = 5.0f;  // seconds the body lasts

    bool knocked() const { return trig_; }
    void OnTriggerEnter(engine::Collider& other) override;

  protected:
    void Start() override;
    void Update() override;

  private:
    engine::Vec3 pos_{0.0f};
    engine::Quat rot_{1.0f, 0.0f, 0.0f, 0.0f};
    engine::Ref<engine::Renderer> rend_;
    engine::Ref<engine::Rigidbody> body_;
    bool trig_ = false;
};

// A gangster at its post: whenever it is switched on it is revived at its post; the player's
// vehicle knocks it down, and `OffGameObject` puts it away 5 seconds later. Its health is the
// object's hit points (`kit::Damage`).
class HealthFillAgain : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> GangsterTransform;

    static constexpr float kRevive = 100.0f;
    static constexpr int kOffAfterMs = 5000;

    void OffGameObject();
    void OnCollisionEnter(const engine::Collision& collision) override;

  protected:
    void OnEnable() override;

  private:
    engine::Async Off();
};

// One of a pair of volumes round a special section: entering the "CarEnter" one sets the
// player's car's wheels to a 90 degree camber and stops the skid marks, the "CarExit" one puts
// both back; each hands over to the other volume.
class CarTrigger : public engine::Behaviour {
  public:
    std::vector<engine::Ref<engine::GameObject>> children;  // the colliders that count
    engine::Ref<engine::GameObject> otherGameObject;

    void OnTriggerEnter(engine::Collider& other) override;
    void ProcessTrigger(engine::Collider& other, float camberValue, bool enableSkidmarks,
                        const std::string& action);
};

}  // namespace citydrive
