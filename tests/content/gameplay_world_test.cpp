/*
 * Builds the playable world directly, without loading a scene, and checks its contents and its
 * physics by simulating frames. Each test gets a freshly built world from the fixture, finds
 * objects by name or path, then drives them with forces, keys, an axis or direct calls, and reads
 * back positions, velocities, triggers and particle counts. Some tests only inspect what was
 * built: coin spacing, materials, street furniture. Others must step frames before reading, since
 * motion, trigger entries, smoke and blasts come about only as the simulation runs.
 */
#include "content/GameplayWorld.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/Mesh.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceMode.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PrefsManager.h"
#include "game/vehicles/ChangeTag.h"
#include "game/vehicles/VehicleProperties.h"
#include "kit/car/CarController.h"
#include "kit/car/CarSkidMarks.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/helicopter/HeliController.h"
#include "kit/minimap/MinimapItem.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/weapons/Rocket.h"
#include "kit/weapons/WeaponLauncher.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Vec3;

// The world is built anew in SetUp for each test, so a test may move the car, fire the tank or
// enable components without affecting the next one.
class GameplayWorld : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::testing::EngineFixture::SetUp();
        // An installation that has seen the intro: these cases play the world at once.
        citydrive::PrefsManager::Setcutseen(1);
        engine::log::SetEnabled(false);
        world = BuildGameplayWorld(*engine);
    }

    // References handed back by the builder. Tests compare them with lookups by name, which shows
    // that both ways lead to the same object.
    GameplayWorldObjects world;

    // The expectation is not fatal: a missing path records a failure that names it, and null still
    // goes back to the caller. Use ASSERT_NE on the result where the test can't go on without it.
    GameObject* Get(const std::string& path) {
        GameObject* found = engine->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found;
    }
};

// Remembers every trigger the player's body walks into.
class TriggerProbe : public engine::Behaviour {
  public:
    // Entries are kept in order of arrival as "name:tag", so the front one is the first trigger
    // touched, for example "CarEnterTrigger:TPSTrigger".
    std::vector<std::string> entered;
    void OnTriggerEnter(engine::Collider& other) override {
        entered.push_back(other.gameObject().name() + ":" + other.gameObject().tag());
    }
};

// What one parked vehicle must carry: the names of its trigger and exit children, both looked up
// from the vehicle's own transform, and the tag expected on the trigger.
struct VehicleCase {
    const char* name;
    const char* trigger;
    const char* tag;
    const char* exit;
};

// The order matters only in that the parking test stores start positions by the same index; a new
// row is picked up by both of its loops.
const VehicleCase kVehicles[] = {
    {"Car", "CarEnterTrigger", "TPSTrigger", "TpsPosition"},
    {"Tank", "CarEnterTrigger", "TPSTrigger", "TpsPosition"},
    {"Motorbike", "EnterTrigger", "BikeTrigger", "DriverTransform"},
    {"Bicycle", "EnterTrigger", "BiCycleTrigger", "DriverTransform"},
    {"Helicopter", "HeliEnterTrigger", "HeliTrigger", "TPSPositionForHeli"},
};

TEST_F(GameplayWorld, VehiclesWaitParkedWhereTheyWerePlacedWithTheirTriggersAndExits) {
    // Taken before the bump and before any frame runs, so drift, sinking and the effect of the
    // push are all measured from the placement itself.
    std::vector<Vec3> placed;
    for (const VehicleCase& v : kVehicles)
        placed.push_back(Get(v.name)->transform().position());

    // A bump at the handlebars: a parked two-wheeler is held upright, not balanced on its
    // wheels by luck.
    for (const char* bike : {"Motorbike", "Bicycle"}) {
        auto* body = Get(bike)->GetComponent<engine::Rigidbody>();
        ASSERT_NE(body, nullptr);
        // Scaling the impulse by mass gives both bikes the same push whatever they weigh: mass
        // times 0.5 changes the speed by 0.5 m/s. Applying it 1 m above the body's position makes
        // it tip the bike as well as shove it.
        body->AddForceAtPosition(Vec3(body->mass() * 0.5f, 0, 0),
                                 body->position() + Vec3(0, 1.0f, 0), engine::ForceMode::Impulse);
    }
    // Two seconds leave time for a fall or a slide to show and for the bump to die away, as the
    // speed limit below requires rest.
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
        // The y of the up vector is the cosine of the tilt, so 0.995 allows a lean of about 5.7
        // degrees.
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
    // All three cameras must exist but stay inactive, since nobody is in a vehicle yet.
    for (const auto* camera : {&built.carCamera, &built.bikeCamera, &built.heliCamera}) {
        ASSERT_TRUE(*camera);
        EXPECT_FALSE((*camera)->activeInHierarchy()) << (*camera)->name();
    }
    EXPECT_EQ(built.car.Get(), Get("Car"));
    EXPECT_EQ(built.helicopter.Get(), Get("Helicopter"));
    // Parked also means deaf to input: the controllers and the tank's launcher start disabled, and
    // a test that drives or fires has to switch them on first.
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
    // World-space boxes of everything that hangs on a rigidbody, traffic cars left out. Triggers
    // are not filtered out, so a coin may not start inside a vehicle's entry trigger either.
    std::vector<engine::Bounds> bodies;
    for (engine::BoxCollider* box : engine->FindObjectsOfType<engine::BoxCollider>(true))
        if (box->GetComponentInParent<engine::Rigidbody>() &&
            !box->GetComponentInParent<kit::TrafficCar>())
            bodies.push_back(engine::Bounds(box->center(), box->size())
                                 .Transformed(box->transform().localToWorldMatrix()));
    const std::vector<GameObject*> coins = engine->FindGameObjectsWithTag("Coin");
    // Without a minimum count the loop below would pass on a world with no coins at all.
    ASSERT_GT(coins.size(), 20u);
    for (const GameObject* coin : coins) {
        // The second argument is a full size, so the box reaches 0.9 m from the coin on each axis.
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
    // The probe sits on the player, so it hears the triggers that the player enters, not those
    // other bodies enter.
    auto* probe = player->AddComponent<TriggerProbe>();
    engine::Transform* trigger = Get("Car")->transform().Find("CarEnterTrigger");
    ASSERT_NE(trigger, nullptr);

    // Walk straight at the car: "forward" is the heading of this stand-in camera.
    GameObject* aim = Create("Aim");
    Vec3 toCar = trigger->position() - player->transform().position();
    // Flattened so that the heading stays level even if the trigger's centre is higher or lower
    // than the player.
    toCar.y = 0.0f;
    aim->transform().SetPositionAndRotation(player->transform().position(),
                                            engine::math::LookRotation(toCar));
    player->GetComponent<kit::ThirdPersonController>()->cameraTransform = &aim->transform();
    SetAxis("Vertical", 1.0f);
    // Up to 360 frames, six seconds at 60 per second, but the walk ends at the first trigger. A
    // wrong trigger on the way therefore fails the check on the front entry.
    for (int frame = 0; frame < 6 * 60 && probe->entered.empty(); ++frame)
        StepFrame();

    ASSERT_FALSE(probe->entered.empty()) << "never reached the car";
    EXPECT_EQ(probe->entered.front(), "CarEnterTrigger:TPSTrigger");
}

}  // namespace
}  // namespace citydrive::content

namespace citydrive::content {
namespace {

// A player must see what the tank's Fire does: the rocket glows and trails smoke in flight,
// and where it lands a fireball and smoke stay up for a moment.
TEST_F(GameplayWorld, TheTanksRocketAndItsBlastAreThereToSee) {
    auto* launcher = Get("Tank")->GetComponentInChildren<kit::WeaponLauncher>(true);
    ASSERT_NE(launcher, nullptr);
    // The launcher is built disabled, so it is enabled here in place of a player getting in.
    launcher->SetEnabled(true);
    kit::Rocket* rocket = launcher->Fire();
    ASSERT_NE(rocket, nullptr);
    // The rocket destroys itself during the test. This reference turns empty when that happens,
    // whereas the raw pointer would dangle, so everything after this line goes through it.
    engine::Ref<GameObject> shot(&rocket->gameObject());
    // A few frames give the smoke time to emit while the rocket is still in flight.
    StepFrames(6);
    ASSERT_TRUE(shot) << "the rocket is gone at once";
    bool glows = false;
    for (const auto* r : shot->GetComponentsInChildren<engine::MeshRenderer>())
        glows = glows || (r->sharedMaterial() && r->sharedMaterial()->emissionColor.r > 0.5f);
    EXPECT_TRUE(glows) << "the rocket does not stand out in flight";
    int trail = 0;
    for (const auto* p : shot->GetComponentsInChildren<engine::ParticleSystem>())
        trail += p->particleCount();
    EXPECT_GT(trail, 5) << "no smoke behind the rocket";

    for (int frame = 0; frame < 300 && shot; ++frame)  // it hits something or burns out
        StepFrame();
    ASSERT_FALSE(shot);
    // The blast needs a few frames of its own before its particles can be counted.
    StepFrames(3);
    std::vector<GameObject*> blasts;
    // Only live systems parented to the spawned explosion count, so other particles in the world
    // can't satisfy the check.
    for (engine::ParticleSystem* p : engine->FindObjectsOfType<engine::ParticleSystem>())
        if (p->transform().parent() &&
            p->transform().parent()->gameObject().name() == "Explosion(Clone)" &&
            p->particleCount() > 0)
            blasts.push_back(&p->gameObject());
    EXPECT_FALSE(blasts.empty()) << "the hit leaves nothing to see";
}

}  // namespace
}  // namespace citydrive::content

namespace citydrive::content {
namespace {

// Out of the city the car keeps its power on the grass, then meets the rim wall, which stands
// out from the grass and holds it in the world; met at a slant, the wall lets it slide along
// instead of stopping it dead.
TEST_F(GameplayWorld, ACarDrivesOnTheGrassAndTheVisibleRimHoldsItIn) {
    GameObject* rim = Get("Rim West");
    ASSERT_NE(rim, nullptr);
    const float rimX = rim->transform().position().x;
    // The position is the wall's centre, so half its height is added: a centre at 1.5 with a
    // height of 3 gives a top at 3.0.
    const float rimTop = rim->transform().position().y + rim->transform().localScale().y * 0.5f;
    EXPECT_GT(rimTop, 2.5f) << "too low to see over a car";
    const auto* wallLook = rim->GetComponent<engine::MeshRenderer>()->sharedMaterial().get();
    const auto* grassLook =
        Get("Ground West")->GetComponent<engine::MeshRenderer>()->sharedMaterial().get();
    const engine::Color a = wallLook->color, b = grassLook->color;
    // The differences of the three channels are summed, so a wall of (0.8, 0.8, 0.8) on grass of
    // (0.3, 0.5, 0.2) scores 0.5 + 0.3 + 0.6 = 1.4. Alpha does not count.
    EXPECT_GT(std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b), 0.5f)
        << "the wall does not stand out from the grass";

    engine::Ref<GameObject> car(Get("Car"));
    ASSERT_TRUE(car);
    // The car is parked with its controller off, so the W key would do nothing without this call.
    car->GetComponent<citydrive::VehicleProperties>()->VehicleReadyForDrive();
    auto* body = car->GetComponent<engine::Rigidbody>();
    struct Run {
        const char* name;
        float yaw;    // degrees; -90 heads straight at the west wall
        float speed;  // m/s at the start
    };
    for (const Run run :
         {Run{"from a standstill on the grass", -90.0f, 0.0f}, Run{"at a slant", -30.0f, 20.0f}}) {
        SCOPED_TRACE(run.name);
        const engine::Quat heading = engine::math::Euler(0, run.yaw, 0);
        // Both runs use the same car, so position, heading and both velocities are set afresh;
        // otherwise the second would inherit the motion left by the first. The start lies 25 m
        // inside the west wall.
        car->transform().SetPositionAndRotation(Vec3(rimX + 25.0f, 0.3f, 0.0f), heading);
        // At a yaw of -30 degrees and 20 m/s this is about 10 m/s towards the wall and 17 m/s
        // along it.
        body->SetVelocity(heading * engine::math::kForward * run.speed);
        body->SetAngularVelocity(Vec3(0.0f));
        SetKey("W", true);
        float fastest = 0.0f, minX = 1e9f;
        for (int frame = 0; frame < 60 * 4; ++frame) {
            StepFrame();
            ASSERT_TRUE(car);
            const Vec3 at = car->transform().position();
            // The lowest x of the whole run is kept, not the last one, so a car that passes the
            // wall and comes back is still caught.
            minX = std::min(minX, at.x);
            fastest = std::max(fastest, glm::length(body->velocity()));
            ASSERT_GT(at.y, -1.0f) << "fell out of the world";
        }
        SetKey("W", false);
        EXPECT_GT(minX, rimX) << "drove through the wall";
        if (run.speed == 0.0f) {
            EXPECT_GT(fastest, 10.0f) << "the grass held the car back";
        } else {
            EXPECT_GT(glm::length(body->velocity()), 5.0f) << "stuck on the wall";
            EXPECT_GT(car->transform().position().z, 15.0f) << "did not slide along it";
        }
    }
}

TEST_F(GameplayWorld, NoStreetFurnitureStandsBetweenTheStartAndItsCamera) {
    // The first view on foot: the camera stands behind the character, which looks along the
    // pavement. Nothing of the furniture (trunks, lamps, benches, bins) may stand in between,
    // nor right in front of the character.
    GameObject* player = world.player.Get();
    ASSERT_NE(player, nullptr);
    const Vec3 at = player->transform().position();
    const Vec3 forward = player->transform().forward();
    // The segment to keep clear runs on the ground plane from 4.5 m behind the player to 1 m in
    // front.
    const glm::vec2 from(at.x - forward.x * 4.5f, at.z - forward.z * 4.5f);
    const glm::vec2 to(at.x + forward.x, at.z + forward.z);
    GameObject* root = Get("StreetFurniture");
    ASSERT_NE(root, nullptr);
    int blocks = 0;
    for (engine::Transform* block : root->transform().children()) {
        const auto* filter = block->gameObject().GetComponent<engine::MeshFilter>();
        ASSERT_TRUE(filter && filter->sharedMesh);
        ++blocks;
        for (const Vec3& v : filter->sharedMesh->vertices) {
            // Only the block's position is added, so the check relies on blocks that are neither
            // rotated nor scaled.
            const Vec3 p = block->position() + v;
            if (p.y > at.y + 3.5f)
                continue;  // crowns and lamp heads are above the view
            const glm::vec2 q(p.x, p.z), ab = to - from;
            // Distance from a point to a segment, with t clamped to its ends. For a segment from
            // (0, 0) to (0, 5.5) and q at (2, 3), t is 16.5 / 30.25, about 0.55, the nearest point
            // is (0, 3) and the distance 2 passes.
            const float t = std::clamp(glm::dot(q - from, ab) / glm::dot(ab, ab), 0.0f, 1.0f);
            ASSERT_GT(glm::length(q - (from + ab * t)), 1.0f)
                << block->gameObject().name() << " at " << p.x << ", " << p.y << ", " << p.z;
        }
    }
    // Guards against an empty or nearly empty root, for which the loop above would have nothing to
    // reject.
    EXPECT_GT(blocks, 10);
}

}  // namespace
}  // namespace citydrive::content
