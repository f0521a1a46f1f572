#include "engine/physics/BoxCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>

namespace engine {
namespace {

constexpr double kStep = 0.02;

class PhysicsJoints : public testing::EngineFixture {
  protected:
    void Steps(int count) { StepFrames(count, kStep); }

    // A 1 m bar hanging down from its top end at `top` (the object's origin).
    Rigidbody* Bar(const std::string& name, Vec3 top, float mass = 2.0f) {
        GameObject* go = Create(name);
        go->transform().SetPosition(top);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(Vec3(0.1f, 1.0f, 0.1f));
        box->SetCenter(Vec3(0.0f, -0.5f, 0.0f));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetMass(mass);
        return rb;
    }
    // A kinematic block the bar hangs from.
    Rigidbody* Holder(Vec3 at) {
        GameObject* go = Create("Holder");
        go->transform().SetPosition(at);
        go->AddComponent<BoxCollider>()->SetSize(Vec3(0.3f));
        auto* rb = go->AddComponent<Rigidbody>();
        rb->SetKinematic(true);
        return rb;
    }
    // The bar's turn about X against its hanging pose, degrees.
    static float PitchOf(const Rigidbody& bar) {
        const Vec3 down = bar.transform().rotation() * Vec3(0, -1, 0);
        return math::SignedAngle(Vec3(0, -1, 0), down, Vec3(1, 0, 0));
    }
};

TEST_F(PhysicsJoints, AHingedBarSwingsAboutItsAnchorAndAxisOnly) {
    // Hung from the world at its top, tipped out sideways: it swings as a pendulum in the
    // Y-Z plane, its top never leaving the anchor.
    Rigidbody* bar = Bar("Bar", Vec3(0, 5, 0));
    bar->transform().SetRotation(glm::angleAxis(glm::radians(60.0f), Vec3(1, 0, 0)));
    auto* hinge = bar->gameObject().AddComponent<HingeJoint>();
    hinge->SetAxis(Vec3(1, 0, 0));
    Steps(1);
    ASSERT_TRUE(hinge->isBuilt());
    float maxPitch = 0.0f, minPitch = 0.0f;
    for (int i = 0; i < 150; ++i) {
        Steps(1);
        const Vec3 top = bar->transform().position();
        ASSERT_NEAR(glm::length(top - Vec3(0, 5, 0)), 0.0f, 0.02f) << "step " << i;
        const Vec3 down = bar->transform().rotation() * Vec3(0, -1, 0);
        ASSERT_NEAR(down.x, 0.0f, 0.01f) << "step " << i;
        maxPitch = std::max(maxPitch, PitchOf(*bar));
        minPitch = std::min(minPitch, PitchOf(*bar));
    }
    // Through the bottom to the other side and back, losing little.
    EXPECT_LT(minPitch, -50.0f);
    EXPECT_GT(maxPitch, 50.0f);
}

TEST_F(PhysicsJoints, HingeAndConeLimitsHoldOnTheRightSides) {
    PhysicsWorld::Of(*engine).SetGravity(Vec3(0.0f));
    struct Case {
        const char* name;
        bool cone;
        float spin;    // about X, radians per second
        float lowest;  // the pitch it must stay within, degrees
        float highest;
    };
    // A knee that folds 0..60 one way only, and a cone of 30 degrees either way.
    const Case cases[] = {{"hinge forward", false, 8.0f, -3.0f, 63.0f},
                          {"hinge back", false, -8.0f, -3.0f, 63.0f},
                          {"cone forward", true, 8.0f, -33.0f, 33.0f},
                          {"cone back", true, -8.0f, -33.0f, 33.0f}};
    float x = 0.0f;
    std::vector<std::pair<const Case*, Rigidbody*>> bars;
    for (const Case& c : cases) {
        Rigidbody* holder = Holder(Vec3(x, 5, 0));
        Rigidbody* bar = Bar(c.name, Vec3(x, 5, 0));
        if (c.cone) {
            auto* joint = bar->gameObject().AddComponent<CharacterJoint>();
            joint->SetAxis(Vec3(0, -1, 0));
            joint->SetSwingAxis(Vec3(1, 0, 0));
            joint->SetLimits(10.0f, 30.0f, 30.0f);
            joint->SetConnectedBody(holder);
        } else {
            auto* joint = bar->gameObject().AddComponent<HingeJoint>();
            joint->SetAxis(Vec3(1, 0, 0));
            joint->SetLimits({0.0f, 60.0f});
            joint->SetUseLimits(true);
            joint->SetConnectedBody(holder);
        }
        bars.emplace_back(&c, bar);
        x += 5.0f;
    }
    Steps(1);
    for (auto [c, bar] : bars)
        bar->SetAngularVelocity(Vec3(c->spin, 0.0f, 0.0f));
    std::vector<std::pair<float, float>> reach(bars.size(), {0.0f, 0.0f});
    for (int i = 0; i < 100; ++i) {
        Steps(1);
        for (size_t b = 0; b < bars.size(); ++b) {
            const float pitch = PitchOf(*bars[b].second);
            reach[b].first = std::min(reach[b].first, pitch);
            reach[b].second = std::max(reach[b].second, pitch);
        }
    }
    for (size_t b = 0; b < bars.size(); ++b) {
        const Case& c = *bars[b].first;
        SCOPED_TRACE(c.name);
        const auto [low, high] = reach[b];
        EXPECT_GE(low, c.lowest);
        EXPECT_LE(high, c.highest);
        // It reached its limit on the side it was spun to, not some other stop.
        if (c.spin > 0.0f) {
            EXPECT_GT(high, c.highest - 8.0f);
        } else if (c.cone) {
            EXPECT_LT(low, c.lowest + 8.0f);
        }
    }
}

TEST_F(PhysicsJoints, APooledJointKeepsItsRestPoseAndFollowsItsBodies) {
    // Laid out, captured, put away; later used again somewhere else in another pose.
    PhysicsWorld::Of(*engine).SetGravity(Vec3(0.0f));
    Rigidbody* holder = Holder(Vec3(0, 5, 0));
    Rigidbody* bar = Bar("Bar", Vec3(0, 5, 0));
    auto* hinge = bar->gameObject().AddComponent<HingeJoint>();
    hinge->SetAxis(Vec3(1, 0, 0));
    hinge->SetLimits({0.0f, 60.0f});
    hinge->SetUseLimits(true);
    hinge->SetConnectedBody(holder);
    hinge->CaptureRestPose();
    Steps(1);
    EXPECT_TRUE(hinge->isBuilt());

    bar->gameObject().SetActive(false);
    EXPECT_FALSE(hinge->isBuilt());
    // Back elsewhere, bent 80 degrees: its limits are still measured from the captured
    // pose, so it is brought back to 60 (not taken as a new rest), and not torn apart.
    holder->SetPosition(Vec3(20, 5, 0));  // a teleport, not a move
    bar->transform().SetPositionAndRotation(Vec3(20, 5, 0),
                                            glm::angleAxis(glm::radians(80.0f), Vec3(1, 0, 0)));
    bar->SetVelocity(Vec3(0.0f));
    bar->gameObject().SetActive(true);
    Steps(20);
    EXPECT_TRUE(hinge->isBuilt());
    EXPECT_LE(PitchOf(*bar), 63.0f);
    EXPECT_GE(PitchOf(*bar), 50.0f);
    EXPECT_NEAR(glm::length(bar->transform().position() - Vec3(20, 5, 0)), 0.0f, 0.05f);

    // The holder's body leaving takes the joint with it; its coming back restores it.
    holder->SetEnabled(false);
    Steps(1);
    EXPECT_FALSE(hinge->isBuilt());
    holder->SetEnabled(true);
    Steps(1);
    EXPECT_TRUE(hinge->isBuilt());
    // A destroyed holder leaves the bar free, not joined to the world.
    engine->Destroy(&holder->gameObject());
    Steps(1);
    EXPECT_FALSE(hinge->isBuilt());
    PhysicsWorld::Of(*engine).SetGravity(Vec3(0.0f, -9.81f, 0.0f));
    Steps(30);
    EXPECT_LT(bar->transform().position().y, 4.0f);  // it falls
}

}  // namespace
}  // namespace engine
