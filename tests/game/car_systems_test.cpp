/*
 * Tests what happens around the player's car: damage to traffic, coins, fuel, shadow, brake
 * lights, water and nitro. Drive takes the player through the ordinary route, walking into the car
 * and then getting in through the manager, so the systems see a car that is really being driven.
 * Trigger volumes are then moved onto the car or the player and away again to produce contacts.
 * Delays are checked with a wait that ends shortly before the expected moment and a short one that
 * passes it. Coin and nitro counts live in the saved preferences, so tests that depend on a
 * starting count set it first.
 */
#include "tests/game/PlayerModesFixture.h"

#include "engine/core/Prefab.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/Renderer.h"
#include "engine/physics/Physics.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/vehicles/CarDestroyManager.h"
#include "game/vehicles/CarNitro.h"
#include "game/vehicles/VehicleExtras.h"

#include <gmock/gmock.h>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Vec3;

class CarSystemsTest : public testing::PlayerModesFixture {
  protected:
    void Drive() {
        // Walking in comes first, because touching the car's trigger is what makes it the
        // manager's current car; GetInVehicle then acts on that.
        WalkInto(*car);
        manager->GetInVehicle();
        Wait(1.0);  // the engine starts after its delay
    }
    kit::CarController* controller() { return car->GetComponent<kit::CarController>(); }

    // A trigger volume with `tag` the car is driven through (moved onto the car).
    GameObject* Volume(const std::string& tag, Vec3 at) {
        GameObject* volume = Create(tag + "Volume");
        volume->SetTag(tag);
        volume->transform().SetPosition(at);
        auto* box = volume->AddComponent<engine::BoxCollider>();
        box->SetSize(Vec3(3.0f));
        // A trigger reports contacts without pushing the car, so a volume can be placed right over
        // it.
        box->SetTrigger(true);
        return volume;
    }
    // Puts the volume over the car for a few steps, then takes it away: one contact.
    void Touch(GameObject& volume) {
        // The frames after each move let the physics see the volume arrive and then leave. Without
        // the second move a repeated Touch would be one long contact and not a new one.
        volume.transform().SetPosition(car->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
        StepFrames(3);
        volume.transform().SetPosition(Vec3(100.0f, -50.0f, 100.0f));
        StepFrames(3);
    }
};

TEST_F(CarSystemsTest, TrafficCarDiesOnTheFifthContactAndItsWreckComesASecondLater) {
    Drive();
    GameObject* traffic = Volume("TrafficCar", Vec3(100.0f, -50.0f, 100.0f));
    auto* hp = traffic->AddComponent<Car_DestroyManager>();
    int wrecks = 0;
    // Stands in for the wreck with a prefab that only counts how often it is built.
    hp->InstialteCar = engine::Prefab{"Wreck", [&](GameObject&) { ++wrecks; }};
    for (int i = 1; i <= 4; ++i) {
        Touch(*traffic);
        // Each contact costs 20, so the readings are 80, 60, 40 and 20, and the fifth brings it to
        // 0.
        EXPECT_FLOAT_EQ(hp->currentHp, 100.0f - 20.0f * float(i));
    }
    EXPECT_FALSE(hp->dead());
    Touch(*traffic);
    EXPECT_TRUE(hp->dead());
    Touch(*traffic);  // a dead car takes no more damage
    EXPECT_FLOAT_EQ(hp->currentHp, 0.0f);
    // The fatal touch and the extra one have already used up to 12 frames, about 0.2 s, so this
    // wait ends just short of the full second and the next one passes it.
    Wait(0.8);
    EXPECT_EQ(wrecks, 0);
    EXPECT_TRUE(traffic->activeSelf());
    Wait(0.4);
    EXPECT_EQ(wrecks, 1);
    EXPECT_FALSE(traffic->activeSelf());
}

TEST_F(CarSystemsTest, CoinPaysTenHidesAndComesBack) {
    PrefsManager::SetCoinsValue(50);
    Drive();
    // Placed on the car after it is being driven, so the contact counts as the player's: 50
    // becomes 60.
    GameObject* coin = Volume("Coin", car->transform().position() + Vec3(0.0f, 1.0f, 0.0f));
    StepFrames(2);
    EXPECT_EQ(PrefsManager::GetCoinsValue(), 60);
    EXPECT_FALSE(coin->activeSelf());
    EXPECT_TRUE(screens->Triggereffect->activeSelf());
    EXPECT_EQ(level->coinBar->GetComponentInChildren<engine::Text>(true)->text(), "60");
    coin->transform().SetPosition(Vec3(0.0f, -80.0f, 0.0f));  // out of the car's way
    // The effect is still on after 3.9 s and gone after 4.1 s. The coin takes longer and is back
    // by about 5.1 s.
    Wait(3.9);
    EXPECT_TRUE(screens->Triggereffect->activeSelf());
    Wait(0.2);
    EXPECT_FALSE(screens->Triggereffect->activeSelf());
    EXPECT_FALSE(coin->activeSelf());
    Wait(1.0);
    EXPECT_TRUE(coin->activeSelf());
}

TEST_F(CarSystemsTest, OnlyThePlayerCollectsCoins) {
    PrefsManager::SetCoinsValue(50);
    GameObject* coin = Volume("Coin", Vec3(100.0f, -50.0f, 100.0f));
    // Passes the coin over one object and returns the running balance, so the expected values
    // build on each other: 50, 50, 60, 70. The coin is activated first because collecting it hides
    // it.
    auto over = [&](GameObject& who) {
        coin->SetActive(true);
        coin->transform().SetPosition(who.transform().position() + Vec3(0.0f, 1.0f, 0.0f));
        StepFrames(3);
        coin->transform().SetPosition(Vec3(100.0f, -50.0f, 100.0f));
        StepFrames(3);
        return PrefsManager::GetCoinsValue();
    };
    // A parked car, and a car driven by the traffic.
    EXPECT_EQ(over(*car), 50);
    GameObject* traffic = BuildCar("Traffic", Vec3(-40.0f, 0.0f, 40.0f));
    auto* trafficDrive = traffic->GetComponent<kit::CarController>();
    // The controller is enabled just like that of a driven car, so externalController is what sets
    // it apart: a running car is not enough to earn the coin.
    trafficDrive->externalController = true;
    trafficDrive->SetEnabled(true);
    StepFrame();
    EXPECT_EQ(over(*traffic), 50);
    // The player on foot, then in the car.
    EXPECT_EQ(over(*player), 60);
    Wait(5.5);  // the coin comes back
    Drive();
    EXPECT_EQ(over(*car), 70);
}

TEST_F(CarSystemsTest, FuelPausesDuringAMissionAndADryTankStopsTheCar) {
    auto* world = Create("OpenWorld")->AddComponent<OpenWorldManager>();
    Drive();
    auto* drive = controller();
    // Little enough to run dry within the six seconds of driving after the mission, yet more than
    // nothing, so the two seconds during it can show that none is used.
    drive->fuel = 0.2f;
    world->IsMissionOn = true;
    SetKey("W", true);
    Wait(2.0);
    EXPECT_FLOAT_EQ(drive->fuel, 0.2f) << "no fuel is burnt while a mission runs";
    world->IsMissionOn = false;
    Wait(6.0);
    SetKey("W", false);
    EXPECT_EQ(drive->fuel, 0.0f);
    EXPECT_TRUE(screens->OutOfFuel->activeSelf());
    EXPECT_FALSE(drive->engineRunning());
    // Pressing on only lets it coast down.
    const float coasting = drive->speed();
    SetKey("W", true);
    Wait(3.0);
    SetKey("W", false);
    EXPECT_LT(drive->speed(), coasting);
    EXPECT_FALSE(drive->engineRunning());
    // The default of -1 tells a key that was never written from a saved 0.
    EXPECT_FLOAT_EQ(engine->prefs().GetFloat(drive->FuelKey(), -1.0f), 0.0f);
    // The key is the model's name followed by a fixed ending, so cars of the same model share one
    // saved value.
    EXPECT_EQ(drive->FuelKey(), "MiniCarFuelCapacity");
}

TEST_F(CarSystemsTest, SavedFuelIsRestoredForTheSameModel) {
    // The value is saved before the car is built and the model is named before the first frame, so
    // the restore looks under the right key.
    engine->prefs().SetFloat("RedRacerFuelCapacity", 42.5f);
    GameObject* other = BuildCar("Other", Vec3(30.0f, 0.0f, -30.0f));
    other->GetComponent<VehicleProperties>()->CurrentcarName = CarNames::RedRacer;
    StepFrames(2);
    EXPECT_FLOAT_EQ(other->GetComponent<kit::CarController>()->fuel, 42.5f);
}

TEST_F(CarSystemsTest, ShadowSitsJustAboveTheGroundAndFadesWithTheDrop) {
    using namespace engine;
    GameObject* body = Create("ShadowCar");
    body->transform().SetPosition(Vec3(50.0f, 3.0f, 50.0f));
    GameObject* plane = CreatePrimitive(*engine, PrimitiveType::Quad, nullptr,
                                        std::make_shared<Material>("Shadow"));
    auto* shadow = body->AddComponent<CarShadow>();
    shadow->ombrePlane = &plane->transform();
    shadow->layerMask = engine::Physics::AllLayers;
    StepFrame();
    // The car is at y = 3, but the plane lands 0.06 m above the ground at 0, which keeps the two
    // surfaces from coinciding.
    EXPECT_NEAR(plane->transform().position().y, 0.06f, 1e-3f);
    EXPECT_NEAR(plane->GetComponent<Renderer>()->material().color.a, 0.78f, 1e-3f);

    // Out over the edge of the world: nothing within 20 m.
    body->transform().SetPosition(Vec3(1000.0f, 3.0f, 1000.0f));
    StepFrame();
    // The search starts 1 m above the car and reaches 20 m down, so with no hit the plane goes to
    // 3 + 1 - 20 + 0.06 = -15.94, the same 0.06 m above the end of the reach.
    EXPECT_NEAR(plane->transform().position().y, 3.0f + 1.0f - 19.94f, 1e-3f);
    EXPECT_NEAR(plane->GetComponent<Renderer>()->material().color.a, 0.78f, 1e-3f);

    // The plane's materials replaced (the old ones freed): the fade goes on the new one.
    auto* renderer = plane->GetComponent<Renderer>();
    renderer->SetSharedMaterials({std::make_shared<Material>("NewShadow")});
    body->transform().SetPosition(Vec3(50.0f, 3.0f, 50.0f));
    // The shadow must look up its material again here; one remembered from before the replacement
    // would leave the new one untouched.
    StepFrame();
    EXPECT_NEAR(renderer->material().color.a, 0.78f, 1e-3f);
    EXPECT_EQ(renderer->sharedMaterials().size(), 1u);
}

TEST_F(CarSystemsTest, BrakeLightsGoOffOnceOnRelease) {
    // The test keeps its own reference to the material, so it can read the keyword and also switch
    // it from outside.
    auto lights = std::make_shared<engine::Material>("BrakeLights");
    auto* brakes = Child(*car, "BrakeLights")->AddComponent<BrakeEmissionController>();
    brakes->emissionMaterial = lights;
    Drive();
    SetKey("S", true);
    StepFrames(3);
    EXPECT_TRUE(lights->IsKeywordEnabled(engine::Material::kEmissionKeyword));
    SetKey("S", false);
    Wait(1.0);  // the pedal axis eases back to rest
    EXPECT_FALSE(lights->IsKeywordEnabled(engine::Material::kEmissionKeyword));
    // Once switched off, another's switch-on is left alone until the next braking.
    lights->EnableKeyword(engine::Material::kEmissionKeyword);
    // If the keyword were cleared on every frame without braking, it would be gone again after
    // this wait.
    Wait(0.5);
    EXPECT_TRUE(lights->IsKeywordEnabled(engine::Material::kEmissionKeyword));
}

TEST_F(CarSystemsTest, WaterFailsOnFootAndOnTwoWheelsButNotInACar) {
    GameObject* water = Create("Water");
    water->AddComponent<WaterTrigger>();
    auto* box = water->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(4.0f));
    box->SetTrigger(true);
    auto dip = [&](GameObject& who) {
        // The panel is hidden and the clock set running before each dip, so a failure from the
        // previous one cannot be mistaken for a new one and the frames below really advance.
        screens->Fail->SetActive(false);
        engine->SetTimeScale(1.0f);
        water->transform().SetPosition(who.transform().position());
        StepFrames(3);
        water->transform().SetPosition(Vec3(0.0f, -80.0f, 0.0f));
        StepFrames(3);
        // Read before the next dip hides the panel again, and after the water has been moved away.
        const bool failed = screens->Fail->activeSelf();
        engine->SetTimeScale(1.0f);  // the fail panel stopped the clock
        return failed;
    };
    EXPECT_TRUE(dip(*player));
    screens->ShowGamePlay();  // the fail panel hid the character

    // The solid parts carry the player's tag, so the water cannot pass the car over for its tag
    // and the driving mode is left to decide.
    for (auto* collider : car->GetComponentsInChildren<engine::Collider>())
        if (!collider->isTrigger())
            collider->gameObject().SetTag("Player");
    Drive();
    ASSERT_EQ(manager->TpsStatus, PlayerStatus::CarDriving);
    EXPECT_FALSE(dip(*car));

    // The same car with the same tags now fails, since only the status has changed. The mode
    // decides, not the object that gets wet.
    manager->TpsStatus = PlayerStatus::BikeDriving;
    EXPECT_TRUE(dip(*car));
}

TEST_F(CarSystemsTest, NitroRefillsUseTheCounterThenOfferAVideo) {
    PrefsManager::SetNosCounter(2);
    GameObject* controlsObject = Create("Controls");
    // Inactive until AddSources has registered it, so the controls wake with the driver already
    // knowing them.
    controlsObject->SetActive(false);
    auto* controls = controlsObject->AddComponent<PlayerCarControls>();
    driver->AddSources(*controlsObject);
    controlsObject->SetActive(true);
    car->AddComponent<CarNitro>();
    Drive();
    // Holds nitro until the tank runs out, capped at 1200 frames or 20 s. The ASSERT only leaves
    // the lambda, so after a failure the test still goes on to its next line.
    auto fire = [&] {
        controls->setNos(true);
        for (int i = 0; i < 1200 && controls->Nos; ++i)
            StepFrame();
        ASSERT_FALSE(controls->Nos);
    };
    fire();
    // The first empty tank uses one refill, 2 to 1, and is filled to 100 again.
    EXPECT_EQ(PrefsManager::GetNosCounter(), 1);
    EXPECT_EQ(screens->NosCountText->text(), "1");
    EXPECT_FALSE(screens->NosButton->activeSelf());
    EXPECT_FLOAT_EQ(controller()->NoS, 100.0f);
    fire();
    // This time the count stays at 1, the number is blanked and the button appears in its place.
    EXPECT_EQ(PrefsManager::GetNosCounter(), 1);
    EXPECT_EQ(screens->NosCountText->text(), "");
    EXPECT_TRUE(screens->NosButton->activeSelf());

    controls->GiveNosNow();
    // The reward adds one to the remaining 1, and the display goes back from the button to the
    // number.
    EXPECT_EQ(PrefsManager::GetNosCounter(), 2);
    EXPECT_FALSE(screens->NosButton->activeSelf());
    EXPECT_EQ(screens->NosCountText->text(), "2");
}

TEST_F(CarSystemsTest, OnlyTheDrivenCarsNitroWritesTheBarAndZooms) {
    GameObject* controlsObject = Create("Controls");
    auto* controls = controlsObject->AddComponent<PlayerCarControls>();
    driver->AddSources(*controlsObject);
    car->AddComponent<CarNitro>();
    // Parked cars with their own full tanks, as in the open world.
    for (int i = 0; i < 3; ++i)
        BuildCar("Parked" + std::to_string(i), Vec3(-30.0f - 8.0f * float(i), 0.0f, 30.0f))
            ->AddComponent<CarNitro>();
    Drive();
    auto* rig = carRig->GetComponent<kit::CarCamera>();
    controls->setNos(true);
    StepFrames(30);  // half a second of firing
    // The fill is the driven car's NoS as a fraction of 100. A parked car writing the bar would
    // put its full tank there, which the limit of 0.95 below catches.
    EXPECT_NEAR(screens->NosFiller->fillAmount(), controller()->NoS / 100.0f,
                0.011f);  // a step late
    EXPECT_LT(screens->NosFiller->fillAmount(), 0.95f);
    // Half a second of zooming from the resting 60 degrees. Several cars zooming at once would
    // widen the view faster than this.
    EXPECT_NEAR(rig->cam()->fieldOfView, 60.0f + CarNitro::kZoomSpeed * 0.5f, 1.0f);
    for (int i = 0; i < 1200 && controls->Nos; ++i)
        StepFrame();
    EXPECT_FALSE(controls->Nos);
    EXPECT_EQ(PrefsManager::GetNosCounter(), 1);
}

TEST_F(CarSystemsTest, NitroZoomsTheCameraOutToAHundredDegreesAndBack) {
    GameObject* controlsObject = Create("Controls");
    auto* controls = controlsObject->AddComponent<PlayerCarControls>();
    driver->AddSources(*controlsObject);
    car->AddComponent<CarNitro>();
    Drive();
    auto* rig = carRig->GetComponent<kit::CarCamera>();
    controls->setNos(true);
    float widest = 0.0f;
    // The widest view is recorded on every frame, because the camera starts back as soon as the
    // nitro ends and the peak would be missed afterwards.
    for (int i = 0; i < 1200 && controls->Nos; ++i) {
        StepFrame();
        widest = std::max(widest, rig->cam()->fieldOfView);
    }
    EXPECT_FLOAT_EQ(widest, 100.0f);
    // Two seconds are enough to close the 40 degrees between 100 and 60, and the view must stop at
    // 60 exactly.
    Wait(2.0);
    EXPECT_FLOAT_EQ(rig->cam()->fieldOfView, 60.0f);
}

TEST_F(CarSystemsTest, HeldUprightAndTurnedOverObjects) {
    // A marker kept at one world orientation whatever its car does.
    GameObject* marker = Child(*car, "Marker", Vec3(0.0f, 3.0f, 0.0f));
    marker->SetActive(false);  // the scene's value is in place when it wakes
    marker->AddComponent<KeepUpright>()->KeepRot = Vec3(180.0f, 0.0f, 0.0f);
    marker->SetActive(true);
    // The marker is a child of the car, so without correction it would take on this yaw and roll
    // as well.
    car->transform().SetRotation(engine::math::Euler(0.0f, 70.0f, 25.0f));
    StepFrame();
    // Rotations are compared by the angle between them, because a half turn about x can be written
    // as more than one set of Euler angles.
    EXPECT_LT(engine::math::Angle(marker->transform().rotation(),
                                  engine::math::Euler(180.0f, 0.0f, 0.0f)),
              0.01f);

    // A water surface turned over two seconds after the start, keeping its heading.
    GameObject* water = Create("WaterSurface");
    water->transform().SetRotation(engine::math::Euler(0.0f, 40.0f, 0.0f));
    water->AddComponent<PlayWater>();
    // Nothing has turned at 1.9 s; at 2.1 s the surface is over by 180 degrees about x with its
    // yaw of 40 kept.
    Wait(1.9);
    EXPECT_NEAR(water->transform().eulerAngles().y, 40.0f, 0.01f);
    EXPECT_LT(
        engine::math::Angle(water->transform().rotation(), engine::math::Euler(0.0f, 40.0f, 0.0f)),
        0.01f);
    Wait(0.2);
    EXPECT_LT(engine::math::Angle(water->transform().rotation(),
                                  engine::math::Euler(180.0f, 40.0f, 0.0f)),
              0.01f);
}

}  // namespace
}  // namespace citydrive
