/*
 * Checks the engine's physics queries (rays, sphere casts, probe casts, overlaps) in small scenes
 * whose answers can be worked out by hand. A test builds its colliders, often through Box, asks
 * its question and compares the collider's name and distance with the face that should be met. New
 * colliders are queried without a step, while a moved or destroyed object is followed by a
 * StepFrame before the next query counts on it. The expected distances rest on boxes being centred
 * on their object: size 1 at z 5 puts the near face at 4.5.
 */
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <string>

namespace engine {
namespace {

constexpr double kStep = 0.02;
// A mask with one layer set, so Bit(9) is 0x200. The layer must lie in 0 to 31, as a longer shift
// of a 32-bit value is undefined.
constexpr uint32_t Bit(int layer) {
    return 1u << layer;
}

class PhysicsQueries : public testing::EngineFixture {
  protected:
    // The object gets its place and layer before the collider is added, its size and trigger flag
    // after. Several tests query straight after this call, so they also check that those later
    // settings show without a step.
    BoxCollider* Box(const std::string& name, Vec3 position, Vec3 size, int layer = 0,
                     bool trigger = false) {
        GameObject* go = Create(name);
        go->transform().SetPosition(position);
        go->SetLayer(layer);
        auto* box = go->AddComponent<BoxCollider>();
        box->SetSize(size);
        box->SetTrigger(trigger);
        return box;
    }
    // Gives a miss a name too, so one comparison serves for hits and misses. It counts on a missed
    // cast leaving a fresh hit's collider null.
    std::string NameOf(const RaycastHit& hit) const {
        return hit.collider ? hit.collider->gameObject().name() : "<none>";
    }
};

// Along +Z from the origin: a trigger at z 2, a wall on layer 8 at z 4, one on layer 9 at z 6.
TEST_F(PhysicsQueries, RaysSkipMaskedLayersAndTriggersAsAsked) {
    // Each near face lies half a size before its centre: 1.5 for the trigger, 3.5 and 5.5 for the
    // walls, 0.75 for the small hidden box.
    Box("Trigger", Vec3(0, 0, 2), Vec3(1), 0, true);
    Box("Wall8", Vec3(0, 0, 4), Vec3(1), 8);
    Box("Wall9", Vec3(0, 0, 6), Vec3(1), 9);
    // The nearest of the four, so a mask that lets layer 2 in must report it first. The default
    // mask leaves that layer out, which is why those rows expect the trigger or Wall8 instead.
    Box("Hidden", Vec3(0, 0, 1), Vec3(0.5f), 2);  // "Ignore Raycast"
    struct Case {
        uint32_t mask;
        QueryTriggerInteraction triggers;
        // Matters only to the UseGlobal rows; an explicit Collide or Ignore must win over it.
        bool globalHitsTriggers;
        const char* expect;
        float distance;
    };
    using Q = QueryTriggerInteraction;
    // In the row with layers 0 and 9 the ray has two things to pass: the trigger is on an allowed
    // layer but ignored, and Wall8 is masked out, which leaves Wall9 at 5.5.
    const Case cases[] = {
        {Physics::DefaultRaycastLayers, Q::Collide, true, "Trigger", 1.5f},
        {Physics::DefaultRaycastLayers, Q::Ignore, true, "Wall8", 3.5f},
        {Physics::DefaultRaycastLayers, Q::UseGlobal, true, "Trigger", 1.5f},
        {Physics::DefaultRaycastLayers, Q::UseGlobal, false, "Wall8", 3.5f},
        {Bit(9), Q::Collide, true, "Wall9", 5.5f},
        {Bit(0) | Bit(9), Q::Ignore, true, "Wall9", 5.5f},
        {Bit(10), Q::Collide, true, "<none>", 0.0f},
        {Physics::AllLayers, Q::Collide, true, "Hidden", 0.75f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.expect) + " mask " + std::to_string(c.mask));
        // Set anew for each row, so that one row's setting does not carry over into the next.
        PhysicsWorld::Of(*engine).SetQueriesHitTriggers(c.globalHitsTriggers);
        RaycastHit hit;
        // The direction has length 2 on purpose: distances must still come back in metres, not in
        // multiples of the direction, so the trigger is at 1.5 and not 0.75.
        const bool found =
            Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 2), hit, 100.0f, c.mask, c.triggers);
        EXPECT_EQ(found, std::string(c.expect) != "<none>");
        EXPECT_EQ(NameOf(hit), c.expect);
        if (found) {
            EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            EXPECT_NEAR(hit.point.z, c.distance, 1e-3f);
            EXPECT_NEAR(hit.normal.z, -1.0f, 1e-4f);
        }
    }
    EXPECT_FALSE(Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 1), 3.0f, Bit(8)))
        << "the wall lies beyond the ray's length";
}

TEST_F(PhysicsQueries, RaycastAllListsEveryHitNearestFirst) {
    // Created far, near, middle, so creation order cannot pass for nearest-first. The far box's
    // top face is at y -9 + 0.5, hence 8.5 below; the middle one is a trigger and is listed
    // because the call asks for Collide.
    Box("Far", Vec3(0, -9, 0), Vec3(4, 1, 4));
    Box("Near", Vec3(0, -3, 0), Vec3(1));
    Box("Middle", Vec3(0, -6, 0), Vec3(1), 0, true);
    const auto hits = Physics::RaycastAll(*engine, Vec3(0, 0, 0), Vec3(0, -1, 0), 20.0f,
                                          Physics::AllLayers, QueryTriggerInteraction::Collide);
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(NameOf(hits[0]), "Near");
    EXPECT_EQ(NameOf(hits[1]), "Middle");
    EXPECT_EQ(NameOf(hits[2]), "Far");
    EXPECT_NEAR(hits[2].distance, 8.5f, 1e-3f);
}

TEST_F(PhysicsQueries, ABodysChildrenAnswerForThemselves) {
    // One body, two children on different layers: the mask picks the child, and the hit
    // names the child collider and the body.
    GameObject* car = Create("Car");
    car->transform().SetPosition(Vec3(0, 0, 10));
    auto* rb = car->AddComponent<Rigidbody>();
    rb->SetKinematic(true);
    GameObject* front = Create("Front", &car->transform());
    front->transform().SetLocalPosition(Vec3(0, 0, -1));
    front->SetLayer(8);
    front->AddComponent<BoxCollider>();
    GameObject* back = Create("Back", &car->transform());
    back->transform().SetLocalPosition(Vec3(0, 0, 1));
    back->SetLayer(9);
    // Direction 2 lays the capsule along Z. Its centre is at world z 10 + 1 = 11 and it reaches 1
    // m either way, so the ray meets it at z 10.
    back->AddComponent<CapsuleCollider>()->SetDirection(2);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 1), hit, 100.0f, Bit(8)));
    EXPECT_EQ(NameOf(hit), "Front");
    // Front has no Rigidbody of its own; the hit has to lead to the one on its parent.
    EXPECT_EQ(hit.rigidbody(), rb);
    // Front stands on the same line and nearer, so the ray reaches Back only because the mask
    // drops layer 8.
    ASSERT_TRUE(Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 1), hit, 100.0f, Bit(9)));
    EXPECT_EQ(NameOf(hit), "Back");
    EXPECT_NEAR(hit.distance, 10.0f, 1e-3f) << "the capsule's near cap, 2 m long along Z";
}

TEST_F(PhysicsQueries, ASphereCastFindsWhatTheRayMisses) {
    Box("Post", Vec3(0.8f, 0, 5), Vec3(1));  // its left face at x 0.3
    RaycastHit hit;
    // A ray has no width: it runs along x 0 and passes the post's face by 0.3 m. The 0.5 m sphere
    // covers that gap, the 0.25 m one below does not.
    EXPECT_FALSE(Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 1), hit, 20.0f));
    ASSERT_TRUE(Physics::SphereCast(*engine, Vec3(0), 0.5f, Vec3(0, 0, 1), hit, 20.0f));
    EXPECT_EQ(NameOf(hit), "Post");
    // The sphere first touches the near edge at x 0.3, z 4.5: its centre is then
    // sqrt(0.5^2 - 0.3^2) = 0.4 short of that face.
    EXPECT_NEAR(hit.distance, 4.1f, 0.03f);  // Bullet rounds box edges by 4 cm
    EXPECT_NEAR(hit.point.z, 4.5f, 0.02f);
    EXPECT_FALSE(Physics::SphereCast(*engine, Vec3(0), 0.25f, Vec3(0, 0, 1), hit, 20.0f))
        << "a thinner sphere passes by";
    // Contact comes after about 4.1 m of travel, so a cast of 4.0 m ends just before it.
    EXPECT_FALSE(Physics::SphereCast(*engine, Vec3(0), 0.5f, Vec3(0, 0, 1), hit, 4.0f))
        << "too short";
    // Colliders overlapping the start are not hits.
    Box("Around", Vec3(0), Vec3(2));
    // The new box spans -1 to 1 on each axis and holds the whole starting sphere, yet the cast
    // must report the post behind it.
    ASSERT_TRUE(Physics::SphereCast(*engine, Vec3(0), 0.5f, Vec3(0, 0, 1), hit, 20.0f));
    EXPECT_EQ(NameOf(hit), "Post");
}

TEST_F(PhysicsQueries, AProbeCastAgreesWithTheSphereCastItStandsInFor) {
    // Each case: one collider, a 0.5 m probe from the origin along +Z for 20 m.
    struct Case {
        const char* what;
        // Run once the object is in place, so the collider is added at its final position and
        // rotation and can be queried without a step.
        std::function<void(GameObject&)> build;
        Vec3 at;
        Quat rotation;
    };
    const auto box = [](Vec3 size) {
        // The size is captured by value because the returned function outlives this call; a
        // reference to the parameter would dangle.
        return [size](GameObject& go) { go.AddComponent<BoxCollider>()->SetSize(size); };
    };
    // Offsets count against the 0.5 m radius. The crate's corner is sqrt(0.25^2 + 0.25^2) = 0.35
    // off the axis, so it is touched; the wide post's face is at 1.05 - 0.5 = 0.55, so it is
    // missed; the capsule is 0.7 off, within 0.5 + 0.3.
    const Case cases[] = {
        {"a wall face-on", box(Vec3(4, 4, 1)), Vec3(0, 0, 6), math::Identity()},
        {"the edge of a post", box(Vec3(1)), Vec3(0.8f, 0, 5), math::Identity()},
        {"the corner of a crate", box(Vec3(1)), Vec3(0.75f, 0.75f, 5), math::Identity()},
        {"a post just wide of it", box(Vec3(1)), Vec3(1.05f, 0, 5), math::Identity()},
        {"a turned box", box(Vec3(2, 1, 2)), Vec3(0.5f, 0, 8), math::Euler(0, 45, 0)},
        {"a slope", box(Vec3(4, 0.2f, 6)), Vec3(0, -0.6f, 9), math::Euler(-20, 0, 0)},
        {"a ball", [](GameObject& go) { go.AddComponent<SphereCollider>()->SetRadius(0.5f); },
         Vec3(0.6f, 0.3f, 7), math::Identity()},
        {"a standing capsule",
         [](GameObject& go) {
             auto* c = go.AddComponent<CapsuleCollider>();
             c->SetRadius(0.3f);
             c->SetHeight(1.8f);
         },
         Vec3(-0.7f, 0.2f, 4), math::Identity()},
        {"a box it starts in", box(Vec3(2)), Vec3(0), math::Identity()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* go = Create("Thing");
        go->transform().SetPositionAndRotation(c.at, c.rotation);
        c.build(*go);
        RaycastHit sweep, probe;
        const bool swept = Physics::SphereCast(*engine, Vec3(0), 0.5f, Vec3(0, 0, 1), sweep, 20.0f);
        auto& world = PhysicsWorld::Of(*engine);
        const bool probed = world.ProbeCast(Vec3(0), 0.5f, Vec3(0, 0, 1), &probe, 20.0f);
        // Agreement includes the misses. Past this point both hits are filled or neither is, so
        // testing swept alone is enough.
        ASSERT_EQ(probed, swept);
        if (swept) {
            EXPECT_EQ(NameOf(probe), "Thing");
            // The 5 cm allowed here is more than the 4 cm by which Bullet rounds box edges.
            EXPECT_NEAR(probe.distance, sweep.distance, 0.05f);
            EXPECT_NEAR(probe.normal.y, sweep.normal.y, 0.05f) << "a slope reads as a slope";
        }
        // The cases share the same path along +Z, so the old collider must be gone before the next
        // one is cast at.
        engine->Destroy(go);
        StepFrame(kStep);
    }
}

TEST_F(PhysicsQueries, SphereChecksAnswerAsOverlapSphereWouldForAnythingAndForBodies) {
    Box("Wall", Vec3(3, 0, 0), Vec3(1));
    Box("Sensor", Vec3(0, 0, 3), Vec3(1), 0, true);
    GameObject* crate = Create("Crate");
    crate->transform().SetPosition(Vec3(-3, 0, 0));
    crate->AddComponent<Rigidbody>()->SetKinematic(true);
    crate->AddComponent<BoxCollider>()->SetSize(Vec3(1));
    auto& world = PhysicsWorld::Of(*engine);
    const auto ignore = QueryTriggerInteraction::Ignore;
    struct Case {
        Vec3 centre;
        float radius;
        // What is expected of the sphere: that it touches some collider that is not a trigger, and
        // that at least one of those belongs to a Rigidbody.
        bool anything, body;
    };
    // The boxes' near faces are 2.5 m from the origin. Radius 1 at x 1.8 reaches 2.8 and touches
    // the wall; radius 3 at the origin touches wall and crate at once.
    const Case cases[] = {
        {Vec3(0), 1.0f, false, false},           // nothing within a metre
        {Vec3(1.8f, 0, 0), 1.0f, true, false},   // the static wall only
        {Vec3(0, 0, 2.0f), 1.0f, false, false},  // the trigger, ignored
        {Vec3(-1.8f, 0, 0), 1.0f, true, true},   // the crate's body
        {Vec3(0), 3.0f, true, true},             // both
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.centre.x) + " " + std::to_string(c.centre.z) + " r " +
                     std::to_string(c.radius));
        // The full list is the reference: CheckSphere must say whether it is empty, BodyWithin
        // whether a collider in it has an attached body.
        const auto all = world.OverlapSphere(c.centre, c.radius, PhysicsWorld::kAllLayers, ignore);
        ASSERT_EQ(!all.empty(), c.anything);
        EXPECT_EQ(world.CheckSphere(c.centre, c.radius, PhysicsWorld::kAllLayers, ignore),
                  c.anything);
        const bool anyBody = std::any_of(all.begin(), all.end(),
                                         [](Collider* col) { return col->attachedRigidbody(); });
        EXPECT_EQ(anyBody, c.body);
        EXPECT_EQ(world.BodyWithin(c.centre, c.radius, PhysicsWorld::kAllLayers, ignore), c.body);
    }
}

TEST_F(PhysicsQueries, OverlapSphereFindsWhatItTouches) {
    Box("Inside", Vec3(0), Vec3(0.5f));
    Box("Touching", Vec3(1.4f, 0, 0), Vec3(1));  // its face at x 0.9
    Box("Outside", Vec3(0, 3, 0), Vec3(1));
    Box("Zone", Vec3(0, 0, 0.5f), Vec3(1), 0, true);
    // Sorted, because the order in which an overlap lists its colliders is not part of what is
    // tested.
    auto names = [](const std::vector<Collider*>& found) {
        std::vector<std::string> out;
        for (Collider* c : found)
            out.push_back(c->gameObject().name());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(names(Physics::OverlapSphere(*engine, Vec3(0), 1.0f, Physics::AllLayers,
                                           QueryTriggerInteraction::Collide)),
              (std::vector<std::string>{"Inside", "Touching", "Zone"}));
    EXPECT_EQ(names(Physics::OverlapSphere(*engine, Vec3(0), 1.0f, Physics::AllLayers,
                                           QueryTriggerInteraction::Ignore)),
              (std::vector<std::string>{"Inside", "Touching"}));
}

TEST_F(PhysicsQueries, QueriesSeeNewCollidersAtOnceAndMovedOnesAfterTheStep) {
    BoxCollider* box = Box("Box", Vec3(0, 0, 5), Vec3(1));
    EXPECT_TRUE(Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 1)));
    // The first ray was cast with no step after creation. A move is given one step, after which
    // the old place must be empty and the new one, 10 m aside, must answer.
    box->transform().SetPosition(Vec3(10, 0, 5));
    StepFrame(kStep);
    EXPECT_FALSE(Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 1)));
    EXPECT_TRUE(Physics::Raycast(*engine, Vec3(10, 0, 0), Vec3(0, 0, 1)));
    // Switching off must show at once: no step comes before the next ray.
    box->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(*engine, Vec3(10, 0, 0), Vec3(0, 0, 1)));
}

// A collider switched off keeps its built shape for the next switch-on; whatever changed in
// the meantime (size, place, scale, trigger flag, a body taking it up) still shows, and the
// same switch-on twice over answers as the first.
TEST_F(PhysicsQueries, AColliderSwitchedOffAndOnAgainAnswersForItsValuesThen) {
    struct Case {
        const char* change;
        std::function<void(BoxCollider&)> whileOff;
        float distance;  // to the hit along +Z from the origin; 0: no hit
    };
    // The distance is the centre's z less half the size: 5 - 1.5 = 3.5 for size 3, 5 - 2.5 = 2.5
    // for scale 5, 8 - 0.5 = 7.5 for the new place. The trigger row expects a miss because the
    // final ray ignores triggers.
    const Case cases[] = {
        {"nothing", [](BoxCollider&) {}, 4.5f},
        {"size", [](BoxCollider& b) { b.SetSize(Vec3(3.0f)); }, 3.5f},
        {"place", [](BoxCollider& b) { b.transform().SetPosition(Vec3(0, 0, 8)); }, 7.5f},
        {"scale", [](BoxCollider& b) { b.transform().SetLocalScale(Vec3(5.0f)); }, 2.5f},
        {"trigger", [](BoxCollider& b) { b.SetTrigger(true); }, 0.0f},
        {"body",
         [](BoxCollider& b) {
             auto* body = b.gameObject().AddComponent<Rigidbody>();
             body->SetKinematic(true);
             b.transform().SetPosition(Vec3(0, 0, 6));
         },
         5.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        BoxCollider* box = Box("Box", Vec3(0, 0, 5), Vec3(1));
        StepFrame(kStep);
        for (int round = 0; round < 2; ++round) {
            box->gameObject().SetActive(false);
            StepFrame(kStep);
            RaycastHit hit;
            EXPECT_FALSE(Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 1), hit, 20.0f));
            // The change is made in the first round only. The second round switches off and on
            // with nothing altered and must give the same answer.
            if (round == 0)
                c.whileOff(*box);
            box->gameObject().SetActive(true);
            StepFrame(kStep);
            const bool hits =
                Physics::Raycast(*engine, Vec3(0), Vec3(0, 0, 1), hit, 20.0f,
                                 Physics::DefaultRaycastLayers, QueryTriggerInteraction::Ignore);
            EXPECT_EQ(hits, c.distance > 0.0f);
            if (hits) {
                EXPECT_EQ(hit.collider, box);
                EXPECT_NEAR(hit.distance, c.distance, 1e-3f);
            }
        }
        // The next case puts its own box on the same line, so this one has to be gone first.
        engine->Destroy(&box->gameObject());
        StepFrame(kStep);
    }
}

TEST_F(PhysicsQueries, StaticTriangleMeshesAreHitAndRefusedOnBodies) {
    GameObject* go = Create("Ramp");
    auto* mesh = go->AddComponent<MeshCollider>();
    // A square at y 0 from -5 to 5, two triangles.
    mesh->SetMesh({{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast(*engine, Vec3(1, 3, 1), Vec3(0, -1, 0), hit));
    EXPECT_NEAR(hit.distance, 3.0f, 1e-3f);
    // Either side of the surface may give the normal, so only its size along Y is checked.
    EXPECT_NEAR(std::abs(hit.normal.y), 1.0f, 1e-4f);

    GameObject* moving = Create("Moving");
    moving->AddComponent<Rigidbody>()->SetKinematic(true);
    moving->transform().SetPosition(Vec3(20, 0, 0));
    // The ray below goes through the inside of this triangle, so it would hit if the mesh were
    // accepted. Even a kinematic body makes it refused, and the log names the object.
    moving->AddComponent<MeshCollider>()->SetMesh({{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}}, {0, 2, 1});
    EXPECT_FALSE(Physics::Raycast(*engine, Vec3(20, 3, 0), Vec3(0, -1, 0)));
    EXPECT_TRUE(log::Contains("'Moving' cannot move with a rigid body"));
}

}  // namespace
}  // namespace engine
