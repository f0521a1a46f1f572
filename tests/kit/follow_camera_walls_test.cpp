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
        for (const engine::RaycastHit& hit : engine::Physics::RaycastAll(
                 *engine, look, at - look, glm::length(at - look),
                 engine::Physics::DefaultRaycastLayers, engine::QueryTriggerInteraction::Ignore))
            if (hit.transform() && hit.transform()->gameObject().name() == "Building")
                return false;
        return true;
    }
    GameObject* Building(Vec3 centre, bool moving = false) {
        GameObject* b = Create("Building");
        b->transform().SetPosition(centre);
        b->AddComponent<engine::BoxCollider>()->SetSize(Vec3(60, 80, 1));
        if (moving)
            b->AddComponent<engine::Rigidbody>()->SetUseGravity(false);
        return b;
    }
};

TEST_P(FollowCameraWalls, ABuildingInTheWayPullsTheCameraInFrontOfItAndItEasesBackOut) {
    {
        const Rig r = Build(GetParam());
        RunFor(4.0, 0.02);
        const float free = Reach(r);
        ASSERT_LT(r.rig->transform().position().z, -3.0f) << "the test wants the rig behind 3 m";
        ASSERT_TRUE(SeesTarget(r));

        // Something moving on its own (a passing car) does not pull the camera in.
        GameObject* passing = Building(Vec3(0, 0, -3.0f), /*moving=*/true);
        StepFrames(2, 0.02);
        EXPECT_NEAR(Reach(r), free, 0.05f);
        engine->Destroy(passing);
        StepFrames(2, 0.02);

        GameObject* building = Building(Vec3(0, 0, -3.0f));
        StepFrames(2, 0.02);
        EXPECT_TRUE(SeesTarget(r)) << "the camera is inside or behind the building";
        EXPECT_GT(r.rig->transform().position().z, -2.5f);
        const float pulledIn = Reach(r);
        EXPECT_LT(pulledIn, free - 0.5f);

        engine->Destroy(building);
        StepFrames(2, 0.02);
        EXPECT_GT(Reach(r), pulledIn);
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
