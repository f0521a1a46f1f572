/*
 * Runs two figures through engine frames and checks the result. The on-foot fixture feeds input to
 * a controller and reads which animator state follows; the seated one moves a crank or a carrier
 * body and measures where the limbs and the rider end up. Both fixtures first replace the
 * inherited engine with one on the fixture's clock, then build their scene and step it, so a test
 * starts from a settled pose. From there a test changes an input, steps frames and only then reads
 * state, because the figures react during a frame.
 */
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "kit/character/HumanoidFigure.h"
#include "kit/character/RiderFigure.h"
#include "kit/character/ThirdPersonController.h"
#include "tests/support/EngineFixture.h"

#include <string>

namespace kit {
namespace {

using engine::GameObject;
using engine::Transform;
using engine::Vec3;
namespace math = engine::math;

// Time per frame: Steps(30) covers 0.6 s of game time and Steps(100) covers 2 s.
constexpr double kStep = 0.02;

// The on-foot player as the game builds it: the controller on the object, the figure and its
// animator on a child.
class PlayerFigureTest : public engine::testing::EngineFixture {
  protected:
    PlayerFigureTest() {
        engine::Engine::Options options;
        options.clock = clock;
        engine = std::make_unique<engine::Engine>(std::move(options));
        GameObject* ground = Create("Ground");
        // The box is 1 high, so centring it at -0.5 puts its top at y = 0.
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        GameObject* player = Create("Player");
        controller = player->AddComponent<ThirdPersonController>();
        GameObject* model = Create("Model", &player->transform());
        animator = model->AddComponent<engine::Animator>();
        animator->SetController(PlayerHumanoidController());
        HumanoidFigure::Build(*model);
        controller->animator = animator;
        // Lets the player come to rest on the ground; the tests rely on this, as one expects idle
        // and another presses jump without stepping first.
        Steps(10);
    }
    void Steps(int count) { StepFrames(count, kStep); }
    std::string State() const { return animator->currentStateName(); }

    ThirdPersonController* controller = nullptr;
    engine::Animator* animator = nullptr;
};

TEST_F(PlayerFigureTest, TheFigureWalksRunsAndStandsByTheGroundSpeed) {
    EXPECT_EQ(State(), humanoid::kIdle);
    SetAxis("Vertical", 1.0f);
    Steps(30);
    EXPECT_GT(controller->speed(), humanoid::kWalkFrom);
    EXPECT_LT(controller->speed(), humanoid::kRunFrom);
    EXPECT_EQ(State(), humanoid::kWalk);
    // The axis is still held, so the key alone has to lift the speed over the running threshold.
    SetKey("LeftShift", true);
    Steps(30);
    EXPECT_GT(controller->speed(), humanoid::kRunFrom);
    EXPECT_EQ(State(), humanoid::kRun);
    SetKey("LeftShift", false);
    SetAxis("Vertical", 0.0f);
    Steps(30);
    EXPECT_EQ(State(), humanoid::kIdle);
}

TEST_F(PlayerFigureTest, AJumpPlaysThenFallsAndLandsBackOnItsFeet) {
    PressKey("Space");
    Steps(2);
    EXPECT_FALSE(controller->grounded());
    EXPECT_EQ(State(), humanoid::kJump);
    // Dropped from a height it falls whatever it was doing, and stands once down.
    controller->body()->SetPosition(Vec3(0, 4, 0));
    // With gravity near 9.81, 0.6 s from rest drops about 1.8 m, so a body put at 4 is still in
    // the air here. The 80 frames that follow bring the total to 2.2 s, well past the 0.9 s or so
    // a 4 m fall takes.
    Steps(30);
    EXPECT_FALSE(controller->grounded());
    EXPECT_EQ(State(), humanoid::kFall);
    Steps(80);
    EXPECT_TRUE(controller->grounded());
    EXPECT_EQ(State(), humanoid::kIdle);
}

TEST_F(PlayerFigureTest, TheThrowIsHeldWhileTheBallIsThrownAndDeathWinsOverAll) {
    animator->SetBool("Throw", true);
    Steps(2);
    EXPECT_EQ(State(), humanoid::kThrow);
    Steps(100);  // held through its follow-through
    EXPECT_EQ(State(), humanoid::kThrow);
    animator->SetBool("Throw", false);
    Steps(2);
    EXPECT_EQ(State(), humanoid::kIdle);
    controller->Kill();
    Steps(2);
    EXPECT_EQ(State(), humanoid::kDeath);
    // A jump input after the kill must not pull the figure out of its death state.
    PressKey("Space");
    Steps(5);
    EXPECT_EQ(State(), humanoid::kDeath);
}

// A seated figure: the seat at 0.8 m, the grips ahead and above it, the pedals on a crank
// below, its own camera so the figure counts as seen.
class RiderFigureTest : public engine::testing::EngineFixture {
  protected:
    RiderFigureTest() {
        engine::Engine::Options options;
        options.clock = clock;
        engine = std::make_unique<engine::Engine>(std::move(options));
        bike = Create("Bike");
        GameObject* seat = Create("Seat", &bike->transform());
        seat->transform().SetLocalPosition(Vec3(0, 0.8f, -0.15f));
        GameObject* seated = Create("RiderFigure", &seat->transform());
        figure = HumanoidFigure::Build(*seated, {}, false);
        // The figure has to be built first, because its hips height sets how far the root is
        // lowered. The hips end 0.08 above the seat: a height of 0.9 would put the root at -0.82.
        seated->transform().SetLocalPosition(Vec3(0, 0.08f - figure->hipsHeight(), 0));
        rider = seated->AddComponent<RiderFigure>();
        crank = &Create("Crank", &bike->transform())->transform();
        crank->SetLocalPosition(Vec3(0, 0.34f, 0.05f));
        for (size_t s = 0; s < 2; ++s) {
            // Index 0 takes the negative x side and pairs with the L joints; grips, feet and the
            // joint arithmetic in the tests share this order.
            const float x = s == 0 ? -1.0f : 1.0f;
            Transform& grip = Create("Grip", &bike->transform())->transform();
            grip.SetLocalPosition(Vec3(0.24f * x, 1.05f, 0.45f));
            rider->grips[s] = &grip;
            Transform& pedal = Create("Pedal", crank)->transform();
            // The two pedals sit at opposite ends of the crank: at angle 0, pedal 0 is at height
            // 0.17 and pedal 1 at 0.51.
            pedal.SetLocalPosition(Vec3(0.1f * x, 0.17f * x, 0));
            rider->feet[s] = &pedal;
        }
        body = Create("Carrier", &bike->transform())->AddComponent<engine::Rigidbody>();
        // A kinematic carrier means a seated rider; clearing the flag is what throws it. With
        // gravity off, a thrown body stays where the test puts it.
        body->SetKinematic(true);
        body->SetUseGravity(false);
        rider->carrier = body;
        StepFrame();
    }
    // Where a limb's far end (hand or ball of the foot) stands.
    Vec3 End(HumanoidFigure::Joint lower, float length) const {
        // The joint's origin is the elbow or knee and the limb runs down its local -Y, so this
        // point follows the joint's rotation.
        return figure->joint(lower)->TransformPoint(Vec3(0, -length, 0));
    }

    GameObject* bike = nullptr;
    HumanoidFigure* figure = nullptr;
    RiderFigure* rider = nullptr;
    Transform* crank = nullptr;
    engine::Rigidbody* body = nullptr;
};

TEST_F(RiderFigureTest, HandsStayOnTheGripsAndFeetOnThePedalsAsTheCrankTurns) {
    // Angles are absolute, so going from 270 to 45 is a jump the pose must follow in one frame.
    for (float angle : {0.0f, 90.0f, 180.0f, 270.0f, 45.0f}) {
        SCOPED_TRACE(angle);
        crank->SetLocalRotation(math::AngleAxis(angle, math::kRight));
        StepFrame();
        for (size_t s = 0; s < 2; ++s) {
            const auto side = HumanoidFigure::Joint(s);
            EXPECT_LT(
                glm::distance(End(HumanoidFigure::Joint(HumanoidFigure::kLowerArmL + side), 0.28f),
                              rider->grips[s]->position()),
                0.08f);
            // In the leg's own plane: the ball of the foot on the pedal's height and reach.
            const Vec3 foot = End(HumanoidFigure::Joint(HumanoidFigure::kLowerLegL + side), 0.44f);
            const Vec3 pedal = rider->feet[s]->position();
            EXPECT_NEAR(foot.y, pedal.y, 0.03f);
            EXPECT_NEAR(foot.z, pedal.z, 0.03f);
        }
    }
    // The pedals turning half a turn moves the knees: the legs pedal.
    crank->SetLocalRotation(math::AngleAxis(0.0f, math::kRight));
    StepFrame();
    // Pedal 0 is at its lowest at angle 0 and 0.34 higher after half a turn, so knee 0 has to bend
    // differently. The absolute difference leaves the sign of the bend open.
    const float kneeBefore = figure->pose().kneeBend[0];
    crank->SetLocalRotation(math::AngleAxis(180.0f, math::kRight));
    StepFrame();
    EXPECT_GT(std::abs(figure->pose().kneeBend[0] - kneeBefore), 20.0f);
}

TEST_F(RiderFigureTest, AThrownRiderIsCarriedByItsBodyAndSeatedAgainAfter) {
    const Vec3 seated = rider->transform().localPosition();
    body->SetKinematic(false);
    StepFrame();
    EXPECT_TRUE(rider->thrown());
    const Vec3 offset = rider->transform().position() - body->transform().position();
    body->SetPosition(Vec3(3, 0.2f, 5));
    StepFrame();
    EXPECT_NEAR(glm::distance(rider->transform().position() - body->transform().position(), offset),
                0.0f, 0.05f);
    body->SetKinematic(true);
    StepFrame();
    EXPECT_FALSE(rider->thrown());
    // Compared in local space, so the rider must be back in its old place relative to its parent,
    // wherever the body was moved.
    EXPECT_NEAR(glm::distance(rider->transform().localPosition(), seated), 0.0f, 1e-4f);
}

}  // namespace
}  // namespace kit
