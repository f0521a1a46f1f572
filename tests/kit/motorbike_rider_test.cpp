/*
 * Puts a bike, its rider and a two-body ragdoll into the physics scene and checks how the rider
 * passes between seated and fallen. While seated the ragdoll bodies are kinematic with their
 * colliders off, and they ride along as children of the bike; a crash hands them to the physics
 * with the bike's speed, and a reset seats them again. A fall comes either from a direct call or
 * from the bike's lean. Listeners added in the fixture count the crash and reset events.
 */
#include "engine/graphics/Animator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "kit/motorbike/BikeRider.h"
#include "tests/support/EngineFixture.h"

namespace kit {
namespace {

using engine::Vec3;
namespace math = engine::math;
// Fifty steps a second, so Steps(25) is half a second, or 2 m of travel at 4 m/s.
constexpr double kStep = 0.02;

// A bike gliding along +Z at 4 m/s with its rider on top; the rider's ragdoll is a torso body
// and a head body under it.
class MotorbikeRider : public engine::testing::EngineFixture {
  protected:
    void SetUp() override {
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));

        bike = Create("Bike");
        bike->transform().SetPosition(Vec3(0, 1.0f, 0));
        bikeBody = bike->AddComponent<engine::Rigidbody>();
        bikeBody->SetMass(200.0f);
        // The ground's top is at y = 0 and the bike's box ends 0.7 m above it; without gravity it
        // stays up there and glides freely.
        bikeBody->SetUseGravity(false);
        bike->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f, 0.6f, 1.8f));

        engine::GameObject* rider = Create("Rider", &bike->transform());
        rider->transform().SetLocalPosition(Vec3(0, 0.4f, 0));
        animator = rider->AddComponent<engine::Animator>();
        torso = Create("Torso", &rider->transform());
        torso->transform().SetLocalPosition(Vec3(0, 0.3f, -0.2f));
        torso->AddComponent<engine::Rigidbody>()->SetMass(40.0f);
        torso->AddComponent<engine::BoxCollider>()->SetSize(Vec3(0.4f, 0.6f, 0.25f));
        engine::GameObject* head = Create("Head", &torso->transform());
        head->transform().SetLocalPosition(Vec3(0, 0.45f, 0));
        head->AddComponent<engine::Rigidbody>()->SetMass(5.0f);
        head->AddComponent<engine::SphereCollider>()->SetRadius(0.12f);

        // Added last, once the animator, bodies and colliders exist, since the tests expect its
        // ragdoll lists and vehicle to be filled without assigning them. The local GameObject
        // `rider` hides the member of that name, hence `this->`.
        this->rider = rider->AddComponent<BikeRider>();
        this->rider->onCrash.AddListener([this] { ++crashes; });
        this->rider->onReset.AddListener([this] { ++resets; });
        bikeBody->SetVelocity(Vec3(0, 0, 4));
    }
    void Steps(int count) { StepFrames(count, kStep); }
    // The torso in the bike's own space, which stays fixed while the rider is seated.
    Vec3 TorsoOnBike() const {
        // Seated, this is (0, 0.7, -0.2): the rider's 0.4 plus the torso's 0.3 up, and 0.2 back.
        // The bike's own motion drops out.
        return bike->transform().InverseTransformPoint(torso->transform().position());
    }
    void ExpectSeated() {
        EXPECT_FALSE(rider->crash);
        EXPECT_FALSE(rider->ragdollActive());
        // Two means torso and head, without the bike's own body. The sizes are checked first
        // because the loops below would pass on empty lists.
        ASSERT_EQ(rider->ragdollBodies.size(), 2u);
        ASSERT_EQ(rider->ragdollColliders.size(), 2u);
        for (const auto& rb : rider->ragdollBodies)
            EXPECT_TRUE(rb->isKinematic()) << rb->gameObject().name();
        for (const auto& c : rider->ragdollColliders)
            EXPECT_FALSE(c->enabled()) << c->gameObject().name();
    }

    engine::GameObject* bike = nullptr;
    engine::Rigidbody* bikeBody = nullptr;
    engine::GameObject* torso = nullptr;
    engine::Animator* animator = nullptr;
    BikeRider* rider = nullptr;
    int crashes = 0;
    int resets = 0;
};

TEST_F(MotorbikeRider, RagdollRidesAlongWhileSeatedFallsOnACrashAndIsSeatedAgainOnReset) {
    ExpectSeated();
    EXPECT_EQ(rider->vehicle.Get(), bikeBody);
    const Vec3 seat = TorsoOnBike();
    Steps(25);
    // Half a second at 4 m/s is 2 m, so the bike really moved while the torso kept its seat.
    EXPECT_GT(bike->transform().position().z, 1.5f);
    EXPECT_LT(math::Distance(TorsoOnBike(), seat), 1e-3f);

    rider->Crash();
    EXPECT_TRUE(rider->crash);
    EXPECT_TRUE(rider->ragdollActive());
    EXPECT_EQ(crashes, 1);
    for (const auto& rb : rider->ragdollBodies) {
        EXPECT_FALSE(rb->isKinematic());
        EXPECT_NEAR(rb->velocity().z, 4.0f, 1e-3f) << "the rider flies on with the bike's speed";
    }
    for (const auto& c : rider->ragdollColliders)
        EXPECT_TRUE(c->enabled());
    rider->Crash();
    EXPECT_EQ(crashes, 1) << "one fall, one event";

    // Two seconds for the torso to drop from 1.7 m, while the bike glides on and leaves it behind.
    Steps(100);
    EXPECT_LT(torso->transform().position().y, 0.5f) << "the torso lies on the ground";
    EXPECT_GT(math::Distance(TorsoOnBike(), seat), 1.0f);

    rider->ResetRider();
    EXPECT_EQ(resets, 1);
    ExpectSeated();
    EXPECT_LT(math::Distance(TorsoOnBike(), seat), 1e-3f);
    // Being back in the seat at the moment of the reset is not enough; the torso must also keep
    // its place while the bike moves on.
    Steps(25);
    EXPECT_LT(math::Distance(TorsoOnBike(), seat), 1e-3f);
}

TEST_F(MotorbikeRider, FallsOffByItselfOnlyWhenTheBikeLeansPastTheFallAngle) {
    // A kinematic body is not turned by forces or contacts, so the lean set for each case holds
    // while the rider is checked.
    bikeBody->SetKinematic(true);
    struct Case {
        float fallAngle;
        float lean;
        bool falls;
    };
    // A fall angle of 0 turns the automatic fall off, so even 85 degrees keeps the rider on; with
    // 60, a lean of 45 stays below the limit and 70 passes it.
    const Case cases[] = {{0.0f, 85.0f, false}, {60.0f, 45.0f, false}, {60.0f, 70.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "fall angle " << c.fallAngle << " lean " << c.lean);
        // Starting from a reset keeps a fall in one case from carrying over into the next.
        rider->ResetRider();
        rider->fallAngle = c.fallAngle;
        bike->transform().SetRotation(math::Euler(0, 30, c.lean));
        Steps(3);
        EXPECT_EQ(rider->crash, c.falls);
        EXPECT_EQ(rider->ragdollActive(), c.falls);
    }
}

TEST_F(MotorbikeRider, SpeedPoseBlendsInAndOutOnTheAnimator) {
    rider->speedPose = true;
    StepFrames(15, 1.0 / 60.0);  // a quarter second at 4 per second: fully in
    EXPECT_FLOAT_EQ(rider->speedPoseBlend, 1.0f);
    EXPECT_FLOAT_EQ(animator->GetFloat("SpeedPose"), 1.0f);
    rider->speedPose = false;
    // Six frames are a tenth of a second, which at 4 per second takes 0.4 off the full blend and
    // leaves 0.6.
    StepFrames(6, 1.0 / 60.0);
    EXPECT_NEAR(rider->speedPoseBlend, 0.6f, 1e-3f);
    EXPECT_NEAR(animator->GetFloat("SpeedPose"), 0.6f, 1e-3f);
    rider->Crash();
    EXPECT_FALSE(rider->speedPose) << "no speed pose while lying on the road";
}

}  // namespace
}  // namespace kit
