#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Animator.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/dog/BallThrowManager.h"
#include "game/dog/DestroyAfter.h"
#include "game/dog/DogController.h"
#include "game/dog/DogFigure.h"
#include "kit/analytics/GameAnalytics.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <string_view>

namespace citydrive {
namespace {

using engine::GameObject;
using engine::Ref;
using engine::Vec3;

constexpr int kIgnoreRaycast = 2;

// Flat ground, the character at the origin facing +Z, and the dog at its right with its
// figure, its throw button and its ball in the mouth.
class DogFetch : public engine::testing::EngineFixture {
  protected:
    DogFetch() {
        engine::log::SetEnabled(false);
        kit::analytics::GameAnalytics::Of(*engine).Initialize();
        Box("Ground", Vec3(0.0f, -0.5f, 0.0f), Vec3(200.0f, 1.0f, 200.0f));
        character = Create("Character");
        button = Create("DogButton");
        GameObject* dogObject = Create("Dog");
        dogObject->SetActive(false);
        dogObject->transform().SetPosition(Vec3(1.0f, 0.0f, 0.0f));
        DogFigure* figure = DogFigure::Build(*dogObject);
        dog = dogObject->AddComponent<DogController>();
        dog->player = &character->transform();
        dog->mouth = figure->mouth();
        dog->DogButton = button;
        dogObject->SetActive(true);
        StepFrame();
    }

    GameObject* Box(const std::string& name, Vec3 centre, Vec3 size) {
        GameObject* box = Create(name);
        box->transform().SetPosition(centre);
        box->AddComponent<engine::BoxCollider>()->SetSize(size);
        return box;
    }

    // A resting ball at `at` that ends itself after `lifetime` seconds.
    GameObject* Ball(Vec3 at, float lifetime = 30.0f) {
        GameObject* ball = Create("Ball");
        ball->SetLayer(kIgnoreRaycast);
        ball->transform().SetPosition(at + Vec3(0.0f, 0.05f, 0.0f));
        ball->AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
        ball->AddComponent<engine::Rigidbody>()->SetMass(0.06f);
        ball->AddComponent<DestroyAfter>()->time = lifetime;
        return ball;
    }

    // What a fetch went through, frame by frame, until the dog follows again.
    struct Seen {
        std::set<DogState> states;
        bool carriedWhileReturning = false;
        bool buttonShownDuringFetch = false;
        float lowest = 1e9f;
        float furthestZ = -1e9f;
        double seconds = 0.0;
    };
    Seen RunFetch(double limit = 40.0) {
        Seen seen;
        while (seen.seconds < limit) {
            StepFrame();
            seen.seconds += kFrame;
            seen.states.insert(dog->state());
            if (dog->state() == DogState::Returning && dog->mouth->gameObject().activeSelf())
                seen.carriedWhileReturning = true;
            if (dog->isFetching() && button->activeSelf())
                seen.buttonShownDuringFetch = true;
            const Vec3 at = dog->transform().position();
            seen.lowest = std::min(seen.lowest, at.y);
            seen.furthestZ = std::max(seen.furthestZ, at.z);
            if (!dog->isFetching())
                break;
        }
        return seen;
    }

    static float Flat(Vec3 a, Vec3 b) { return glm::length(Vec3(a.x - b.x, 0.0f, a.z - b.z)); }

    GameObject* character = nullptr;
    GameObject* button = nullptr;
    DogController* dog = nullptr;
};

// The dog keeps to the character's right at its pace, its legs going from a stand to a trot
// to a run with the speed, and turns with it; beside a character that stands, it sits.
TEST_F(DogFetch, ItTrotsAtTheRightAtTheCharactersPaceAndTurnsWithIt) {
    engine::Animator* legs = dog->GetComponent<engine::Animator>();
    ASSERT_NE(legs, nullptr);
    struct Case {
        float speed;  // m/s along +Z
        std::string_view state;
    };
    const Case cases[] = {{1.4f, dog::kTrot}, {5.5f, dog::kRun}, {0.0f, dog::kSit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        for (int frame = 0; frame < 360; ++frame) {
            character->transform().Translate(Vec3(0.0f, 0.0f, c.speed * float(kFrame)),
                                             engine::Space::World);
            StepFrame();
        }
        EXPECT_EQ(legs->currentStateName(), c.state);
        const Vec3 offset = dog->transform().position() - character->transform().position();
        EXPECT_NEAR(offset.x, 1.0f, 0.05f);
        EXPECT_NEAR(offset.z, 0.0f, 0.05f);
    }
    // A quarter turn to the left: the dog's place swings round and it faces the new way.
    character->transform().SetRotation(engine::math::Euler(Vec3(0.0f, -90.0f, 0.0f)));
    RunFor(3.0);
    const Vec3 offset = dog->transform().position() - character->transform().position();
    EXPECT_NEAR(offset.x, 0.0f, 0.05f);
    EXPECT_NEAR(offset.z, 1.0f, 0.05f);
    EXPECT_GT(glm::dot(dog->transform().forward(), Vec3(-1.0f, 0.0f, 0.0f)), 0.98f);
}

// Wherever the ball lies (ahead, behind, already at the dog's paws), the dog runs to it, waits,
// carries it back in its mouth and drops it at the character's right, and the button is back.
TEST_F(DogFetch, TheBallIsBroughtBackToTheCharactersRightSide) {
    const Vec3 side(1.0f, 0.0f, 0.0f);
    struct Case {
        const char* where;
        Vec3 at;
        bool carried;  // seen in the mouth on the way back; one at the side needs no way back
    };
    const Case cases[] = {
        {"ahead", Vec3(2.0f, 0.0f, 12.0f), true},
        {"behind on the left", Vec3(-6.0f, 0.0f, -5.0f), true},
        {"at its paws", Vec3(1.2f, 0.0f, 0.2f), false},
    };
    int fetched = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        Ref<GameObject> ball = Ball(c.at);
        StepFrames(30);  // the ball settles
        dog->ball = &ball->transform();
        dog->ThrowBall();
        EXPECT_FALSE(button->activeSelf());
        const Seen seen = RunFetch();
        ASSERT_FALSE(dog->isFetching());
        EXPECT_TRUE(seen.states.count(DogState::Waiting));
        EXPECT_EQ(seen.carriedWhileReturning, c.carried);
        EXPECT_FALSE(seen.buttonShownDuringFetch);
        EXPECT_TRUE(button->activeSelf());
        EXPECT_EQ(dog->fetched(), ++fetched);
        EXPECT_LE(Flat(dog->transform().position(), side), dog->arriveDistance + 0.01f);
        EXPECT_FALSE(dog->mouth->gameObject().activeSelf());
        // Dropped from the mouth at the character's side; it lies there a moment, then goes.
        ASSERT_TRUE(ball);
        StepFrames(30);
        ASSERT_TRUE(ball);
        EXPECT_TRUE(ball->activeSelf());
        EXPECT_LT(Flat(ball->transform().position(), side), 0.9f);
        RunFor(dog->dropLinger);
        EXPECT_FALSE(ball);
    }
}

// The fetch needs the ball until the drop: one whose lifetime runs out mid-fetch must not
// leave the dog running after nothing, with the button hidden for good.
TEST_F(DogFetch, ABallThatGoesMidFetchEndsTheFetchAndTheDogComesBack) {
    Ref<GameObject> ball = Ball(Vec3(0.0f, 0.0f, 14.0f), 0.6f);
    dog->ball = &ball->transform();
    dog->ThrowBall();
    const Seen seen = RunFetch();
    EXPECT_FALSE(ball);
    EXPECT_FALSE(dog->isFetching());
    EXPECT_FALSE(seen.carriedWhileReturning);
    EXPECT_EQ(dog->fetched(), 0);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_LE(Flat(dog->transform().position(), Vec3(1.0f, 0.0f, 0.0f)), 0.51f);
}

// A ball behind a wall: the dog goes no further than the wall, never sinks under the ground,
// gives up and comes back without it, and the ball does not stay lying there.
TEST_F(DogFetch, ABallBehindAWallIsGivenUpWithoutPassingThroughIt) {
    Box("Wall", Vec3(0.0f, 1.5f, 6.0f), Vec3(30.0f, 3.0f, 0.4f));
    Ref<GameObject> ball = Ball(Vec3(1.0f, 0.0f, 9.0f));
    StepFrames(10);
    dog->ball = &ball->transform();
    dog->ThrowBall();
    const Seen seen = RunFetch();
    EXPECT_FALSE(dog->isFetching());
    EXPECT_LT(seen.furthestZ, 5.8f - dog->bodyRadius + 0.05f);
    EXPECT_GT(seen.lowest, -0.01f);
    EXPECT_EQ(dog->fetched(), 0);
    EXPECT_LT(seen.seconds, dog->LongestFetch());
    StepFrame();
    EXPECT_FALSE(ball);
}

// The player gets into a vehicle mid-fetch: the dog is switched off, its ball goes and its
// mouth is empty; back on foot, the button is there again.
TEST_F(DogFetch, HiddenMidFetchTheBallGoesAndTheButtonComesBackWithTheDog) {
    Ref<GameObject> ball = Ball(Vec3(0.0f, 0.0f, 10.0f));
    dog->ball = &ball->transform();
    dog->ThrowBall();
    RunFor(1.0);
    ASSERT_EQ(dog->state(), DogState::Running);
    dog->gameObject().SetActive(false);
    StepFrame();
    EXPECT_FALSE(ball);
    EXPECT_FALSE(dog->isFetching());
    EXPECT_FALSE(dog->mouth->gameObject().activeSelf());
    RunFor(2.0);
    dog->gameObject().SetActive(true);
    StepFrame();
    EXPECT_TRUE(button->activeSelf());
    EXPECT_EQ(dog->state(), DogState::Following);
}

// Placed beside the character (a mode switch): at its right where there is room, as far to the
// right as there is where a car stands close, on the left where the right is shut.
TEST_F(DogFetch, PlacedAtTheRightAsFarAsThereIsRoom) {
    character->transform().SetPosition(Vec3(20.0f, 0.0f, 20.0f));
    struct Case {
        const char* what;
        float wallAt;  // the near face's distance to the right; 0 for none
        float minSide, maxSide;
    };
    const Case cases[] = {
        {"open ground", 0.0f, 0.99f, 1.01f},
        {"a car door 0.9 m to the right", 0.9f, 0.45f, 0.9f - 0.2f},
        {"a wall against the right arm", 0.35f, -1.01f, -0.45f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameObject* wall = nullptr;
        if (c.wallAt > 0.0f)
            wall = Box("Wall", Vec3(20.0f + c.wallAt + 0.5f, 1.0f, 20.0f), Vec3(1.0f, 2.0f, 4.0f));
        StepFrame();
        dog->PlaceBeside(character->transform());
        const Vec3 at = dog->transform().position();
        EXPECT_GE(at.x - 20.0f, c.minSide);
        EXPECT_LE(at.x - 20.0f, c.maxSide);
        EXPECT_NEAR(at.z, 20.0f, 0.01f);
        EXPECT_NEAR(at.y, 0.0f, 0.01f);
        if (wall)
            engine->Destroy(wall);
        StepFrame();
    }
}

// One ball at a time: presses while a throw or a fetch is under way make no second ball.
TEST_F(DogFetch, ASecondThrowWhileTheFirstIsOutIsIgnored) {
    GameObject* hand = Create("Thrower", &character->transform());
    hand->transform().SetLocalPosition(Vec3(0.0f, 1.4f, 0.5f));
    auto* thrower = hand->AddComponent<BallThrowManager>();
    thrower->DogController = dog;
    int made = 0;
    thrower->TennisBallPre =
        engine::Prefab{"TennisBall", [&made](GameObject& root) {
                           ++made;
                           root.SetLayer(kIgnoreRaycast);
                           root.AddComponent<engine::SphereCollider>()->SetRadius(0.05f);
                           root.AddComponent<engine::Rigidbody>()->SetMass(0.06f);
                           root.AddComponent<DestroyAfter>()->time = 30.0f;
                       }};
    StepFrame();
    thrower->Throwball();
    RunFor(0.3);
    thrower->Throwball();  // still winding up
    RunFor(3.0);
    ASSERT_TRUE(dog->isFetching());
    thrower->Throwball();  // the dog is out after the first
    const Seen seen = RunFetch();
    RunFor(3.0);
    EXPECT_EQ(made, 1);
    EXPECT_EQ(dog->fetched(), 1);
    EXPECT_TRUE(button->activeSelf());
    EXPECT_FALSE(thrower->throwing());
    EXPECT_FALSE(seen.buttonShownDuringFetch);
}

TEST_F(DogFetch, DestroyAfterEndsItsObjectOnTimeOrOnlyOnRequest) {
    GameObject* timed = Create("Timed");
    timed->AddComponent<DestroyAfter>()->time = 2.0f;
    GameObject* kept = Create("Kept");
    auto* keep = kept->AddComponent<DestroyAfter>();
    keep->time = 2.0f;
    keep->Isitself = true;
    // Switched on later: its clock starts when it first runs.
    GameObject* late = Create("Late");
    auto* lateTimer = late->AddComponent<DestroyAfter>();
    lateTimer->time = 2.0f;
    lateTimer->SetEnabled(false);
    Ref<GameObject> a = timed, b = kept, c = late;
    RunFor(1.5);
    lateTimer->SetEnabled(true);
    RunFor(0.4);
    EXPECT_TRUE(a);
    RunFor(0.2);
    EXPECT_FALSE(a);
    EXPECT_TRUE(c);
    RunFor(1.5);
    EXPECT_FALSE(c);
    RunFor(30.0);
    ASSERT_TRUE(b);
    keep->DestroyItSelf();
    StepFrame();
    EXPECT_FALSE(b);
}

}  // namespace
}  // namespace citydrive
