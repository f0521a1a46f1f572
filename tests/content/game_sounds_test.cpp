/*
 * Builds the whole gameplay world and checks, by clip name, which sound each vehicle's audio
 * source ended up with. The sounds are registered during static initialization, so the default
 * library holds them before the test runs. Two ClipOf overloads turn a source into a string: one
 * looks it up by a child path under an object, the other takes a reference that a component
 * already holds. Either returns a plain word when something is absent, so a failed comparison
 * prints the reason instead of crashing.
 */
#include "content/GameplayWorld.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/log/Log.h"
#include "game/core/GameSounds.h"
#include "game/vehicles/BikeControl.h"
#include "kit/car/CarController.h"
#include "kit/helicopter/HeliController.h"
#include "kit/traffic/TrafficCar.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace citydrive::content {
namespace {

// The program registers the game's sounds at start-up; this suite does too, before any test.
const bool kSoundsRegistered = [] {
    RegisterSounds(engine::ClipLibrary::Default());
    return true;
}();

class GameSounds : public engine::testing::EngineFixture {};

// Each stage that can fail has its own text: a null holder, a child that is not at the path, and a
// source that is missing or has no clip.
std::string ClipOf(const engine::GameObject* holder, const std::string& path) {
    if (!holder)
        return "no holder";
    engine::Transform* found = holder->transform().Find(path);
    if (!found)
        return "no " + path;
    auto* source = found->gameObject().GetComponent<engine::AudioSource>();
    return source && source->clip() ? source->clip()->name() : "silent";
}

std::string ClipOf(const engine::Ref<engine::AudioSource>& source) {
    return source && source->clip() ? source->clip()->name() : "silent";
}

// The kits name no sound: the game's cars, traffic, two-wheelers and helicopter get theirs
// from the game's own recipes.
TEST_F(GameSounds, TheWorldsVehiclesCarryTheGamesSounds) {
    engine::log::SetEnabled(false);
    const GameplayWorldObjects world = BuildGameplayWorld(*engine);
    StepFrame();
    EXPECT_EQ(ClipOf(world.vehicles.car.Get(), "All Audio Sources/EngineSound"), "EngineIdle");
    EXPECT_EQ(ClipOf(world.vehicles.car.Get(), "All Audio Sources/NitroSound"), "Nitro");
    const auto traffic = engine->FindObjectsOfType<kit::TrafficCar>();
    // Stops the test on an empty list, because front() on an empty vector is undefined.
    ASSERT_FALSE(traffic.empty());
    EXPECT_EQ(ClipOf(&traffic.front()->gameObject(), "All Audio Sources/EngineSound"),
              "EngineIdle");

    const auto& bike = world.vehicles.motorbike->GetComponent<BikeControl>()->bikeSounds;
    EXPECT_EQ(ClipOf(bike.IdleEngine), "EngineIdle");
    EXPECT_EQ(ClipOf(bike.LowEngine), "EngineLow");
    EXPECT_EQ(ClipOf(bike.HighEngine), "EngineHigh");
    EXPECT_EQ(ClipOf(bike.nitro), "Nitro");
    EXPECT_EQ(ClipOf(bike.switchGear), "GearChange");
    EXPECT_EQ(ClipOf(world.vehicles.helicopter->GetComponent<kit::HeliController>()->engineSound),
              "EngineLow");
}

}  // namespace
}  // namespace citydrive::content
