#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/VehicleHost.h"
#include "game/gameplay/GameManager.h"
#include "game/population/AddRigidbody.h"
#include "game/population/RagDollInstialte.h"
#include "game/population/Ragdoll.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/HumanoidFigure.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>

namespace citydrive {
namespace {

using namespace engine;
using Figure = kit::HumanoidFigure;

constexpr double kStep = 0.02;

// The player's mode and vehicle as a game manager would give them.
class FakeHost final : public VehicleHost {
  public:
    PlayerStatus mode = PlayerStatus::CarDriving;
    Ref<GameObject> vehicle;
    bool mission = false;
    PlayerStatus playerMode() const override { return mode; }
    ControlMode controlMode() const override { return ControlMode::simple; }
    GameObject* currentVehicle() const override { return vehicle.Get(); }
    VehicleScreens screens() const override { return {}; }
    bool missionRunning() const override { return mission; }
    void Failed() override {}
    void Stunt() override {}
    void CallReached() override {}
    void PanelShown() override {}
    void VehicleStarted() override {}
    Task CollectCoin(Behaviour&, Ref<GameObject>, Ref<GameObject>, const char*) override {
        co_return;
    }
};

class HostOwner : public Behaviour {};

class Impacts : public engine::testing::EngineFixture {
  protected:
    Impacts() {
        GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->SetSize(Vec3(400, 1, 400));
        GameObject* owner = Create("Host");
        VehicleHost::Register(*owner->AddComponent<HostOwner>(), host);
        GameObject* pools = Create("Ragdolls");
        pool = pools->AddComponent<RagdollPool>();
        pool->tunings.lifetime = 4.0f;
        pool->tunings.poolSize = 2;
    }
    void Steps(int count) { StepFrames(count, kStep); }

    // A person standing at `at` facing +Z, with the run-over volume.
    GameObject* Person(Vec3 at) {
        GameObject* person = Create("Person");
        person->SetActive(false);
        person->transform().SetPosition(at);
        Figure::Build(*person);
        person->AddComponent<kit::AICharacter>();
        MakeRunOverable(*person, pool, 5.0f, nullptr);
        person->SetActive(true);
        return person;
    }
    // A car-sized box the player drives, `ahead` m before `at` and coming at `speed`, kept at
    // that speed (a driven car is).
    Rigidbody* Car(Vec3 at, float ahead, float speed) {
        GameObject* car = Create("Car");
        car->SetTag("Player");
        car->transform().SetPosition(at + Vec3(0, 0.8f, -ahead));
        car->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 1.3f, 4.2f));
        auto* body = car->AddComponent<Rigidbody>();
        body->SetMass(1350.0f);
        body->SetFreezeRotation(true);
        body->SetVelocity(Vec3(0, 0, speed));
        host.vehicle = car;
        return body;
    }
    void Drive(Rigidbody& car, float speed, int steps) {
        for (int i = 0; i < steps; ++i) {
            Vec3 v = car.velocity();
            car.SetVelocity(Vec3(v.x, v.y, speed));
            Steps(1);
        }
    }
    static bool BodyShown(GameObject& person) {
        return person.GetComponent<Figure>()
            ->joint(Figure::kHips)
            ->parent()
            ->gameObject()
            .activeSelf();
    }

    FakeHost host;
    RagdollPool* pool = nullptr;
};

TEST_F(Impacts, APedestrianRunOverAtSpeedBecomesARagdollOneTouchedAtWalkingPaceDoesNot) {
    struct Case {
        const char* name;
        PlayerStatus mode;
        float speed;  // m/s
        bool knocked;
    };
    const Case cases[] = {
        {"car at 40 km/h", PlayerStatus::CarDriving, 11.0f, true},
        {"motorbike at 25 km/h", PlayerStatus::BikeDriving, 7.0f, true},
        {"car at walking pace", PlayerStatus::CarDriving, 1.3f, false},
        {"car creeping just under the speed", PlayerStatus::CarDriving, 4.5f, false},
        {"on foot, the character's own body", PlayerStatus::ThirdPerson, 11.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.mode = c.mode;
        GameObject* person = Person(Vec3(0, 0, 0));
        Rigidbody* car = Car(Vec3(0, 0, 0), 6.0f, c.speed);
        const int before = pool->inUse();
        // Long enough for the slow ones to reach and pass through the person too.
        Drive(*car, c.speed, int(9.0f / c.speed / kStep) + 5);
        auto* character = person->GetComponent<kit::AICharacter>();
        EXPECT_EQ(pool->inUse() - before, c.knocked ? 1 : 0);
        EXPECT_EQ(character->isDead(), c.knocked);
        EXPECT_EQ(BodyShown(*person), !c.knocked);
        // Once only: the car that goes on through the body knocks nothing more down.
        Drive(*car, c.speed, 20);
        EXPECT_EQ(pool->inUse() - before, c.knocked ? 1 : 0);
        engine->Destroy(person);
        engine->Destroy(&car->gameObject());
        RunFor(5.0, kStep);  // the body goes back to the pool after its lifetime
        EXPECT_EQ(pool->inUse(), 0);
    }
}

TEST_F(Impacts, ARagdollFallsAsOneBodyAndLiesStill) {
    GameObject* person = Person(Vec3(0, 0, 0));
    Rigidbody* car = Car(Vec3(0, 0, 0), 5.0f, 12.0f);
    Drive(*car, 12.0f, 30);
    ASSERT_EQ(pool->inUse(), 1);
    // The car brakes and stops; the body tumbles and comes to rest.
    for (int i = 0; i < 60; ++i) {
        car->SetVelocity(car->velocity() * 0.9f);
        Steps(1);
    }
    Ragdoll* ragdoll = nullptr;
    for (Transform* child : pool->transform().children())
        if (auto* r = child->GetComponent<Ragdoll>(); r && r->inUse())
            ragdoll = r;
    ASSERT_NE(ragdoll, nullptr);
    float fastest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        Steps(1);
        for (int j = 0; j < Figure::kJointCount; ++j)
            fastest = std::max(fastest, glm::length(ragdoll->part(Figure::Joint(j))->velocity()));
    }
    // Not thrown apart or flung: no part faster than it was thrown, long after the hit...
    EXPECT_LT(fastest, 12.0f);
    std::array<Vec3, Figure::kJointCount> before{};
    for (int j = 0; j < Figure::kJointCount; ++j)
        before[size_t(j)] = ragdoll->part(Figure::Joint(j))->transform().position();
    Steps(40);
    // ...lying on the ground, not standing, every limb still at its joint.
    const Vec3 hips = ragdoll->part(Figure::kHips)->transform().position();
    const Vec3 head = ragdoll->part(Figure::kHead)->transform().position();
    EXPECT_LT(head.y, 0.8f) << "the head stands at " << head.y;
    EXPECT_LT(hips.y, 0.6f);
    EXPECT_GT(hips.y, -0.05f);  // on the ground, not through it
    const Figure* figure = person->GetComponent<Figure>();
    constexpr int kParent[] = {-1, 0, 1, 1, 1, 3, 4, 0, 0, 7, 8};
    for (int j = 1; j < Figure::kJointCount; ++j) {
        SCOPED_TRACE(figure->joint(Figure::Joint(j))->gameObject().name());
        const Transform& own = ragdoll->part(Figure::Joint(j))->transform();
        const Transform& parent = ragdoll->part(Figure::Joint(kParent[j]))->transform();
        // Where the part hangs from its parent, as laid out in the figure.
        const Vec3 socket = parent.TransformPoint(figure->joint(Figure::Joint(j))->localPosition());
        EXPECT_LT(glm::length(own.position() - socket), 0.08f);
        // ...and still: no limb twitching on.
        EXPECT_LT(glm::length(own.position() - before[size_t(j)]), 0.02f);
    }
}

}  // namespace
}  // namespace citydrive

namespace citydrive {
namespace {

TEST_F(Impacts, ARagdollGoesBackToThePoolAndItsPartsServeTheNext) {
    // Two knock-downs a lifetime apart: one set of parts, dressed anew.
    pool->tunings.poolSize = 2;
    Ragdoll* first = nullptr;
    std::shared_ptr<Material> firstShirt;
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        GameObject* person = Person(Vec3(float(round) * 20.0f, 0, 0));
        // A shirt of its own, so the dressing shows.
        auto shirt = std::make_shared<Material>("Shirt");
        person->GetComponent<Figure>()
            ->joint(Figure::kTorso)
            ->GetComponent<MeshRenderer>()
            ->SetSharedMaterial(shirt);
        Rigidbody* car = Car(Vec3(float(round) * 20.0f, 0, 0), 5.0f, 12.0f);
        Drive(*car, 12.0f, 30);
        ASSERT_EQ(pool->inUse(), 1);
        EXPECT_EQ(pool->built(), 1);
        Ragdoll* now = nullptr;
        for (Transform* child : pool->transform().children())
            if (auto* r = child->GetComponent<Ragdoll>(); r && r->inUse())
                now = r;
        ASSERT_NE(now, nullptr);
        if (round == 0)
            first = now;
        EXPECT_EQ(now, first);
        EXPECT_EQ(now->part(Figure::kTorso)->GetComponent<MeshRenderer>()->sharedMaterial(), shirt);
        // Where this person stood, not where the last one lay.
        EXPECT_LT(
            std::abs(now->part(Figure::kHips)->transform().position().x - float(round) * 20.0f),
            2.0f);
        engine->Destroy(&car->gameObject());
        RunFor(5.0, kStep);  // its lifetime over, no camera looking: put away
        EXPECT_EQ(pool->inUse(), 0);
        EXPECT_FALSE(now->gameObject().activeSelf());
    }
    // With every one lying, the next takes the longest lying, never more than the pool holds.
    for (int i = 0; i < 3; ++i) {
        Person(Vec3(-40.0f - 20.0f * float(i), 0, 0));
        Rigidbody* car = Car(Vec3(-40.0f - 20.0f * float(i), 0, 0), 5.0f, 12.0f);
        Drive(*car, 12.0f, 30);
        engine->Destroy(&car->gameObject());
    }
    EXPECT_EQ(pool->built(), 2);
    EXPECT_EQ(pool->inUse(), 2);
}

// A bin standing on the ground, its reach a little wider than itself.
AddRigidbody* Prop(Engine& engine, Vec3 at) {
    GameObject* prop = engine.CreateGameObject("Bin");
    prop->transform().SetPosition(at);
    auto* solid = prop->AddComponent<BoxCollider>();
    solid->SetCenter(Vec3(0, 0.5f, 0));
    solid->SetSize(Vec3(0.6f, 1.0f, 0.6f));
    auto* reach = prop->AddComponent<BoxCollider>();
    reach->SetTrigger(true);
    reach->SetCenter(Vec3(0, 0.5f, 0));
    reach->SetSize(Vec3(2.2f, 1.8f, 2.2f));
    return prop->AddComponent<AddRigidbody>();
}

TEST_F(Impacts, AKnockedPropFreezesWhereItFellAndComesBackAfterItsTime) {
    struct Case {
        const char* name;
        bool mission;
    };
    for (const Case& c : {Case{"free drive", false}, Case{"in a mission", true}}) {
        SCOPED_TRACE(c.name);
        host.mission = c.mission;
        const Vec3 at(c.mission ? 30.0f : 0.0f, 0.0f, 0.0f);
        AddRigidbody* prop = Prop(*engine, at);
        Steps(2);
        EXPECT_FALSE(prop->loose());
        Rigidbody* car = Car(at, 6.0f, 10.0f);
        Drive(*car, 10.0f, 60);
        engine->Destroy(&car->gameObject());
        EXPECT_TRUE(prop->loose());
        const Vec3 knockedTo = prop->transform().position();
        EXPECT_GT(glm::length(knockedTo - at), 1.0f);  // it was thrown
        // 1.2 s after the hit; then on to 5 s and 10 s after it.
        RunFor(4.5, kStep);
        EXPECT_EQ(prop->loose(), c.mission);
        if (!c.mission) {
            const Vec3 frozen = prop->transform().position();
            RunFor(2.0, kStep);
            EXPECT_NEAR(glm::length(prop->transform().position() - frozen), 0.0f, 1e-4f);
        }
        RunFor(5.0, kStep);
        if (c.mission) {
            EXPECT_TRUE(prop->loose());
            EXPECT_GT(glm::length(prop->transform().position() - at), 1.0f);
        } else {
            EXPECT_FALSE(prop->loose());
            EXPECT_NEAR(glm::length(prop->transform().position() - at), 0.0f, 1e-4f);
            EXPECT_NEAR(math::Angle(prop->transform().rotation(), math::Identity()), 0.0f, 0.01f);
            EXPECT_FALSE(prop->trig);
        }
    }
    // A walker's kinematic volume and a trigger passing by loosen nothing.
    AddRigidbody* bin = Prop(*engine, Vec3(-30, 0, 0));
    GameObject* person = Person(Vec3(-30, 0, -3));
    Steps(2);
    person->transform().SetPosition(Vec3(-30, 0, 0));
    Steps(10);
    EXPECT_FALSE(bin->loose());
}

// The jump pad reads the game manager's impulses.
class JumpPad : public engine::testing::EngineFixture {
  protected:
    JumpPad() {
        GameplayContext::For(*engine);
        GameObject* managers = Create("GameManager");
        manager = managers->AddComponent<GameManager>();
        manager->jumpForceUp = 2700;  // 2 m/s forward on the car below
        manager->jumpeUp = 6750;      // 5 m/s up
        GameObject* pad = Create("JumpPad");
        pad->transform().SetPosition(Vec3(0, 0.5f, 0));
        auto* volume = pad->AddComponent<BoxCollider>();
        volume->SetTrigger(true);
        volume->SetSize(Vec3(5, 1, 1.5f));
        adforce = pad->AddComponent<Adforce>();
        GameObject* go = Create("Car");
        go->transform().SetPosition(Vec3(0, 3.0f, -6.0f));
        go->AddComponent<BoxCollider>()->SetSize(Vec3(1.8f, 1.3f, 4.2f));
        car = go->AddComponent<Rigidbody>();
        car->SetMass(1350.0f);
        car->SetUseGravity(false);
        car->SetFreezeRotation(true);
        manager->CurrentCar = go;
        manager->TpsStatus = PlayerStatus::CarDriving;
    }
    GameManager* manager = nullptr;
    Adforce* adforce = nullptr;
    Rigidbody* car = nullptr;
};

TEST_F(JumpPad, TheCarIsThrownForwardAndHalfASecondLaterUp) {
    car->SetVelocity(Vec3(0, -4.0f, 4.0f));  // coming down onto the pad
    for (int i = 0; i < 100 && adforce->throws() == 0; ++i)
        StepFrame(kStep);
    ASSERT_EQ(adforce->throws(), 1);
    car->SetVelocity(Vec3(0.0f, 0.0f, car->velocity().z));
    EXPECT_NEAR(car->velocity().z, 4.0f + 2.0f, 0.05f);
    // Up only once half a second of real time has passed.
    RunFor(0.45, kStep);
    EXPECT_NEAR(car->velocity().y, 0.0f, 0.01f);
    RunFor(0.1, kStep);
    EXPECT_NEAR(car->velocity().y, 5.0f, 0.05f);
    // Its several colliders and the rest of the drive over the pad throw it once.
    EXPECT_EQ(adforce->throws(), 1);
    // On foot nobody is thrown, and neither is the parked car next to the character.
    manager->TpsStatus = PlayerStatus::ThirdPerson;
    car->SetVelocity(Vec3(0.0f));
    car->transform().SetPosition(Vec3(0, 3.0f, -6.0f));
    StepFrame(kStep);
    car->SetVelocity(Vec3(0, -4.0f, 4.0f));
    RunFor(1.0, kStep);
    EXPECT_EQ(adforce->throws(), 1);
}

}  // namespace
}  // namespace citydrive
