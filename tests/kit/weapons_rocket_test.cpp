/*
 * Flies rockets and fires launchers in a stepped physics world and checks who is hurt, when the
 * rocket vanishes and where a shot goes. The rocket tests build a prefab with chosen speed and
 * lifetime, launch it among static boxes and read the hit points before and after the blast. The
 * launcher tests reuse those helpers and put a launcher on a tank whose record of controls the
 * test writes by hand. A blast takes 40 of 100 points, so 60 means hit once and 100 means spared.
 * Rockets that may vanish during a test are held by engine::Ref, which can be tested after the
 * object is gone.
 */
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "kit/driving/DriveControls.h"
#include "kit/weapons/Damage.h"
#include "kit/weapons/Rocket.h"
#include "kit/weapons/WeaponLauncher.h"
#include "tests/support/EngineFixture.h"

#include <string>

namespace kit {
namespace {

using engine::Vec3;
constexpr double kStep = 0.02;

class WeaponsRocket : public engine::testing::EngineFixture {
  protected:
    void Steps(int count) { StepFrames(count, kStep); }

    // Speed and lifetime are captured by value because the build function runs later, at
    // Instantiate. Damage of 40 and a radius of 5 m are the same for all the tests, and their
    // expected numbers rest on these.
    engine::Prefab RocketPrefab(float speed = 60.0f, float lifeTime = 4.0f) {
        return engine::Prefab{"Rocket", [speed, lifeTime](engine::GameObject& root) {
                                  root.AddComponent<engine::Rigidbody>()->SetMass(5.0f);
                                  root.AddComponent<engine::SphereCollider>()->SetRadius(0.2f);
                                  auto* rocket = root.AddComponent<Rocket>();
                                  rocket->speed = speed;
                                  rocket->lifeTime = lifeTime;
                                  rocket->damage = 40.0f;
                                  rocket->explosionRadius = 5.0f;
                              }};
    }
    // Launches at once, so a test that needs an owner or other settings must set them before the
    // next step, or change the prefab.
    Rocket* LaunchAt(Vec3 position, const engine::Prefab& prefab) {
        engine::GameObject* go = engine->Instantiate(prefab, position);
        auto* rocket = go->GetComponent<Rocket>();
        rocket->Launch();
        return rocket;
    }
    // A static box, with a Damage component of its own when asked.
    engine::GameObject* Box(const std::string& name, Vec3 position, Vec3 size,
                            bool damageable = true) {
        engine::GameObject* go = Create(name);
        go->transform().SetPosition(position);
        go->AddComponent<engine::BoxCollider>()->SetSize(size);
        if (damageable)
            go->AddComponent<Damage>();
        return go;
    }
    // The box must have been made with its Damage component; the pointer is not checked.
    static float HitPoints(engine::GameObject* go) { return go->GetComponent<Damage>()->hitPoints; }
};

TEST_F(WeaponsRocket, FliesStraightThenExplodesOnABoxAndDamagesOnlyWhatIsInRange) {
    // The near face is at z = 19.9, which a rocket at 60 m/s reaches after about a third of a
    // second, between the two blocks of ten steps below.
    engine::GameObject* wall = Box("Wall", Vec3(0, 0, 20), Vec3(4, 4, 0.2f));
    // Two colliders of one target inside the blast: it is damaged once, not twice.
    engine::GameObject* near = Box("Near", Vec3(3, 0, 18), Vec3(1));
    engine::GameObject* nearPart = Create("NearPart", &near->transform());
    nearPart->transform().SetLocalPosition(Vec3(0, 1, 0));
    nearPart->AddComponent<engine::BoxCollider>();
    // Its near face is at z = 31.5, more than 11 m behind the blast and well outside the 5 m
    // radius.
    engine::GameObject* far = Box("Far", Vec3(0, 0, 32), Vec3(1));
    // A loose crate beside the blast is thrown away from it.
    engine::GameObject* crate = Box("Crate", Vec3(-3, 0, 19), Vec3(1), false);
    auto* crateBody = crate->AddComponent<engine::Rigidbody>();
    crateBody->SetUseGravity(false);

    engine::Ref<Rocket> rocket = LaunchAt(Vec3(0), RocketPrefab());
    Steps(10);  // 0.2 s at 60 m/s
    ASSERT_TRUE(rocket);
    // One step covers 1.2 m, so the tolerance of 1.3 m allows the flight to begin one step sooner
    // or later.
    EXPECT_NEAR(rocket->transform().position().z, 12.0f, 1.3f);
    EXPECT_NEAR(rocket->transform().position().y, 0.0f, 1e-3f);
    EXPECT_NEAR(rocket->transform().position().x, 0.0f, 1e-3f);
    EXPECT_FLOAT_EQ(HitPoints(wall), 100.0f);

    Steps(10);
    EXPECT_FALSE(rocket) << "the rocket is gone once it has exploded";
    EXPECT_FLOAT_EQ(HitPoints(wall), 60.0f);
    EXPECT_FLOAT_EQ(HitPoints(near), 60.0f);
    EXPECT_FLOAT_EQ(HitPoints(far), 100.0f);
    // The crate stands on the -x side of the blast, so being thrown away from it means a negative
    // x velocity.
    EXPECT_LT(crateBody->velocity().x, -0.5f);
}

TEST_F(WeaponsRocket, ExplodesWhenItsLifetimeRunsOutInTheOpenAndClearsItsEffectAway) {
    // Beside the path, never touched: only the blast at the end of the flight reaches it.
    engine::GameObject* target = Box("Target", Vec3(0, 2, 10), Vec3(0.5f));
    // 20 m/s for 0.5 s ends the flight about 10 m out, right below the target. The target's
    // underside is at y = 1.75, clear of the rocket's 0.2 m radius.
    engine::Prefab prefab = RocketPrefab(20.0f, 0.5f);
    // Copied first, because the new build function calls the old one; going through prefab.build
    // itself would call back into the new function without end.
    const auto build = prefab.build;
    prefab.build = [build](engine::GameObject& root) {
        build(root);
        auto* rocket = root.GetComponent<Rocket>();
        rocket->explosionPrefab = engine::Prefab{"Blast", [](engine::GameObject&) {}};
        rocket->explosionLifetime = 1.0f;
    };
    engine::Ref<Rocket> rocket = LaunchAt(Vec3(0), prefab);
    Steps(20);  // 0.4 s
    ASSERT_TRUE(rocket);
    EXPECT_FLOAT_EQ(HitPoints(target), 100.0f);
    EXPECT_EQ(engine->Find("Blast(Clone)"), nullptr);
    // Brings the flight to 26 steps, 0.52 s, just past the lifetime.
    Steps(6);
    EXPECT_FALSE(rocket);
    EXPECT_FLOAT_EQ(HitPoints(target), 60.0f);
    engine::GameObject* blast = engine->Find("Blast(Clone)");
    ASSERT_NE(blast, nullptr);
    EXPECT_NEAR(blast->transform().position().z, 10.0f, 0.5f);
    // Another 1.1 s, a little over the second the effect is given.
    Steps(55);
    EXPECT_EQ(engine->Find("Blast(Clone)"), nullptr);
}

TEST_F(WeaponsRocket, SomethingRunningIntoItSetsItOffUnlessItIsTheOwner) {
    for (bool byOwner : {false, true}) {
        SCOPED_TRACE(byOwner ? "the owner" : "a stranger");
        // The second case runs 20 m to the side, out of reach of what the first one left behind.
        const float x = byOwner ? 20.0f : 0.0f;
        engine::GameObject* ram = Box("Ram", Vec3(x, 0, 3), Vec3(1));
        auto* ramBody = ram->AddComponent<engine::Rigidbody>();
        ramBody->SetUseGravity(false);
        // At 6 m/s the ram closes the gap of 2.3 m in about 0.4 s. The 40 steps last 0.8 s, well
        // inside the rocket's 4 s, so a rocket that is gone was set off by the contact and not by
        // its lifetime.
        ramBody->SetVelocity(Vec3(0, 0, -6));
        engine::Ref<Rocket> rocket = LaunchAt(Vec3(x, 0, 0), RocketPrefab(0.0f));
        if (byOwner)
            rocket->owner = ram;
        Steps(40);
        EXPECT_EQ(static_cast<bool>(rocket), byOwner);
        EXPECT_FLOAT_EQ(HitPoints(ram), byOwner ? 100.0f : 60.0f);
    }
}

TEST_F(WeaponsRocket, TheBlastSparesTheVehicleThatFiredIt) {
    engine::GameObject* tank = Box("Tank", Vec3(0), Vec3(3, 2, 5));
    engine::GameObject* bystander = Box("Bystander", Vec3(4, 0, 0), Vec3(1));
    Rocket* rocket = LaunchAt(Vec3(0, 0, 4), RocketPrefab());
    rocket->owner = tank;
    // Called directly, without flight. The tank's front face is 0.5 m from the blast and the
    // bystander's nearest edge about 4.3 m, so both are inside the radius and being the owner is
    // what saves the tank.
    rocket->Explode(Vec3(0, 0, 3));
    EXPECT_FLOAT_EQ(HitPoints(tank), 100.0f);
    EXPECT_FLOAT_EQ(HitPoints(bystander), 60.0f);
    // No frame runs between the two calls, so the rocket object must outlast its own explosion
    // until a later step.
    rocket->Explode(Vec3(0, 0, 3));  // one explosion per rocket
    EXPECT_FLOAT_EQ(HitPoints(bystander), 60.0f);
}

// A vehicle as the launcher sees it: a record that some driver writes.
class RecordOnly : public engine::Behaviour, public DrivenVehicle {
  public:
    DriveControls controls;
    bool playerDriven() const override { return true; }
    DriveControls& driveControls() override { return controls; }
};

// The tank's hull reaches to z = 2.5 and the launcher sits at z = 3, so a rocket starts half a
// metre clear of the hull. The cool-down of 0.5 s is 25 steps.
class WeaponsLauncher : public WeaponsRocket {
  protected:
    void SetUp() override {
        tank = Box("Tank", Vec3(0, 1, 0), Vec3(3, 2, 5));
        record = tank->AddComponent<RecordOnly>();
        engine::GameObject* turret = Create("Launcher", &tank->transform());
        turret->transform().SetLocalPosition(Vec3(0, 0.5f, 3.0f));
        launcher = turret->AddComponent<WeaponLauncher>();
        launcher->rocketPrefab = RocketPrefab();
        launcher->coolDown = 0.5f;
    }
    engine::GameObject* tank = nullptr;
    RecordOnly* record = nullptr;
    WeaponLauncher* launcher = nullptr;
};

TEST_F(WeaponsLauncher, AimsAtWhatTheCameraSeesPastItsOwnHull) {
    // The camera sits behind the tank, so its view runs through the tank's own hull first.
    engine::GameObject* camera = Create("Camera");
    camera->transform().SetPosition(Vec3(0, 1.5f, -8));
    auto* cam = camera->AddComponent<engine::Camera>();
    // The line of sight enters the hull at about x = 1.1, inside its half width of 1.5, so a plain
    // ray from the camera would stop on the tank long before the target.
    const Vec3 target(10, 1.5f, 40);
    Box("Target", target, Vec3(2, 2, 2));
    camera->transform().LookAt(target);
    launcher->aimCamera = cam;

    Rocket* rocket = launcher->Fire();
    ASSERT_NE(rocket, nullptr);
    EXPECT_EQ(rocket->owner.Get(), tank);
    const Vec3 muzzle = launcher->transform().position();
    const Vec3 wanted = engine::math::Normalized(launcher->AimPoint() - muzzle);
    // The target's near face is at z = 39, while the hull ends at 2.5.
    EXPECT_GT(launcher->AimPoint().z, 38.0f) << "the aim point is on the target, not the hull";
    // A dot product of unit vectors above 0.999 keeps the two directions within about 2.6 degrees.
    EXPECT_GT(glm::dot(rocket->transform().forward(), wanted), 0.999f);
    StepFrame(kStep);
    EXPECT_GT(
        glm::dot(engine::math::Normalized(rocket->GetComponent<engine::Rigidbody>()->velocity()),
                 wanted),
        0.999f);
}

TEST_F(WeaponsLauncher, AChaseCameraLookingDownAtTheRoadStillSendsTheShotDownTheStreet) {
    // The camera hangs behind and above the tank, looking down at it: its view meets the road
    // a few metres past the hull.
    Box("Road", Vec3(0, -0.5f, 0), Vec3(400, 1, 400));
    engine::GameObject* camera = Create("Camera");
    camera->transform().SetPosition(Vec3(0, 3.6f, -9));
    auto* cam = camera->AddComponent<engine::Camera>();
    // The view drops 2.6 m over 9 m and meets the road at about z = 3.5, only half a metre in
    // front of the muzzle and 1.5 m below it. Aiming there would send the rocket into the ground.
    camera->transform().LookAt(Vec3(0, 1.0f, 0));
    launcher->aimCamera = cam;

    const Vec3 muzzle = launcher->transform().position();
    const Vec3 aim = launcher->AimPoint();
    EXPECT_GT(glm::length(aim - muzzle), launcher->minAimDistance);
    EXPECT_NEAR(aim.y, muzzle.y, 0.01f) << "the shot does not go level";
    Rocket* rocket = launcher->Fire();
    ASSERT_NE(rocket, nullptr);
    engine::Ref<engine::GameObject> shot(&rocket->gameObject());
    // 20 steps are 0.4 s, about 24 m of flight from z = 3, so the check at 15 m leaves room to
    // spare.
    for (int i = 0; i < 20; ++i)
        StepFrame(kStep);
    ASSERT_TRUE(shot) << "it blew up on the road at the muzzle";
    EXPECT_GT(shot->transform().position().z, 15.0f);
}

TEST_F(WeaponsLauncher, HoldingFireShootsAtTheCoolDownRateAndFireRespectsIt) {
    EXPECT_NE(launcher->Fire(), nullptr);
    EXPECT_EQ(launcher->Fire(), nullptr) << "cooling down";
    Steps(26);  // 0.52 s
    EXPECT_NE(launcher->Fire(), nullptr);
    // Counts living rockets, not shots. It works as a shot counter because nothing stands in their
    // way and the whole test takes 189 steps, 3.78 s, so even the first rocket stays within its 4
    // s lifetime.
    const size_t fired = engine->FindObjectsOfType<Rocket>().size();
    EXPECT_EQ(fired, 2u);

    Steps(26);
    SetKey("LeftControl", true);  // the "Fire1" button, which reaches no vehicle by itself
    Steps(26);
    EXPECT_EQ(engine->FindObjectsOfType<Rocket>().size(), fired);
    // The cool-down ran out long before, so the first shot comes at once and the second half a
    // second later.
    record->controls.fire = true;  // the tank's record says fire
    Steps(51);                     // about a second more: two more shots, not one per frame
    EXPECT_EQ(engine->FindObjectsOfType<Rocket>().size(), fired + 2);

    // Disabled (the player left the tank), it no longer fires.
    launcher->SetEnabled(false);
    Steps(60);
    EXPECT_EQ(engine->FindObjectsOfType<Rocket>().size(), fired + 2);
}

}  // namespace
}  // namespace kit
