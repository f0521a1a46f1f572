/*
 * Checks which contact callbacks colliders send, to whom, in what order and with what data.
 * ContactLog behaviours on the objects write into one vector owned by the fixture, and the tests
 * step the world and then count entries or compare their order; collision details are read from
 * the copies a ContactLog keeps. Layers, trigger flags and bodies are set before stepping, since
 * contacts are found during a step. Removing a collider, hiding an object inside a callback and
 * throwing from one are covered as well.
 */
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace engine {
namespace {

constexpr double kStep = 0.02;

// Writes "<tag>.<Hook>:<other object>" for every contact callback it receives.
class ContactLog : public Behaviour {
  public:
    ContactLog(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}

    // Copies of the enter collisions only; stays and exits leave just a log entry.
    std::vector<Collision> collisions;
    // Optional extra action, run after the entry is logged, so whatever it triggers appears later
    // in the log. It stays empty unless a test sets it, and calling an empty std::function throws,
    // hence the check in OnTriggerEnter.
    std::function<void(Collider&)> onTriggerEnter;

    void OnTriggerEnter(Collider& other) override {
        Add("TriggerEnter", other);
        if (onTriggerEnter)
            onTriggerEnter(other);
    }
    void OnTriggerStay(Collider& other) override { Add("TriggerStay", other); }
    void OnTriggerExit(Collider& other) override { Add("TriggerExit", other); }
    void OnCollisionEnter(const Collision& c) override {
        Add("CollisionEnter", *c.collider);
        collisions.push_back(c);
    }
    void OnCollisionStay(const Collision& c) override { Add("CollisionStay", *c.collider); }
    void OnCollisionExit(const Collision& c) override { Add("CollisionExit", *c.collider); }

  private:
    // The logged name belongs to the object with the other collider, so a collider on a child is
    // reported under the child's name and not its body's.
    void Add(const char* hook, Collider& other) {
        log_.push_back(tag_ + "." + hook + ":" + other.gameObject().name());
    }
    std::vector<std::string>& log_;
    std::string tag_;
};

class PhysicsContacts : public testing::EngineFixture {
  protected:
    void Steps(int count) { StepFrames(count, kStep); }
    // Matches whole entries, so a wrong tag, hook or object name counts as zero.
    size_t Count(const std::string& entry) const {
        return size_t(std::count(log.begin(), log.end(), entry));
    }
    // Without a Rigidbody the box is static. The size is in full edge lengths.
    BoxCollider* StaticBox(const std::string& name, Vec3 position, Vec3 size) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        return box;
    }
    // Returns the body; tests get to the collider and the object through it.
    Rigidbody* Ball(const std::string& name, Vec3 position) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        go->AddComponent<SphereCollider>()->SetRadius(0.5f);
        return go->AddComponent<Rigidbody>();
    }

    std::vector<std::string> log;
};

TEST_F(PhysicsContacts, ABodyPassingThroughATriggerEntersStaysAndExitsOnce) {
    BoxCollider* gate = StaticBox("Gate", Vec3(0, 5, 0), Vec3(2, 2, 2));
    gate->SetTrigger(true);
    gate->gameObject().AddComponent<ContactLog>(log, "gate");
    // The ball's collider sits on a child: the body's object hears about it too.
    GameObject* car = Create("Car");
    car->transform().SetPosition(Vec3(-6, 5, 0));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetUseGravity(false);
    car->AddComponent<ContactLog>(log, "car");
    GameObject* hull = Create("Hull", &car->transform());
    hull->AddComponent<SphereCollider>()->SetRadius(0.5f);
    hull->AddComponent<ContactLog>(log, "hull");
    // At 5 m/s the car moves 0.1 m a step. The gate's half width of 1 plus the radius of 0.5 gives
    // the 1.5 m reach, so about 30 steps overlap: the first is the enter and the other 29 are
    // stays.
    rb->SetVelocity(Vec3(5, 0, 0));
    Steps(120);  // 12 m: from x = -6 to x = 6

    for (const char* who : {"car", "hull"}) {
        SCOPED_TRACE(who);
        const std::string tag = who;
        EXPECT_EQ(Count(tag + ".TriggerEnter:Gate"), 1u);
        EXPECT_EQ(Count(tag + ".TriggerExit:Gate"), 1u);
        // Overlapping while the centre is within 1.5 m of the gate's: 3 m at 0.1 m a step.
        EXPECT_NEAR(double(Count(tag + ".TriggerStay:Gate")), 29.0, 2.0);
    }
    // The gate hears the child that carries the collider, "Hull", and not the body's object "Car".
    EXPECT_EQ(Count("gate.TriggerEnter:Hull"), 1u);
    EXPECT_EQ(Count("gate.TriggerExit:Hull"), 1u);
    // Enter comes before every stay, exit after.
    const auto first = [&](const std::string& e) {
        // Gives log.size() when the entry is missing.
        return std::find(log.begin(), log.end(), e) - log.begin();
    };
    const auto last = [&](const std::string& e) {
        // Turns a reverse iterator into a forward index: with five entries and the match at index
        // 3, rend() is 4 away, and 4 - 1 = 3. A missing entry gives -1.
        return log.rend() - std::find(log.rbegin(), log.rend(), e) - 1;
    };
    EXPECT_LT(first("gate.TriggerEnter:Hull"), first("gate.TriggerStay:Hull"));
    EXPECT_GT(first("gate.TriggerExit:Hull"), last("gate.TriggerStay:Hull"));
    EXPECT_EQ(Count("gate.CollisionEnter:Hull"), 0u);
}

TEST_F(PhysicsContacts, ALandingReportsTheOtherColliderItsSpeedAndTheContact) {
    BoxCollider* ground = StaticBox("Ground", Vec3(0, -0.5f, 0), Vec3(20, 1, 20));
    ground->gameObject().AddComponent<ContactLog>(log, "ground");
    Rigidbody* ball = Ball("Ball", Vec3(0, 5.5f, 0));  // 5 m fall: about 9.9 m/s
    auto* ballLog = ball->gameObject().AddComponent<ContactLog>(log, "ball");
    auto* groundLog = ground->gameObject().GetComponent<ContactLog>();
    // The fall takes about 1 s, or 50 steps, which leaves some 30 steps of resting contact for the
    // stay count.
    Steps(80);

    // One enter only: the ball must not bounce off and land again. The assertion also guards the
    // index below.
    ASSERT_EQ(ballLog->collisions.size(), 1u);
    const Collision& hit = ballLog->collisions[0];
    EXPECT_EQ(hit.collider.Get(), ground);
    EXPECT_EQ(hit.gameObject.Get(), &ground->gameObject());
    // Empty because the ground has no Rigidbody; the ground's own record, checked further down,
    // names the ball's body.
    EXPECT_FALSE(hit.rigidbody);
    // The value is the other side's velocity minus the receiver's: 0 - (-9.9) = 9.9 for the ball,
    // and -9.9 for the ground.
    EXPECT_NEAR(hit.relativeVelocity.y, 9.9f, 0.4f) << "the ground rises toward the ball";
    ASSERT_GE(hit.contactCount(), 1);
    // The normal points toward the receiver, so it is up for the ball and down for the ground.
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f);
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.12f);  // up to one step's travel deep
    EXPECT_GT(hit.impulse.y, 0.0f);

    ASSERT_EQ(groundLog->collisions.size(), 1u);
    const Collision& felt = groundLog->collisions[0];
    EXPECT_EQ(felt.gameObject.Get(), &ball->gameObject());
    EXPECT_EQ(felt.rigidbody.Get(), ball);
    EXPECT_NEAR(felt.relativeVelocity.y, -9.9f, 0.4f);
    EXPECT_NEAR(felt.GetContact(0).normal.y, -1.0f, 1e-3f);
    EXPECT_GT(Count("ball.CollisionStay:Ground"), 10u);

    // A teleport breaks the contact without any collider being removed; the next step has to
    // notice and tell both sides.
    ball->SetPosition(Vec3(0, 20, 0));
    Steps(1);
    EXPECT_EQ(Count("ball.CollisionExit:Ground"), 1u);
    EXPECT_EQ(Count("ground.CollisionExit:Ball"), 1u);
}

TEST_F(PhysicsContacts, AColliderThatGoesAwaySendsItsExits) {
    struct Case {
        const char* name;
        std::function<void(Engine&, GameObject&)> remove;
    };
    // The first two leave the ball object in existence, the third destroys all of it, and the last
    // takes only the collider and leaves its body and log behind.
    const Case cases[] = {
        {"deactivated", [](Engine&, GameObject& go) { go.SetActive(false); }},
        {"disabled",
         [](Engine&, GameObject& go) { go.GetComponent<Collider>()->SetEnabled(false); }},
        {"destroyed", [](Engine& e, GameObject& go) { e.Destroy(&go); }},
        {"collider destroyed",
         [](Engine& e, GameObject& go) { e.Destroy(go.GetComponent<Collider>()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same names are used in each round, so entries left from the last one would spoil the
        // counts.
        log.clear();
        BoxCollider* zone = StaticBox("Zone", Vec3(0, 50, 0), Vec3(4));
        zone->SetTrigger(true);
        zone->gameObject().AddComponent<ContactLog>(log, "zone");
        Rigidbody* ball = Ball("Ball", Vec3(0, 50, 0));
        ball->SetUseGravity(false);
        ball->gameObject().AddComponent<ContactLog>(log, "ball");
        Steps(3);
        ASSERT_EQ(Count("zone.TriggerEnter:Ball"), 1u);

        c.remove(*engine, ball->gameObject());
        Steps(1);  // a destroyed object goes at the end of this frame
        // Taken after the removal step, so a stay sent during that step is allowed but none after
        // it.
        const size_t stays = Count("zone.TriggerStay:Ball");
        Steps(3);
        EXPECT_EQ(Count("zone.TriggerExit:Ball"), 1u);
        EXPECT_EQ(Count("zone.TriggerStay:Ball"), stays) << "no stay after the exit";
        engine->Destroy(&zone->gameObject());
        // One case has already destroyed the ball, so it is looked up again by name, as the old
        // pointer may no longer be valid.
        if (GameObject* left = engine->Find("Ball"))
            engine->Destroy(left);
        StepFrame(kStep);
    }
}

TEST_F(PhysicsContacts, APickupThatHidesItselfOnEnterStillReachesBothSidesInOrder) {
    BoxCollider* coin = StaticBox("Coin", Vec3(0, 1, 0), Vec3(1));
    coin->SetTrigger(true);
    auto* coinLog = coin->gameObject().AddComponent<ContactLog>(log, "coin");
    // The coin goes inactive in the middle of the enter callbacks, before the ball has been told
    // about it.
    coinLog->onTriggerEnter = [coin](Collider&) { coin->gameObject().SetActive(false); };
    Rigidbody* ball = Ball("Ball", Vec3(0, 1, 0));
    ball->SetUseGravity(false);
    ball->gameObject().AddComponent<ContactLog>(log, "ball");
    Steps(3);
    const std::vector<std::string> expected = {"coin.TriggerEnter:Ball", "ball.TriggerEnter:Coin",
                                               "ball.TriggerExit:Coin"};
    // Comparing the whole log also proves what is absent: no stays, and no exit for the coin,
    // which is inactive by then.
    EXPECT_EQ(log, expected);
}

TEST_F(PhysicsContacts, TheLayerMatrixDecidesWhatCollides) {
    PhysicsWorld& world = PhysicsWorld::Of(*engine);
    world.IgnoreLayerCollision(8, 9);
    // The pair was set as (8, 9) and is read as (9, 8): the matrix is symmetric.
    EXPECT_TRUE(world.GetIgnoreLayerCollision(9, 8));
    struct Case {
        int groundLayer, ballLayer;
        bool lands;
    };
    // The first two rows try the ignored pair both ways round. The third shows that ignoring 8
    // against 9 leaves 9 against itself alone.
    const Case cases[] = {{9, 8, false}, {8, 9, false}, {9, 9, true}, {0, 8, true}};
    float x = 0.0f;
    std::vector<std::pair<const Case*, Rigidbody*>> balls;
    for (const Case& c : cases) {
        BoxCollider* ground = StaticBox("Ground", Vec3(x, -0.5f, 0), Vec3(3, 1, 3));
        ground->gameObject().SetLayer(c.groundLayer);
        Rigidbody* ball = Ball("Ball", Vec3(x, 2, 0));
        ball->gameObject().SetLayer(c.ballLayer);
        balls.emplace_back(&c, ball);
        x += 10.0f;
    }
    // In 1.2 s a ball with nothing under it falls about 7 m, well past -1, while a supported one
    // lands after about 0.55 s.
    Steps(60);
    for (auto [c, ball] : balls) {
        SCOPED_TRACE("ground " + std::to_string(c->groundLayer) + ", ball " +
                     std::to_string(c->ballLayer));
        if (c->lands)
            EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);
        else
            EXPECT_LT(ball->transform().position().y, -1.0f);
    }
    // A layer changed at run time moves the collider into the new row of the matrix.
    world.IgnoreLayerCollision(0, 10);
    // The pair with layers 0 and 8, whose ball has landed. Moving it to layer 10 must take away
    // the support it is already resting on.
    Rigidbody* resting = balls[3].second;
    resting->gameObject().SetLayer(10);
    Steps(60);
    EXPECT_LT(resting->transform().position().y, -1.0f);
}

TEST_F(PhysicsContacts, TriggersNeedABodyOnOneSideAndCollisionsAMovingOne) {
    enum Kind { Static, StaticTrigger, Kinematic, KinematicTrigger, Dynamic };
    struct Case {
        Kind a, b;
        const char* expect;  // the hook the first object hears, or "" for nothing
    };
    const Case cases[] = {
        {StaticTrigger, Static, ""},
        {Kinematic, Static, ""},
        {Kinematic, Kinematic, ""},
        {KinematicTrigger, Static, "TriggerEnter"},
        {StaticTrigger, Kinematic, "TriggerEnter"},
        {StaticTrigger, Dynamic, "TriggerEnter"},
        {Dynamic, Static, "CollisionEnter"},
        {Kinematic, Dynamic, "CollisionEnter"},
    };
    auto make = [&](Kind kind, const std::string& name, Vec3 at) {
        GameObject* go = Create(name);
        go->transform().SetPosition(at);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetTrigger(kind == StaticTrigger || kind == KinematicTrigger);
        if (kind == Kinematic || kind == KinematicTrigger || kind == Dynamic) {
            auto* rb = go->AddComponent<Rigidbody>();
            // Dynamic is the one kind here with a body that is not kinematic. Gravity is off so
            // that it stays in the overlap.
            rb->SetKinematic(kind != Dynamic);
            rb->SetUseGravity(false);
        }
        return go;
    };
    float x = 0.0f;
    for (const Case& c : cases) {
        // The name comes from x, giving A0, B0, A10, B10 and so on. The checking loop replays the
        // same x values to rebuild these names.
        const std::string a = "A" + std::to_string(int(x));
        const std::string b = "B" + std::to_string(int(x));
        // Only the first object of a pair logs, so the table describes what that side hears.
        make(c.a, a, Vec3(x, 10, 0))->AddComponent<ContactLog>(log, a);
        make(c.b, b, Vec3(x + 0.5f, 10, 0));
        x += 10.0f;
    }
    Steps(2);
    x = 0.0f;
    for (const Case& c : cases) {
        const std::string a = "A" + std::to_string(int(x));
        const std::string b = "B" + std::to_string(int(x));
        SCOPED_TRACE(a);
        // Both hooks are counted for each pair, so hearing the wrong one fails too; an empty
        // expectation means zero for both.
        for (const char* hook : {"TriggerEnter", "CollisionEnter"})
            EXPECT_EQ(Count(a + "." + hook + ":" + b), std::string(c.expect) == hook ? 1u : 0u)
                << hook;
        x += 10.0f;
    }
}

TEST_F(PhysicsContacts, AFailingHandlerIsLoggedAndTheOthersStillRun) {
    struct Thrower : Behaviour {
        void OnTriggerEnter(Collider&) override { throw std::runtime_error("boom"); }
    };
    BoxCollider* gate = StaticBox("Gate", Vec3(0, 1, 0), Vec3(2));
    gate->SetTrigger(true);
    // Added before the ContactLog on the same object, to show that an exception from one behaviour
    // does not stop the next.
    gate->gameObject().AddComponent<Thrower>();
    gate->gameObject().AddComponent<ContactLog>(log, "gate");
    Rigidbody* ball = Ball("Ball", Vec3(0, 1, 0));
    ball->SetUseGravity(false);
    Steps(1);
    // Here log:: names the namespace although the fixture has a member called log, because a name
    // before :: is looked up only among namespaces, types and templates.
    EXPECT_TRUE(log::Contains("OnTriggerEnter of 'Gate' failed: boom"));
    EXPECT_EQ(Count("gate.TriggerEnter:Ball"), 1u);
}

}  // namespace
}  // namespace engine
