/*
 * Checks how GameManager moves, restores and kills things in a small open-world scene: start
 * places, vehicle respawn, the timed return of destroyed cars, the death of the character and the
 * random stunt effects. The fixture adds places, a dog and an ad counter to the shared
 * player-modes scene, then runs a frame. The tests call manager methods directly and look at the
 * transforms and active states that result. Fades are passed with RunFor, but the return of a car
 * is timed in real time and needs AdvanceRealTime followed by a frame.
 */
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/core/AdRequests.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/OpenWorldManager.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/weapons/Damage.h"
#include "tests/game/PlayerModesFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace citydrive {
namespace {

using namespace engine;

// Stands in for the ad provider: once registered with AdRequests, it counts the interstitials the
// game asks for and shows none.
class InterstitialCounter : public Behaviour, public InterstitialRequests {
  public:
    int shown = 0;
    void ShowInterstitial() override { ++shown; }
};

// The small scene of the mode switches, with the open world's start places, the place by the
// tank and the dog.
class GameManagerPlacesTest : public testing::PlayerModesFixture {
  protected:
    // The manager, level and car come from the base fixture, already built when this body runs.
    // Each place has its own position and heading, so a move to the wrong one is noticed.
    GameManagerPlacesTest() {
        world = Create("OpenWorldManager")->AddComponent<OpenWorldManager>();
        world->TpsSpawnPosition = Marker("TpsSpawnPosition", Vec3(40, 0, 5), 90.0f);
        world->CarSpawnPposition = Marker("CarSpawnPposition", Vec3(44, 0, 5), 180.0f);
        manager->TpsPosForTank = Marker("TpsPosForTank", Vec3(-30, 0, -8), 45.0f);
        level->SelectedPlayer = car;
        level->Dog = Create("Dog");
        ads = Create("Ads")->AddComponent<InterstitialCounter>();
        AdRequests::RegisterInterstitials(ads);
        StepFrame();
    }
    // The heading is in degrees about the vertical axis.
    Transform* Marker(const std::string& name, Vec3 at, float heading) {
        GameObject* marker = Create(name);
        marker->transform().SetPositionAndRotation(at, math::Euler(0.0f, heading, 0.0f));
        return &marker->transform();
    }
    static bool Near(Vec3 a, Vec3 b) { return glm::length(a - b) < 1e-3f; }

    OpenWorldManager* world = nullptr;
    InterstitialCounter* ads = nullptr;
};

TEST_F(GameManagerPlacesTest, StartPlacesMoveThePlayerOnFootOnly) {
    struct Case {
        const char* what;
        std::function<void(GameManager&)> go;
        Transform* place;
        bool movesCar;
    };
    // Going to the start position also takes the car to its own start place; going to the tank
    // leaves the car where it was.
    const Case cases[] = {
        {"start position", [](GameManager& m) { m.StartPosition(); }, world->TpsSpawnPosition.Get(),
         true},
        {"by the tank", [](GameManager& m) { m.GoToTankPosition(); }, manager->TpsPosForTank.Get(),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vec3 carBefore = car->transform().position();
        // Driving, nothing moves.
        manager->TpsStatus = PlayerStatus::CarDriving;
        const Vec3 playerBefore = player->transform().position();
        c.go(*manager);
        EXPECT_TRUE(Near(player->transform().position(), playerBefore));
        EXPECT_TRUE(Near(car->transform().position(), carBefore));

        manager->TpsStatus = PlayerStatus::ThirdPerson;
        c.go(*manager);
        EXPECT_TRUE(Near(player->transform().position(), c.place->position()));
        // The dot product of two unit quaternions is the cosine of half the angle between them, so
        // 0.9999 allows about 1.6 degrees.
        EXPECT_GT(glm::dot(player->transform().rotation(), c.place->rotation()), 0.9999f);
        EXPECT_TRUE(Near(tpsCamera->transform().position(), c.place->position()));
        EXPECT_TRUE(Near(level->Dog->transform().position(), c.place->position()));
        EXPECT_EQ(Near(car->transform().position(), world->CarSpawnPposition->position()),
                  c.movesCar);
        // Behind a fade of a second.
        EXPECT_TRUE(screens->FadeImage->activeSelf());
        RunFor(1.1);
        EXPECT_FALSE(screens->FadeImage->activeSelf());
        // The first case left the car on its start place. Without putting it back, the second case
        // would find it there and fail its check that the car was not moved.
        car->transform().SetPosition(carBefore);
        StepFrame();
    }
}

TEST_F(GameManagerPlacesTest, RespawnAsksForAnInterstitialAndLiftsTheVehicleUpright) {
    // The ad is requested even with no current car, and the missing car must not stop the call.
    manager->CurrentCar = nullptr;
    manager->BikeRespawn();
    EXPECT_EQ(ads->shown, 1);

    manager->transform().SetRotation(math::Euler(0.0f, 30.0f, 0.0f));
    car->transform().SetPositionAndRotation(Vec3(10, 1, 0), math::Euler(80.0f, 200.0f, 40.0f));
    manager->CurrentCar = car;
    manager->BikeRespawn();
    EXPECT_EQ(ads->shown, 2);
    // The car rises 3 units from where it stood and takes the manager's heading of 30 degrees,
    // losing both its tilt and its own heading. The absolute value below is needed because a
    // quaternion and its negative are the same rotation.
    EXPECT_TRUE(Near(car->transform().position(), Vec3(10, 4, 0)));
    EXPECT_GT(std::abs(glm::dot(car->transform().rotation(), math::Euler(0.0f, 30.0f, 0.0f))),
              0.9999f);
}

// Each destruction keeps its own seven-second wait, and a later one does not restart the earlier.
// Destroyed at 0 s and 3 s, the car is still gone at 6.9 s, back at 7.1 s, and brought back again
// at 10 s.
TEST_F(GameManagerPlacesTest, ADestroyedCarComesBackSevenSecondsAfterEachDestruction) {
    auto* damage = car->GetComponent<kit::Damage>();
    ASSERT_NE(damage, nullptr);
    auto destroy = [this, damage] {
        damage->Kill();
        manager->ActiveDamageCar(car);
        car->SetActive(false);
    };
    destroy();
    AdvanceRealTime(3.0);
    StepFrame();
    destroy();  // destroyed again before it came back
    AdvanceRealTime(3.9);
    StepFrame();
    EXPECT_FALSE(car->activeSelf());
    AdvanceRealTime(0.2);
    StepFrame();
    EXPECT_TRUE(car->activeSelf());
    // Whole again: it can be destroyed again.
    EXPECT_FALSE(damage->dead);
    EXPECT_EQ(damage->hitPoints, damage->maxHitPoints);
    // The car is hidden by hand, without a new destruction, so only the wait begun at 3 s can
    // bring it back.
    car->SetActive(false);
    AdvanceRealTime(2.9);
    StepFrame();
    EXPECT_TRUE(car->activeSelf());
    EXPECT_TRUE(log::Contains("Activate car "));
}

TEST_F(GameManagerPlacesTest, TheSceneEventKillsTheCharacterOnFoot) {
    GameObject* walker = Create("Walker");
    auto* controller = walker->AddComponent<kit::ThirdPersonController>();
    manager->Controller = controller;
    StepFrame();
    manager->DeadNowCalled();
    EXPECT_TRUE(controller->isDead());
    manager->Controller = nullptr;
    manager->DeadNowCalled();  // no character: nothing to do
}

TEST_F(GameManagerPlacesTest, ARandomStuntEffectShowsAloneAndEachIsDrawn) {
    std::vector<Ref<GameObject>> effects;
    for (int i = 0; i < 3; ++i)
        effects.emplace_back(Create("Stunt" + std::to_string(i)));
    manager->StuntEffect = effects;
    std::set<int> drawn;
    // If the draw is even, the chance that 60 rounds miss one of three effects is below one in a
    // billion, so the check on the set is steady without a fixed seed.
    for (int round = 0; round < 60; ++round) {
        manager->ShowRandomEffects();
        int shown = -1, count = 0;
        for (int i = 0; i < 3; ++i)
            if (effects[size_t(i)]->activeSelf()) {
                shown = i;
                ++count;
            }
        // One active effect after each call means a draw must also hide the others, including the
        // one shown in the round before.
        ASSERT_EQ(count, 1);
        drawn.insert(shown);
    }
    EXPECT_EQ(drawn.size(), 3u);
    manager->StuntEffect.clear();
    manager->ShowRandomEffects();  // no effects: nothing to show
}

}  // namespace
}  // namespace citydrive
