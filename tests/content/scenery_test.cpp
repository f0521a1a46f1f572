/*
 * Builds the whole gameplay world for each test, runs one frame and inspects the dressing around
 * the gameplay: roof pieces, windmills, stunt effects and follow cameras. Objects are reached
 * either by name through the engine or through the references the builder returns, so renaming a
 * scene object breaks these tests. Most checks read the state left by that first frame; the roof
 * test runs further frames to see motion.
 */
#include "content/Scenery.h"
#include "content/GameplayWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Bounds.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "game/cameras/CameraEffects.h"
#include "game/cameras/CameraMove.h"
#include "game/cameras/WaterCamera.h"
#include "game/effects/AmbientEffects.h"
#include "kit/weapons/TankTurret.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Ref;

class SceneryWorld : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::log::SetEnabled(false);
        world = BuildGameplayWorld(*engine);
        // One frame has to pass before the checks, since some of what they read is set only once
        // components have started.
        StepFrame();
    }
    GameplayWorldObjects world;
};

TEST_F(SceneryWorld, EveryRoofPieceShowsOneAlternativeAndItsFansTurn) {
    GameObject* roofs = engine->Find("RoofPieces");
    ASSERT_NE(roofs, nullptr);
    auto* wind = roofs->GetComponent<WindController>();
    ASSERT_NE(wind, nullptr);
    int pieces = 0;
    for (engine::Transform* roof : roofs->transform().children()) {
        auto* pick = roof->gameObject().GetComponent<vEnableRandomObject>();
        // Children without a random pick are passed over and not counted as roof pieces.
        if (!pick)
            continue;
        ++pieces;
        int shown = 0;
        for (const Ref<GameObject>& option : pick->objects)
            shown += option->activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 1) << "one of fan, tank and antenna";
        EXPECT_EQ(roof->gameObject().layer(), kCitySceneryLayer);
    }
    // Guards the loop above, which would pass without checking anything if no piece were found.
    EXPECT_GT(pieces, 10);
    // One fan for each piece, including those whose pick shows a tank or an antenna instead.
    EXPECT_EQ(wind->AllFans.size(), size_t(pieces));
    // The fans turn, shown or not (the hidden ones cost a turn of a transform).
    const engine::Quat before = wind->AllFans.front()->transform().localRotation();
    StepFrames(10);
    // The earlier rotation was copied by value, so it still holds the angle from before the ten
    // frames.
    EXPECT_GT(engine::math::Angle(before, wind->AllFans.front()->transform().localRotation()),
              1.0f);
}

TEST_F(SceneryWorld, WindmillsStandInTheParkAndEveryDrivableVehicleCarriesStuntEffects) {
    const std::vector<Rotate*> sails = engine->FindObjectsOfType<Rotate>();
    ASSERT_EQ(sails.size(), 2u);
    for (Rotate* mill : sails) {
        // The lawn's position and scale serve as the centre and size of the park's box. The mill
        // is tested at the box's own centre height, so only its x and z decide and a tall mill
        // cannot fail for its height.
        const engine::Vec3 at = mill->transform().position();
        const engine::Bounds park = [&] {
            GameObject* lawn = engine->Find("City/Downtown/Blocks/Park/Lawn");
            return engine::Bounds(lawn->transform().position(), lawn->transform().localScale());
        }();
        EXPECT_TRUE(park.Contains(engine::Vec3(at.x, park.center.y, at.z))) << "in the park";
    }
    for (const Ref<GameObject>& vehicle : {world.vehicles.car, world.vehicles.tank,
                                           world.vehicles.motorbike, world.vehicles.bicycle}) {
        // The effects hang under a child found by this exact name on each of the four vehicles.
        engine::Transform* holder = vehicle->transform().Find("StuntEffects");
        ASSERT_NE(holder, nullptr) << vehicle->name();
        auto* show = holder->gameObject().GetComponent<ShowEffectsByHeight>();
        ASSERT_NE(show, nullptr);
        EXPECT_EQ(show->StuntEffects.size(), 3u);
        // All three must be off, as the vehicles have not left the ground after a single frame.
        for (const Ref<GameObject>& effect : show->StuntEffects)
            EXPECT_FALSE(effect->activeSelf()) << vehicle->name() << " parked on the ground";
    }
}

TEST_F(SceneryWorld, FollowCamerasCarryViewDistancesAndTheTintAndTheHelicopterTheChase) {
    for (const Ref<GameObject>& rig : {world.tpsCamera, world.vehicles.carCamera,
                                       world.vehicles.bikeCamera, world.vehicles.heliCamera}) {
        ASSERT_TRUE(rig);
        auto* camera = rig->GetComponentInChildren<engine::Camera>(true);
        ASSERT_NE(camera, nullptr);
        EXPECT_NE(camera->gameObject().GetComponent<CameraCulling>(), nullptr) << rig->name();
        auto* check = rig->GetComponent<checkWater>();
        ASSERT_NE(check, nullptr) << rig->name();
        // Both references must be set, while the water camera itself stays disabled until needed.
        EXPECT_TRUE(check->waterCamera && check->cameraController);
        EXPECT_FALSE(check->waterCamera->enabled()) << "on only in the water";
    }
    // The one on foot has started: the city's big pieces are drawn as far as the device allows.
    auto* onFoot = world.tpsCamera->GetComponent<engine::Camera>();
    EXPECT_GT(onFoot->layerCullDistances[kLargeSceneryLayer], 0.0f);
    auto* chase = world.vehicles.heliCamera->GetComponent<CameraMove>();
    ASSERT_NE(chase, nullptr);
    // Compares addresses: the chase must follow this helicopter's own transform, not another at
    // the same place.
    EXPECT_EQ(chase->target.Get(), &world.vehicles.helicopter->transform());
    // The mask holds one bit per layer, so layer 5, for example, would be tested with the value
    // 32.
    EXPECT_NE(chase->layerMask & (1u << kLargeSceneryLayer), 0u) << "buildings pull it in";
    // The tank's turret waits for a driver.
    auto* turret = world.vehicles.tank->GetComponentInChildren<kit::TankTurret>(true);
    ASSERT_NE(turret, nullptr);
    // The turret component is present but disabled, and its gun is already assigned, so enabling
    // it needs no further wiring.
    EXPECT_FALSE(turret->enabled());
    EXPECT_TRUE(turret->gun);
}

}  // namespace
}  // namespace citydrive::content
