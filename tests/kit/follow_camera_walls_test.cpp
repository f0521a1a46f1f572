/*
 * Checks that the on-foot, motorbike, helicopter and car cameras keep a clear view of their target
 * when a wall comes between them. One parameterised test builds the rig for its kind, lets it
 * settle and records its free distance from the look point. It then puts up walls that differ only
 * in their rigid body: moving or light ones must leave that distance alone, standing heavy ones
 * and plain scenery must shorten it. The distance after the last wall goes is sampled early and
 * late, so both the gradual return and its end point are covered.
 */
#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/character/ThirdPersonCamera.h"
#include "kit/helicopter/HeliCamera.h"
#include "kit/motorbike/BikeCamera.h"
#include "tests/support/EngineFixture.h"

#include <functional>
#include <string>

namespace kit {
namespace {

using engine::GameObject;
using engine::Vec3;
namespace math = engine::math;

// Each follow camera behind a target at the origin facing +Z, with a building that can stand
// between them (its near face 2.5 m behind the target).
class FollowCameraWalls : public engine::testing::EngineFixture,
                          public ::testing::WithParamInterface<const char*> {
  protected:
    struct Rig {
        GameObject* rig = nullptr;
        engine::Transform* target = nullptr;
        float lookHeight = 0.0f;
    };

    // Reduces the four camera types to one Rig, so the test body needs no knowledge of them. The
    // look height is copied from whichever field that camera type has for it, height or
    // lookHeight; a kind not named in a branch gets the on-foot camera.
    Rig Build(const std::string& kind) {
        GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        Rig r;
        if (kind == "car") {
            GameObject* car = CreateCar(*engine, {}, Vec3(0, 0.05f, 0));
            auto* camera = CreateCarCameraRig(*engine)->GetComponent<CarCamera>();
            camera->SetTarget(car);
            r = {&camera->gameObject(), &car->transform(), camera->lookHeight};
        } else {
            GameObject* body = Create("Body");
            body->transform().SetPosition(Vec3(0, kind == "helicopter" ? 3.0f : 0.0f, 0));
            // The followed object's own collider never pushes its camera in.
            body->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1, 1.5f, 2.5f));
            GameObject* rig = Create(kind + "Camera");
            // The child camera is created before the follow component is added, so it is already
            // there for the component to find.
            Create("Camera", &rig->transform())->AddComponent<engine::Camera>();
            if (kind == "motorbike") {
                auto* camera = rig->AddComponent<BikeCamera>();
                camera->target = &body->transform();
                r = {rig, &body->transform(), camera->height};
            } else if (kind == "helicopter") {
                auto* camera = rig->AddComponent<HeliCamera>();
                camera->Target = &body->transform();
                r = {rig, &body->transform(), camera->lookHeight};
            } else {
                auto* camera = rig->AddComponent<ThirdPersonCamera>();
                camera->target = &body->transform();
                r = {rig, &body->transform(), camera->height};
            }
        }
        return r;
    }

    Vec3 Look(const Rig& r) const { return r.target->position() + math::kUp * r.lookHeight; }
    float Reach(const Rig& r) const { return glm::length(r.rig->transform().position() - Look(r)); }
    // Whether anything solid lies on the line from the look point to the camera.
    bool SeesTarget(const Rig& r) {
        const Vec3 look = Look(r), at = r.rig->transform().position();
        // All hits are needed, not just the nearest, because the target's own collider can come
        // first on the line. Only objects named Building count, so a renamed wall would make this
        // check pass without testing anything.
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
                 *engine, look, at - look, glm::length(at - look),
                 engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore))
            if (hit.transform() && hit.transform()->gameObject().name() == "Building")
                return false;
        return true;
    }
    enum class Kind { Scenery, PassingBody, StandingBody, LightBody };
    GameObject* Building(Vec3 centre, Kind kind = Kind::Scenery) {
        GameObject* b = Create("Building");
        b->transform().SetPosition(centre);
        // With a thickness of 1, a wall centred at z = -3 spans -3.5 to -2.5. It is wide enough
        // that a passing body, moving 0.32 m sideways in two 0.02 s frames at 8 m/s, still blocks
        // the view.
        b->AddComponent<engine::BoxCollider>()->SetSize(Vec3(60, 80, 1));
        if (kind != Kind::Scenery) {
            auto* body = b->AddComponent<engine::Rigidbody>();
            body->SetUseGravity(false);
            body->SetMass(kind == Kind::LightBody ? 20.0f : 1500.0f);
            if (kind == Kind::PassingBody)
                body->SetVelocity(Vec3(8, 0, 0));
        }
        return b;
    }
};

TEST_P(FollowCameraWalls, ABuildingInTheWayPullsTheCameraInFrontOfItAndItEasesBackOut) {
    {
        const Rig r = Build(GetParam());
        RunFor(4.0, 0.02);
        const float free = Reach(r);
        // A rig closer than this could already stand in front of the wall, and the checks below
        // would pass without the camera having moved.
        ASSERT_LT(r.rig->transform().position().z, -3.0f) << "the test wants the rig behind 3 m";
        ASSERT_TRUE(SeesTarget(r));

        // Something heavy on the move (a passing car) or light (a pickup) does not pull the
        // camera in.
        for (Kind kind : {Kind::PassingBody, Kind::LightBody}) {
            GameObject* passing = Building(Vec3(0, 0, -3.0f), kind);
            StepFrames(2, 0.02);
            EXPECT_NEAR(Reach(r), free, 0.05f) << static_cast<int>(kind);
            engine->Destroy(passing);
            StepFrames(2, 0.02);
        }

        // Scenery does, and so does a vehicle standing still (the tank just left behind).
        float pulledIn = 0.0f;
        for (Kind kind : {Kind::StandingBody, Kind::Scenery}) {
            GameObject* building = Building(Vec3(0, 0, -3.0f), kind);
            StepFrames(2, 0.02);
            EXPECT_TRUE(SeesTarget(r))
                << "the camera is inside or behind " << static_cast<int>(kind);
            // The near face is at -3 + 0.5 = -2.5, so a larger z puts the camera on the target's
            // side of the wall.
            EXPECT_GT(r.rig->transform().position().z, -2.5f);
            pulledIn = Reach(r);
            EXPECT_LT(pulledIn, free - 0.5f);
            engine->Destroy(building);
            // After the standing body the rig gets 6 s to return to its free distance, so the
            // scenery case starts from there. After the scenery there is no wait, because the
            // checks below need the first frames of the return.
            if (kind == Kind::StandingBody)
                RunFor(6.0, 0.02);
        }
        StepFrames(2, 0.02);
        EXPECT_GT(Reach(r), pulledIn);
        // Two frames are 0.04 s. The pull-in was more than 0.5 m, so a camera that snapped
        // straight back would already be within 0.2 m of free and fail here.
        EXPECT_LT(Reach(r), free - 0.2f) << "out gently, not at once";
        RunFor(6.0, 0.02);
        EXPECT_NEAR(Reach(r), free, 0.05f);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryFollowCamera, FollowCameraWalls,
                         ::testing::Values("OnFoot", "motorbike", "helicopter", "car"),
                         [](const auto& info) { return std::string(info.param); });

}  // namespace
}  // namespace kit
