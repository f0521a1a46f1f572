#include "content/ContentData.h"
#include "content/Dog.h"
#include "content/GameplayWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/TextFile.h"
#include "engine/log/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/core/PrefsManager.h"
#include "game/dog/DogController.h"
#include "game/gameplay/GameManager.h"
#include "kit/data/DataFile.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Vec3;

// The open world with its dog, vehicles and mode switches.
class DogInTheWorld : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        PrefsManager::Setcutseen(1);
        engine::log::SetEnabled(false);
        world = BuildGameplayWorld(*engine);
        RunFor(2.5);
    }

    // The dog's offset from the character: to its right and ahead of it.
    engine::Vec2 Offset() const {
        const engine::Transform& character = world.player->transform();
        const Vec3 d = world.dog->transform().position() - character.position();
        const Vec3 forward =
            glm::normalize(Vec3(character.forward().x, 0.0f, character.forward().z));
        const Vec3 right(forward.z, 0.0f, -forward.x);
        return {glm::dot(d, right), glm::dot(d, forward)};
    }

    GameplayWorldObjects world;
};

// Every way back on foot puts the dog at the character's right, on the ground and inside
// nothing: next to the car and the tank it stepped out of, the two-wheelers and the helicopter.
TEST_F(DogInTheWorld, EveryModeSwitchPutsTheDogAtTheCharactersRight) {
    GameManager* manager = GameManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(world.dog);
    struct Case {
        const char* what;
        GameObject* vehicle;
        void (GameManager::*getIn)();
        void (GameManager::*getOut)();
    };
    const Case cases[] = {
        {"car", world.vehicles.car.Get(), &GameManager::GetInVehicle, &GameManager::GetOutVehicle},
        {"tank", world.vehicles.tank.Get(), &GameManager::GetInVehicle,
         &GameManager::GetOutVehicle},
        {"motorbike", world.vehicles.motorbike.Get(), &GameManager::GetInForBike,
         &GameManager::GetOutForBike},
        {"bicycle", world.vehicles.bicycle.Get(), &GameManager::GetInForBiCycle,
         &GameManager::GetOutForBiCycle},
        {"helicopter", world.vehicles.helicopter.Get(), &GameManager::GetInHeli,
         &GameManager::GetOutHeli},
    };
    const auto* dog = world.dog->GetComponent<DogController>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        manager->CurrentCar = c.vehicle;
        (manager->*c.getIn)();
        RunFor(1.5);
        EXPECT_FALSE(world.dog->activeSelf());
        // Placed by the switch itself, before the dog has taken a step of its own.
        (manager->*c.getOut)();
        ASSERT_TRUE(world.dog->activeSelf());
        const engine::Vec2 placed = Offset();
        EXPECT_GE(placed.x, 0.45f);
        EXPECT_LE(placed.x, dog->rightSideOffset + 0.05f);
        EXPECT_LT(std::abs(placed.y), 0.1f);
        RunFor(1.5);
        ASSERT_EQ(manager->TpsStatus, PlayerStatus::ThirdPerson);
        const engine::Vec2 offset = Offset();
        EXPECT_GE(offset.x, 0.45f);
        EXPECT_LE(offset.x, dog->rightSideOffset + 0.05f);
        EXPECT_LT(std::abs(offset.y), 0.3f);
        const Vec3 at = world.dog->transform().position();
        EXPECT_NEAR(at.y, world.player->transform().position().y, 0.3f);
        // Its body stands in nothing solid.
        for (engine::Collider* hit : engine::Physics::OverlapSphere(
                 *engine, at + Vec3(0.0f, 0.4f, 0.0f), 0.15f, engine::Physics::AllLayers,
                 engine::QueryTriggerInteraction::Ignore))
            ADD_FAILURE() << "the dog stands inside " << hit->gameObject().name();
        manager->CurrentCar = nullptr;
    }
}

// The ball must last until the dog drops it: a lifetime shorter than the longest fetch is
// refused when the data is read, naming the field.
TEST(DogData, ABallLifetimeShorterThanTheLongestFetchIsRefused) {
    const auto text = engine::ReadTextFile(
        std::string(CITYDRIVE_SOURCE_DIR) + "/content/data/" + kDogFile, 1 << 20);
    ASSERT_TRUE(text.text) << text.error;
    auto read = [](const std::string& t) {
        return ReadDogTunings(kit::data::DataDocument::Parse(kDogFile, t).root());
    };
    const DogTunings shipped = read(*text.text);
    EXPECT_GE(shipped.ballLifetime, shipped.LongestFetch());
    std::string shortLived = *text.text;
    const size_t at = shortLived.find("\"lifetime\"");
    ASSERT_NE(at, std::string::npos);
    shortLived.replace(at, shortLived.find('\n', at) - at, "\"lifetime\": 5");
    try {
        read(shortLived);
        ADD_FAILURE() << "accepted";
    } catch (const kit::data::DataError& e) {
        EXPECT_EQ(e.pointer(), "/ball/lifetime") << e.what();
    }
}

}  // namespace
}  // namespace citydrive::content
