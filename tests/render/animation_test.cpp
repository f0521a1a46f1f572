// The animation state machine and the look-at constraint, stepped in game time.

#include "engine/graphics/Animator.h"
#include "engine/graphics/LookAtConstraint.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace engine::testing {
namespace {

using Mode = AnimatorConditionMode;

// Idle <-> Walk on "Speed", any state -> Hit on the "Hit" trigger, Hit -> Idle at its end,
// Idle -> Dead while "isDead", Idle -> Run on gear 2.
std::shared_ptr<const AnimatorController> Controller() {
    auto c = std::make_shared<AnimatorController>("Walker");
    c->AddFloat("Speed").AddBool("isDead").AddTrigger("Hit").AddInt("Gear");
    c->AddState("Idle").AddState("Walk", 0.8f).AddState("Run").AddState("Dead", 1.0f, false);
    c->AddState("Hit", 0.5f, false);
    c->AddTransition("Idle", "Walk", {{Mode::Greater, "Speed", 0.1f}});
    c->AddTransition("Walk", "Idle", {{Mode::Less, "Speed", 0.1f}});
    c->AddTransition("Idle", "Dead", {{Mode::If, "isDead", 0}});
    c->AddTransition("Idle", "Run", {{Mode::Equals, "Gear", 2}});
    c->AddAnyStateTransition("Hit", {{Mode::If, "Hit", 0}});
    c->AddTransition({"Hit", "Idle", {}, true, 1.0f});
    return c;
}

class GraphicsAnimator : public EngineFixture {
  protected:
    Animator* MakeAnimator() {
        auto* a = Create("Dog")->AddComponent<Animator>();
        a->SetController(Controller());
        return a;
    }
};

TEST_F(GraphicsAnimator, TransitionsFollowTheParameters) {
    Animator* a = MakeAnimator();
    EXPECT_EQ(a->currentStateName(), "Idle");
    a->SetFloat("VerticalVelocity", 1.0f);  // not in the controller: kept, with a warning
    EXPECT_TRUE(log::Contains("parameter 'VerticalVelocity' does not exist"));
    EXPECT_FLOAT_EQ(a->GetFloat("VerticalVelocity"), 1.0f);

    a->SetFloat("Speed", 0.5f);
    StepFrame();
    EXPECT_EQ(a->currentStateName(), "Walk");
    a->SetBool("isDead", true);  // only Idle leads to Dead
    StepFrame();
    EXPECT_EQ(a->currentStateName(), "Walk");
    a->SetFloat("Speed", 0.0f);
    StepFrame();
    EXPECT_EQ(a->currentStateName(), "Idle");
    StepFrame();
    EXPECT_TRUE(a->IsInState("Dead"));

    Animator* b = MakeAnimator();
    b->SetInteger("Gear", 1);
    StepFrame();
    EXPECT_EQ(b->currentStateName(), "Idle");
    b->SetInteger("Gear", 2);
    StepFrame();
    EXPECT_EQ(b->currentStateName(), "Run");
}

TEST_F(GraphicsAnimator, TriggersFireOnceAndExitTimesWait) {
    Animator* a = MakeAnimator();
    a->SetTrigger("Hit");
    EXPECT_TRUE(a->GetBool("Hit"));
    StepFrame();
    EXPECT_EQ(a->currentStateName(), "Hit");
    EXPECT_FALSE(a->GetBool("Hit"));  // spent by the transition
    // Hit lasts 0.5 s and leaves for Idle once played through, not before.
    RunFor(0.4);
    EXPECT_EQ(a->currentStateName(), "Hit");
    RunFor(0.2);
    EXPECT_EQ(a->currentStateName(), "Idle");

    a->SetTrigger("Hit");
    a->ResetTrigger("Hit");
    StepFrame();
    EXPECT_EQ(a->currentStateName(), "Idle");
}

TEST_F(GraphicsAnimator, PlayJumpsByNameAndSpeedScalesTime) {
    Animator* a = MakeAnimator();
    a->Play("Base Layer.Walk");
    EXPECT_EQ(a->currentStateName(), "Walk");
    a->Play("Fly");
    EXPECT_TRUE(log::Contains("no state named 'Fly'"));
    EXPECT_EQ(a->currentStateName(), "Walk");

    a->SetFloat("Speed", 1.0f);  // stay in Walk (0.8 s a cycle)
    a->speed = 2.0f;
    RunFor(0.4);
    EXPECT_NEAR(a->normalizedTime(), 1.0f, 0.05f);
    a->SetEnabled(false);  // a disabled animator holds still
    RunFor(0.4);
    EXPECT_NEAR(a->normalizedTime(), 1.0f, 0.05f);

    // A type mismatch is refused rather than silently reinterpreted.
    a->SetBool("Speed", true);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 1.0f);
    EXPECT_TRUE(log::Contains("parameter 'Speed' has another type"));
}

TEST_F(GraphicsAnimator, WithoutAControllerItKeepsWhatIsWritten) {
    auto* a = Create("Pedestrian")->AddComponent<Animator>();
    a->SetBool("ShootHit", true);
    a->SetInteger("Gear", 3);
    a->Play("Walking");
    StepFrame();
    EXPECT_TRUE(a->GetBool("ShootHit"));
    EXPECT_EQ(a->GetInteger("Gear"), 3);
    EXPECT_EQ(a->currentStateName(), "Walking");
    EXPECT_FALSE(a->HasParameter("Firsthit"));
}

class GraphicsLookAt : public EngineFixture {
  protected:
    void SetUp() override {
        viewer = Create("Viewer")->AddComponent<LookAtConstraint>();
        target = &Create("Target")->transform();
        target->SetPosition(Vec3(10, 0, 0));
    }
    Vec3 Forward() const { return viewer->transform().forward(); }

    LookAtConstraint* viewer = nullptr;
    Transform* target = nullptr;
};

// Moves the target during Update, before the constraint's LateUpdate.
class Mover : public Behaviour {
  public:
    Vec3 to{0.0f};

  protected:
    void Update() override { transform().SetPosition(to); }
};

TEST_F(GraphicsLookAt, AimsAfterTheFrameUpdates) {
    viewer->AddSource({target, 1.0f});
    StepFrame();
    EXPECT_EQ(Forward(), Vec3(0, 0, 1)) << "not active yet";
    viewer->constraintActive = true;
    StepFrame();
    EXPECT_NEAR(glm::dot(Forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);

    // The target moved in this frame's Update: the view follows in the same frame.
    auto* mover = target->gameObject().AddComponent<Mover>();
    mover->to = Vec3(0, 0, -10);
    StepFrame();
    EXPECT_NEAR(glm::dot(Forward(), Vec3(0, 0, -1)), 1.0f, 1e-4f);
}

TEST_F(GraphicsLookAt, WeightsBlendSourcesAndTheRestPose) {
    Transform* other = &Create("Other")->transform();
    other->SetPosition(Vec3(0, 0, 10));
    viewer->AddSource({target, 1.0f});
    viewer->AddSource({other, 1.0f});
    viewer->constraintActive = true;
    StepFrame();
    EXPECT_NEAR(glm::dot(Forward(), math::Normalized(Vec3(1, 0, 1))), 1.0f, 1e-4f);

    viewer->weight = 0.0f;  // all the way back to the rest rotation
    viewer->rotationAtRest = Vec3(0, 180, 0);
    StepFrame();
    EXPECT_NEAR(glm::dot(Forward(), Vec3(0, 0, -1)), 1.0f, 1e-4f);

    // A destroyed source drops out; the remaining one decides.
    viewer->weight = 1.0f;
    engine->Destroy(&other->gameObject());
    StepFrame();
    StepFrame();
    EXPECT_NEAR(glm::dot(Forward(), Vec3(1, 0, 0)), 1.0f, 1e-4f);
}

TEST_F(GraphicsLookAt, RetargetingReplacesTheFirstSource) {
    viewer->AddSource({target, 1.0f});
    Transform* car = &Create("Car")->transform();
    car->SetPosition(Vec3(-5, 0, 0));
    // How the game retargets: drop the first source, add the new one, switch on.
    viewer->RemoveSource(0);
    viewer->AddSource({car, 1.0f});
    viewer->constraintActive = true;
    StepFrame();
    EXPECT_NEAR(glm::dot(Forward(), Vec3(-1, 0, 0)), 1.0f, 1e-4f);
    EXPECT_EQ(viewer->sourceCount(), 1);

    viewer->RemoveSource(0);
    EXPECT_THROW(viewer->RemoveSource(0), std::out_of_range);
    EXPECT_THROW(viewer->GetSource(-1), std::out_of_range);
}

}  // namespace
}  // namespace engine::testing
