/*
 * Checks 2D trigger and collision callbacks by running frames, and checks the overlap test
 * directly on plain shapes. In the first two tests, logging behaviours on several objects append
 * to one string vector in the fixture, and the test then counts exact entries such as
 * "zone.TriggerEnter:Ball". Enters come out of StepFrame, so the objects must be set up before it
 * runs, while deactivating an object sends its exit without waiting for a frame. The last test
 * needs no objects and hands shapes straight to Physics2D::Overlap.
 */
#include "engine/physics/Physics2D.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/CircleCollider2D.h"
#include "engine/physics/Collision2D.h"
#include "engine/physics/Rigidbody2D.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr double kStep = 0.02;

class Log2D : public Behaviour {
  public:
    // The log is held by reference, so behaviours on different objects write into one list in call
    // order. The vector must outlive them.
    Log2D(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}
    std::vector<Collision2D> hits;

    void OnTriggerEnter2D(Collider2D& other) override { Add("TriggerEnter", other); }
    void OnTriggerExit2D(Collider2D& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter2D(const Collision2D& c) override {
        Add("CollisionEnter", *c.collider);
        hits.push_back(c);
    }

  private:
    // The name logged is that of the object carrying the other collider, so a part of the wheel
    // shows up as "Peg0", not "Wheel".
    void Add(const char* hook, Collider2D& other) {
        log_.push_back(tag_ + "." + hook + ":" + other.gameObject().name());
    }
    std::vector<std::string>& log_;
    std::string tag_;
};

class Physics2DTest : public testing::EngineFixture {
  protected:
    size_t Count(const std::string& entry) const {
        return size_t(std::count(log.begin(), log.end(), entry));
    }
    std::vector<std::string> log;
};

// A wheel of four box segments (triggers) with a peg (circle) between each pair, turning under
// a fixed pointer above it, as the prize wheel does.
TEST_F(Physics2DTest, APointerEntersTheSegmentsAndStrikesThePegsOfATurningWheel) {
    GameObject* wheel = Create("Wheel");
    wheel->transform().SetPosition(Vec3(500, 500, 0));
    wheel->AddComponent<Rigidbody2D>();
    for (int i = 0; i < 4; ++i) {
        const float angle = float(i) * 90.0f;
        GameObject* segment = Create("Segment" + std::to_string(i), &wheel->transform());
        segment->transform().SetLocalRotation(math::Euler(0, 0, angle));
        // The offset is turned by the same angle as the segment, so each box faces outward and
        // covers radii 100 to 200 from the hub (150 plus or minus half of 100).
        segment->transform().SetLocalPosition(math::Euler(0, 0, angle) * Vec3(0, 150, 0));
        auto* box = segment->AddComponent<BoxCollider2D>();
        box->SetSize(Vec2(150, 100));
        box->SetTrigger(true);
        segment->AddComponent<Log2D>(log, segment->name());
        GameObject* peg = Create("Peg" + std::to_string(i), &wheel->transform());
        peg->transform().SetLocalPosition(math::Euler(0, 0, angle + 45.0f) * Vec3(0, 200, 0));
        peg->AddComponent<CircleCollider2D>()->SetRadius(10);
        peg->AddComponent<Log2D>(log, peg->name());
    }
    GameObject* pointer = Create("Pointer");
    pointer->transform().SetPosition(Vec3(500, 700, 0));
    // The pointer has no body of its own; the wheel's Rigidbody2D serves both sides. Its centre
    // lies 200 above the hub, on the circle the pegs travel.
    pointer->AddComponent<CircleCollider2D>()->SetRadius(15);
    auto* pointerLog = pointer->AddComponent<Log2D>(log, "pointer");

    // One full turn, 3 degrees a step, from where the pointer sits between a segment and a
    // peg.
    for (int step = 0; step <= 120; ++step) {
        // At 30 degrees the pointer touches nothing: it is 200 * sin 30 = 100 from Segment0's
        // centre line, so 25 from the side at 75, against a radius of 15. Peg3, at -15 degrees, is
        // about 52 away against radii summing to 25. After 120 steps the wheel is back in this
        // pose, so each enter has had its exit.
        wheel->transform().SetRotation(math::Euler(0, 0, 30.0f + 3.0f * float(step)));
        StepFrame(kStep);
    }
    for (int i = 0; i < 4; ++i) {
        const std::string segment = "Segment" + std::to_string(i);
        const std::string peg = "Peg" + std::to_string(i);
        SCOPED_TRACE(segment);
        EXPECT_EQ(Count(segment + ".TriggerEnter:Pointer"), 1u);
        EXPECT_EQ(Count(segment + ".TriggerExit:Pointer"), 1u);
        EXPECT_EQ(Count(peg + ".CollisionEnter:Pointer"), 1u);
        EXPECT_EQ(Count("pointer.CollisionEnter:" + peg), 1u);
    }
    // Parts of one body never meet each other: every contact is with the pointer.
    for (const std::string& e : log)
        EXPECT_TRUE(e.rfind("pointer.", 0) == 0 || e.ends_with(":Pointer")) << e;
    ASSERT_FALSE(pointerLog->hits.empty());
    const Collision2D& strike = pointerLog->hits[0];
    // In a Collision2D, otherCollider is the receiver's own collider and collider is the one it
    // met.
    EXPECT_EQ(strike.otherCollider.Get(), pointer->GetComponent<Collider2D>());
    EXPECT_TRUE(strike.rigidbody) << "the peg's body is the wheel's";
    // No velocity is set anywhere; the motion comes from turning the transform. Three degrees at
    // radius 200 is about 10.5 units per 0.02 s step, or some 520 units per second.
    EXPECT_GT(glm::length(strike.relativeVelocity), 100.0f) << "the peg sweeps past";
    ASSERT_EQ(strike.contactCount(), 1);
    const ContactPoint2D& contact = strike.contacts[0];
    EXPECT_NEAR(glm::length(contact.normal), 1.0f, 1e-4f);
    EXPECT_GT(glm::dot(contact.normal, Vec2(500, 700) - contact.point), 0.0f)
        << "pointing away from the peg, toward the pointer";
}

TEST_F(Physics2DTest, ATriggerThatGoesAwaySendsItsExitAndLoneShapesNeverMeet) {
    GameObject* zone = Create("Zone");
    auto* box = zone->AddComponent<BoxCollider2D>();
    box->SetSize(Vec2(100, 100));
    box->SetTrigger(true);
    zone->AddComponent<Log2D>(log, "zone");
    GameObject* lone = Create("Lone");
    lone->AddComponent<CircleCollider2D>()->SetRadius(10);  // no body on either side
    StepFrame(kStep);
    EXPECT_TRUE(log.empty());

    GameObject* ball = Create("Ball");
    ball->AddComponent<Rigidbody2D>();
    ball->AddComponent<CircleCollider2D>()->SetRadius(10);
    StepFrame(kStep);
    EXPECT_EQ(Count("zone.TriggerEnter:Ball"), 1u);
    // The exit is checked before another frame runs, so deactivating must deliver it at once.
    ball->SetActive(false);
    EXPECT_EQ(Count("zone.TriggerExit:Ball"), 1u);
    StepFrame(kStep);
    EXPECT_EQ(Count("zone.TriggerEnter:Ball"), 1u);
}

TEST_F(Physics2DTest, ShapesOverlapByTheirTurnedOutlines) {
    using K = Shape2D::Kind;
    auto circle = [](Vec2 c, float r) {
        Shape2D s;
        s.kind = K::Circle;
        s.center = c;
        s.radius = r;
        return s;
    };
    auto box = [](Vec2 c, Vec2 half, float degrees) {
        Shape2D s;
        s.kind = K::Box;
        s.center = c;
        s.halfExtents = half;
        s.angle = degrees * math::kDeg2Rad;
        return s;
    };
    struct Case {
        const char* name;
        Shape2D a, b;
        bool overlap;
    };
    // Several cases fail a simpler test. The circle at (1.8, 1.8) overlaps the box's bounds but is
    // 0.8 * 1.41 = 1.13 from the corner. The turned box at (2.3, 2.3) reaches down to 2.3 - 1.41 =
    // 0.89 on both world axes, so only its own turned axis shows the gap.
    const Case cases[] = {
        {"circles touching", circle({0, 0}, 1), circle({1.9f, 0}, 1), true},
        {"circles apart", circle({0, 0}, 1), circle({2.1f, 0}, 1), false},
        {"circle at a box's side", circle({1.95f, 0}, 1), box({0, 0}, {1, 1}, 0), true},
        {"circle off a box's corner", circle({1.8f, 1.8f}, 1), box({0, 0}, {1, 1}, 0), false},
        {"circle by a turned box's corner", circle({2.2f, 0}, 1), box({0, 0}, {1, 1}, 45), true},
        {"boxes side by side", box({0, 0}, {1, 1}, 0), box({1.9f, 0}, {1, 1}, 0), true},
        {"turned box clears a corner", box({0, 0}, {1, 1}, 0), box({2.3f, 2.3f}, {1, 1}, 45),
         false},
        {"turned box reaches a side", box({0, 0}, {1, 1}, 0), box({2.3f, 0}, {1, 1}, 45), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Physics2D::Overlap(c.a, c.b), c.overlap);
        // The answer must not depend on argument order, which matters most for the mixed circle
        // and box pairs.
        EXPECT_EQ(Physics2D::Overlap(c.b, c.a), c.overlap);
    }
}

}  // namespace
}  // namespace engine
