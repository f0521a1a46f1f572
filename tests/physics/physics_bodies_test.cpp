/*
 * Checks how 3D rigid bodies move: coming to rest, forces, drag, kinematic pushing, teleports,
 * frozen axes, compound bodies and refusal of non-finite input. The fixture's helpers build a
 * static slab, boxes and balls; a test then configures the bodies, applies forces or poses, runs
 * fixed steps of 0.02 s and compares transforms and velocities with values worked out by hand.
 * Forces show their effect only after a step, so results are read after Steps. Tests that measure
 * exact spin first turn off angular drag and, where needed, raise the spin cap.
 */
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/EngineFixture.h"

#include <functional>
#include <string>

namespace engine {
namespace {

constexpr double kStep = 0.02;

class PhysicsBodies : public testing::EngineFixture {
  protected:
    void Steps(int count) { StepFrames(count, kStep); }

    // A wide static slab whose top is at y = 0.
    BoxCollider* Ground() {
        // There is no Rigidbody here, which is what makes the slab static. It reaches 50 m from
        // the origin in x and z, so bodies placed up to 20 m out still land on it.
        GameObject* go = Create("Ground");
        go->transform().SetPosition(Vec3(0, -0.5f, 0));
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vec3(100, 1, 100));
        return box;
    }
    // The size is given as full edge lengths, so a box at rest has its centre at half of size.y.
    Rigidbody* Box(const std::string& name, Vec3 position, Vec3 size, float mass) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        go->AddComponent<BoxCollider>()->SetSize(size);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    Rigidbody* Ball(const std::string& name, Vec3 position, float radius, float mass) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        go->AddComponent<SphereCollider>()->SetRadius(radius);
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
};

TEST_F(PhysicsBodies, BodiesComeToRestOnTheGroundAtTheirHalfHeight) {
    struct Case {
        const char* name;
        Vec3 boxSize;  // zero: a ball of radius 0.5
        float restY;
    };
    const Case cases[] = {{"cube", Vec3(1), 0.5f},
                          {"flat slab", Vec3(2, 0.4f, 3), 0.2f},
                          {"tall box", Vec3(0.5f, 2, 0.5f), 1.0f},
                          {"ball", Vec3(0), 0.5f}};
    Ground();
    float x = -20.0f;
    // The pairs point into the cases array, which has to stay alive and unmoved until the checks
    // below are done.
    std::vector<std::pair<const Case*, Rigidbody*>> bodies;
    for (const Case& c : cases) {
        Rigidbody* rb = c.boxSize == Vec3(0) ? Ball(c.name, Vec3(x, 3, 0), 0.5f, 2)
                                             : Box(c.name, Vec3(x, 3, 0), c.boxSize, 2);
        bodies.emplace_back(&c, rb);
        x += 10.0f;
    }
    // Four seconds. The longest fall, 2.8 m for the flat slab, takes about 0.76 s, which leaves
    // over three seconds to settle.
    Steps(200);
    for (auto [c, rb] : bodies) {
        SCOPED_TRACE(c->name);
        const Vec3 p = rb->transform().position();
        EXPECT_NEAR(p.y, c->restY, 0.02f);
        EXPECT_NEAR(glm::length(rb->velocity()), 0.0f, 0.01f);
        EXPECT_NEAR(math::Angle(rb->transform().rotation(), math::Identity()), 0.0f, 0.5f);
    }
}

TEST_F(PhysicsBodies, TheFourForceModesChangeVelocityAsTheirNamesSay) {
    const float dt = 0.02f;
    struct Case {
        ForceMode mode;
        bool torque;
        // Expected change of (angular) velocity from a value of 10 on a body of mass m whose
        // inertia about the axis is i.
        std::function<float(float m, float i)> expected;
    };
    // With a mass of 2 the force rows give 0.1, 0.2, 5 and 10 m/s. With its inertia of 0.2 the
    // torque rows give 1, 0.2, 50 and 10 rad/s.
    const Case cases[] = {
        {ForceMode::Force, false, [=](float m, float) { return 10.0f / m * dt; }},
        {ForceMode::Acceleration, false, [=](float, float) { return 10.0f * dt; }},
        {ForceMode::Impulse, false, [](float m, float) { return 10.0f / m; }},
        {ForceMode::VelocityChange, false, [](float, float) { return 10.0f; }},
        {ForceMode::Force, true, [=](float, float i) { return 10.0f / i * dt; }},
        {ForceMode::Acceleration, true, [=](float, float) { return 10.0f * dt; }},
        {ForceMode::Impulse, true, [](float, float i) { return 10.0f / i; }},
        {ForceMode::VelocityChange, true, [](float, float) { return 10.0f; }},
    };
    int index = 0;
    for (const Case& c : cases) {
        // Two masses tell apart the modes that divide by mass or inertia from those that don't;
        // with one mass of 1 the linear force and acceleration rows would agree.
        for (float mass : {2.0f, 8.0f}) {
            SCOPED_TRACE("mode " + std::to_string(int(c.mode)) + (c.torque ? " torque" : " force") +
                         " mass " + std::to_string(mass));
            Rigidbody* rb =
                Ball("ball" + std::to_string(index), Vec3(float(index) * 5, 10, 0), 0.5f, mass);
            ++index;
            rb->SetUseGravity(false);
            rb->SetAngularDrag(0.0f);
            // The impulse row reaches 50 rad/s and the velocity change row 10, both above the
            // default cap of 7, which would otherwise clip them.
            rb->SetMaxAngularVelocity(1000.0f);
            const float inertia = 0.4f * mass * 0.25f;  // solid ball
            if (c.torque)
                rb->AddTorque(Vec3(0, 10, 0), c.mode);
            else
                rb->AddForce(Vec3(10, 0, 0), c.mode);
            Steps(1);
            const float got = c.torque ? rb->angularVelocity().y : rb->velocity().x;
            // The tolerance is absolute for results below 1 and relative above, so 50 rad/s may be
            // off by 0.05.
            EXPECT_NEAR(got, c.expected(mass, inertia), 1e-3f * std::max(1.0f, std::abs(got)));
            Steps(1);  // a force lasts one step only
            const float later = c.torque ? rb->angularVelocity().y : rb->velocity().x;
            EXPECT_NEAR(later, got, 1e-4f * std::max(1.0f, std::abs(got)));
        }
    }
}

TEST_F(PhysicsBodies, ForceAtAPointOffTheCentreAlsoTurnsTheBody) {
    Rigidbody* rb = Ball("ball", Vec3(0, 10, 0), 0.5f, 2);
    rb->SetUseGravity(false);
    rb->SetAngularDrag(0.0f);
    // The expected spin of 10 rad/s is above the default cap of 7.
    rb->SetMaxAngularVelocity(100.0f);
    // The point is 0.5 m from the centre along x, at right angles to the impulse. The linear part
    // is the same as for a push through the centre: 4 / 2 = 2 m/s.
    rb->AddForceAtPosition(Vec3(0, 0, 4), Vec3(0.5f, 10, 0), ForceMode::Impulse);
    Steps(1);
    EXPECT_NEAR(rb->velocity().z, 2.0f, 1e-3f);
    // Angular impulse r x J = (0.5, 0, 0) x (0, 0, 4) = (0, -2, 0) over I = 0.4 * 2 * 0.25.
    EXPECT_NEAR(rb->angularVelocity().y, -10.0f, 1e-3f);
}

TEST_F(PhysicsBodies, DragAndTheSpinCapSlowTheBody) {
    Rigidbody* rb = Ball("ball", Vec3(0, 10, 0), 0.5f, 1);
    rb->SetUseGravity(false);
    rb->SetDrag(5.0f);
    rb->SetAngularDrag(0.0f);
    rb->SetVelocity(Vec3(10, 0, 0));
    rb->SetAngularVelocity(Vec3(0, 100, 0));
    Steps(1);
    // Drag divides the velocity, v / (1 + drag * dt), giving 10 / 1.1 = 9.09. Multiplying by (1 -
    // drag * dt) would give 9.0 and miss the tolerance.
    EXPECT_NEAR(rb->velocity().x, 10.0f / (1.0f + 5.0f * 0.02f), 1e-3f);
    EXPECT_NEAR(rb->angularVelocity().y, 7.0f, 1e-3f);  // the default cap, radians per second
}

TEST_F(PhysicsBodies, AKinematicBodyPushesADynamicOneOutOfItsWay) {
    Ground();
    Rigidbody* pushed = Box("pushed", Vec3(2, 0.5f, 0), Vec3(1), 5);
    Rigidbody* pusher = Box("pusher", Vec3(0, 0.6f, 0), Vec3(1, 1.2f, 3), 1);
    pusher->SetKinematic(true);
    // Lets the pushed box settle on the ground before anything touches it.
    Steps(20);
    for (int i = 1; i <= 100; ++i) {
        // The target is computed from i and not from the current position, so errors can't add up.
        // The facing sides start 1 m apart, so the pusher arrives after about 25 of the 100 steps.
        pusher->MovePosition(Vec3(0.04f * float(i), 0.6f, 0));  // 2 m/s
        Steps(1);
    }
    EXPECT_NEAR(pusher->transform().position().x, 4.0f, 1e-4f) << "the kinematic body leads";
    const float gap = pushed->transform().position().x - pusher->transform().position().x;
    // Both boxes are 1 m long in x, so touching centres are 1 m apart; 0.05 allows for slight
    // penetration.
    EXPECT_GT(gap, 0.95f) << "the pushed box stays ahead of the pusher";
    EXPECT_GT(pushed->transform().position().x, 4.9f);
}

TEST_F(PhysicsBodies, SettingThePoseTeleportsAndDynamicPosesReachTheTransform) {
    Ground();
    Rigidbody* viaBody = Box("viaBody", Vec3(0, 0.5f, 0), Vec3(1), 1);
    Rigidbody* viaTransform = Box("viaTransform", Vec3(5, 0.5f, 0), Vec3(1), 1);
    Steps(10);
    // One body is moved through the Rigidbody and the other through its transform. Both were at z
    // = 0 for ten steps, so a stale pose written back by the simulation would show in the z check.
    viaBody->SetPosition(Vec3(0, 5, 20));
    viaTransform->transform().SetPosition(Vec3(5, 5, 20));
    EXPECT_EQ(viaBody->position(), Vec3(0, 5, 20));
    Steps(1);
    for (Rigidbody* rb : {viaBody, viaTransform}) {
        SCOPED_TRACE(rb->gameObject().name());
        const Vec3 p = rb->transform().position();
        EXPECT_NEAR(p.z, 20.0f, 1e-4f);
        EXPECT_LT(p.y, 5.0f) << "it falls from where it was put";
        // One step of gravity lowers a body by only about 9.81 * 0.02 * 0.02 = 0.004 m, so a
        // larger drop would mean that it was not at rest where it was put.
        EXPECT_GT(p.y, 4.9f);
    }
    Steps(150);
    EXPECT_NEAR(viaBody->transform().position().y, 0.5f, 0.02f);
}

TEST_F(PhysicsBodies, FrozenAxesHoldAgainstGravityAndSpin) {
    Rigidbody* rb = Ball("ball", Vec3(0, 10, 0), 0.5f, 1);
    rb->SetConstraints(RigidbodyConstraints::FreezePositionY |
                       RigidbodyConstraints::FreezeRotationZ);
    rb->SetAngularDrag(0.0f);
    rb->AddForce(Vec3(1, 0, 0), ForceMode::VelocityChange);
    // Without the frozen axis this would give 5 / 0.1 = 50 rad/s about z, as a ball of mass 1 and
    // radius 0.5 has an inertia of 0.1.
    rb->AddTorque(Vec3(0, 0, 5), ForceMode::Impulse);
    rb->AddTorque(Vec3(0, 1, 0), ForceMode::VelocityChange);
    Steps(50);
    EXPECT_NEAR(rb->transform().position().y, 10.0f, 1e-4f);
    // One second at 1 m/s: freezing y must leave motion along x untouched.
    EXPECT_NEAR(rb->transform().position().x, 1.0f, 0.01f);
    EXPECT_NEAR(rb->angularVelocity().z, 0.0f, 1e-5f);
    EXPECT_NEAR(rb->angularVelocity().y, 1.0f, 1e-4f);
}

TEST_F(PhysicsBodies, ChildCollidersFormOneBodyAndStayBehindWhenItGoes) {
    Ground();
    GameObject* root = Create("Cart");
    root->transform().SetPosition(Vec3(0, 2, 0));
    auto* rb = root->AddComponent<Rigidbody>();
    rb->SetMass(10);
    for (float x : {-1.0f, 1.0f}) {
        GameObject* part = Create("Part", &root->transform());
        part->transform().SetLocalPosition(Vec3(x, 0, 0));
        part->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    }
    GameObject* mast = Create("Mast", &root->transform());
    mast->transform().SetLocalPosition(Vec3(1, 1, 0));
    mast->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    // Volume-weighted: two cubes at y 0 and one at y 1, at x -1, 1, 1.
    EXPECT_NEAR(rb->centerOfMass().x, 1.0f / 3.0f, 1e-4f);
    EXPECT_NEAR(rb->centerOfMass().y, 1.0f / 3.0f, 1e-4f);
    Steps(150);
    EXPECT_NEAR(root->transform().position().y, 0.5f, 0.03f) << "rests on both lower cubes";

    // Only the body component is destroyed; the object and its children remain. The frame that
    // follows completes the removal before anything is dropped on them.
    engine->Destroy(rb);
    StepFrame(kStep);
    Rigidbody* dropped = Box("dropped", Vec3(1, 4, 0), Vec3(0.5f), 1);
    Steps(150);
    // The cart rests at 0.5, so the mast's centre is at 1.5 and its top at 2.0. Half of the 0.5 m
    // box on top gives 2.25; with the mast gone it would come to rest lower.
    EXPECT_NEAR(dropped->transform().position().y, 2.25f, 0.03f)
        << "the mast stayed behind as a static collider";
}

TEST_F(PhysicsBodies, NonFiniteValuesNeverEnterTheWorld) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> act;
    };
    // In the force at position case the force itself is finite and only the point is not. The
    // whole call must still be refused, as applying just the force would change x velocity by
    // 0.02, far beyond the tolerance below.
    const Case cases[] = {
        {"force", [=](Rigidbody& rb) { rb.AddForce(Vec3(nan, 0, 0)); }},
        {"relative force", [=](Rigidbody& rb) { rb.AddRelativeForce(Vec3(0, inf, 0)); }},
        {"impulse", [=](Rigidbody& rb) { rb.AddForce(Vec3(0, 0, -inf), ForceMode::Impulse); }},
        {"torque",
         [=](Rigidbody& rb) { rb.AddTorque(Vec3(0, nan, 0), ForceMode::VelocityChange); }},
        {"force at position", [=](Rigidbody& rb) { rb.AddForceAtPosition(Vec3(1), Vec3(nan)); }},
        {"velocity", [=](Rigidbody& rb) { rb.SetVelocity(Vec3(inf, 0, 0)); }},
        {"angular velocity", [=](Rigidbody& rb) { rb.SetAngularVelocity(Vec3(nan)); }},
        {"position", [=](Rigidbody& rb) { rb.SetPosition(Vec3(0, nan, 0)); }},
        {"move", [=](Rigidbody& rb) { rb.MovePosition(Vec3(inf, 0, 0)); }},
        {"rotation", [=](Rigidbody& rb) { rb.SetRotation(Quat(nan, 0, 0, 0)); }},
        {"transform", [=](Rigidbody& rb) { rb.transform().SetPosition(Vec3(nan, 0, 0)); }},
        {"mass", [=](Rigidbody& rb) { rb.SetMass(inf); }},
        {"wheel torque",
         [=](Rigidbody& rb) {
             rb.gameObject().AddComponent<WheelCollider>()->SetMotorTorque(nan);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops messages from earlier rounds, so the check below can only be met by a refusal in
        // this one.
        log::ClearCaptured();
        const std::string name = std::string("victim ") + c.name;
        Rigidbody* rb = Ball(name, Vec3(0, 10, 0), 0.5f, 1);
        rb->SetUseGravity(false);
        rb->SetVelocity(Vec3(1, 0, 0));
        Steps(1);
        c.act(*rb);
        // Stepping gives a bad value that was stored, and not refused, the chance to spread into
        // the pose and velocity.
        Steps(2);
        EXPECT_TRUE(log::Contains(name)) << "the refusal names the object";
        const Vec3 p = rb->transform().position();
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        // A refused call must leave the earlier state alone: the 1 m/s set before it is still
        // there.
        EXPECT_NEAR(rb->velocity().x, 1.0f, 1e-4f);
        EXPECT_TRUE(std::isfinite(rb->velocity().y) && std::isfinite(rb->angularVelocity().y));
        EXPECT_NEAR(rb->mass(), 1.0f, 0.0f);
        // The next ball is created at the same point, so this one has to be gone before then or
        // the two would collide.
        engine->Destroy(&rb->gameObject());
        StepFrame(kStep);
    }
}

}  // namespace
}  // namespace engine
