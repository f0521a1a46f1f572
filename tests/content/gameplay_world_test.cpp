#include "content/GameplayWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "game/missions/ChangeTag.h"
#include "kit/car/CarController.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/helicopter/HeliController.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/weapons/WeaponLauncher.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Vec3;

class GameplayWorld : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::testing::EngineFixture::SetUp();
        engine::log::SetEnabled(false);
        world = BuildGameplayWorld(*engine);
    }

    GameplayWorldObjects world;

    GameObject* Get(const std::string& path) {
        GameObject* found = engine->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
};

// Remembers every trigger the player's body walks into.
class TriggerProbe : public engine::Behaviour {
  public:
    std::vector<std::string> entered;
    void OnTriggerEnter(engine::Collider& other) override {
        entered.push_back(other.gameObject().name() + ":" + other.gameObject().tag());
    }
};

struct VehicleCase {
    const char* name;
    const char* trigger;
    const char* tag;
    const char* exit;
};

const VehicleCase kVehicles[] = {
    {"Car", "CarEnterTrigger", "TPSTrigger", "TpsPosition"},
    {"Tank", "CarEnterTrigger", "TPSTrigger", "TpsPosition"},
    {"Motorbike", "EnterTrigger", "BikeTrigger", "DriverTransform"},
    {"Bicycle", "EnterTrigger", "BiCycleTrigger", "DriverTransform"},
    {"Helicopter", "HeliEnterTrigger", "HeliTrigger", "TPSPositionForHeli"},
};

TEST_F(GameplayWorld, VehiclesWaitParkedWhereTheyWerePlacedWithTheirTriggersAndExits) {
    std::vector<Vec3> placed;
    for (const VehicleCase& v : kVehicles)
        placed.push_back(Get(v.name)->transform().position());

    // A bump at the handlebars: a parked two-wheeler is held upright, not balanced on its
    // wheels by luck.
    for (const char* bike : {"Motorbike", "Bicycle"}) {
        auto* body = Get(bike)->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        body->AddForceAtPosition(Vec3(body->mass() * 0.5f, 0, 0),
                                 body->position() + Vec3(0, 1.0f, 0), engine::ForceMode::Impulse);
    }
    RunFor(2.0);

    for (size_t i = 0; i < std::size(kVehicles); ++i) {
        const VehicleCase& v = kVehicles[i];
        SCOPED_TRACE(v.name);
        GameObject* vehicle = Get(v.name);
        ASSERT_NE(vehicle, nullptr);
        const Vec3 at = vehicle->transform().position();
        EXPECT_NEAR(at.x, placed[i].x, 0.05f) << "drifted";
        EXPECT_NEAR(at.z, placed[i].z, 0.05f) << "drifted";
        EXPECT_NEAR(at.y, placed[i].y, 0.1f) << "sank or was thrown up";
        EXPECT_GT(vehicle->transform().up().y, 0.995f) << "tipped over";
        auto* body = vehicle->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        EXPECT_LT(glm::length(body->velocity()), 0.05f);

        engine::Transform* trigger = vehicle->transform().Find(v.trigger);
        ASSERT_NE(trigger, nullptr);
        EXPECT_EQ(trigger->gameObject().tag(), v.tag);
        auto* box = trigger->gameObject().GetComponent<engine::BoxCollider>();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isTrigger());
        EXPECT_NE(vehicle->transform().Find(v.exit), nullptr);
        EXPECT_NE(vehicle->GetComponent<kit::MinimapItem>(), nullptr);
    }

    const GameplayVehicles& built = world.vehicles;
    for (const auto* camera : {&built.carCamera, &built.bikeCamera, &built.heliCamera}) {
        ASSERT_TRUE(*camera);
        EXPECT_FALSE((*camera)->activeInHierarchy()) << (*camera)->name();
    }
    EXPECT_EQ(built.car.Get(), Get("Car"));
    EXPECT_EQ(built.helicopter.Get(), Get("Helicopter"));
    for (const char* car : {"Car", "Tank"})
        EXPECT_FALSE(Get(car)->GetComponent<kit::CarController>()->enabled()) << car;
    EXPECT_FALSE(Get("Tank")->GetComponentInChildren<kit::WeaponLauncher>(true)->enabled());
    EXPECT_EQ(Get("Car")->GetComponentInChildren<kit::WeaponLauncher>(true), nullptr);
    GameObject* heli = Get("Helicopter");
    EXPECT_FALSE(heli->GetComponent<kit::HeliController>()->enabled());
    auto* heliExit = heli->GetComponent<citydrive::HeliTrigger>();
    ASSERT_NE(heliExit, nullptr);
    EXPECT_EQ(heliExit->TPSPositionForHeli.Get(), heli->transform().Find("TPSPositionForHeli"));
    EXPECT_NE(Get("MinimapCanvas"), nullptr);
    EXPECT_NE(Get("HUDNavigationCanvas"), nullptr);
}

TEST_F(GameplayWorld, NoCoinStartsInsideAParkedVehicleAndTheWheelsShareOneSkidStrip) {
    std::vector<engine::Bounds> bodies;
    for (engine::BoxCollider* box : engine->FindObjectsOfType<engine::BoxCollider>(true))
        if (box->GetComponentInParent<engine::Rigidbody>() &&
            !box->GetComponentInParent<kit::TrafficCar>())
            bodies.push_back(engine::Bounds(box->center(), box->size())
                                 .Transformed(box->transform().localToWorldMatrix()));
    const std::vector<GameObject*> coins = engine->FindGameObjectsWithTag("Coin");
    ASSERT_GT(coins.size(), 20u);
    for (const GameObject* coin : coins) {
        const engine::Bounds reach(coin->transform().position(), Vec3(1.8f));
        for (const engine::Bounds& body : bodies)
            EXPECT_FALSE(body.Intersects(reach)) << "a coin at " << coin->transform().position().x
                                                 << ", " << coin->transform().position().z;
    }

    EXPECT_EQ(engine->FindObjectsOfType<kit::CarSkidMarks>(true).size(), 1u);
}

TEST_F(GameplayWorld, ThePlayerWalksIntoTheCarsEntryTrigger) {
    RunFor(0.5);  // settle on the pavement
    GameObject* player = Get("Player");
    auto* probe = player->AddComponent<TriggerProbe>();
    engine::Transform* trigger = Get("Car")->transform().Find("CarEnterTrigger");
    ASSERT_NE(trigger, nullptr);

    // Walk straight at the car: "forward" is the heading of this stand-in camera.
    GameObject* aim = Create("Aim");
    Vec3 toCar = trigger->position() - player->transform().position();
    toCar.y = 0.0f;
    aim->transform().SetPositionAndRotation(player->transform().position(),
                                            engine::math::LookRotation(toCar));
    player->GetComponent<kit::ThirdPersonController>()->cameraTransform = &aim->transform();
    SetAxis("Vertical", 1.0f);
    for (int frame = 0; frame < 6 * 60 && probe->entered.empty(); ++frame)
        StepFrame();

    ASSERT_FALSE(probe->entered.empty()) << "never reached the car";
    EXPECT_EQ(probe->entered.front(), "CarEnterTrigger:TPSTrigger");
}

}  // namespace
}  // namespace citydrive::content
