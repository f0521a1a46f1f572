#include "engine/core/Engine.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/traffic/AntiRoll.h"
#include "kit/traffic/TrafficAI.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/traffic/TrafficJunctions.h"
#include "kit/traffic/TrafficNetwork.h"
#include "kit/traffic/TrafficPedestrians.h"
#include "tests/support/EngineFixture.h"

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

using engine::Vec3;
namespace math = engine::math;

constexpr double kStep = 0.02;
constexpr float kArm = 70.0f;    // the roads' far ends
constexpr float kMouth = 10.0f;  // lanes end this far from the junction's centre
constexpr float kCrossingDepth = 3.0f;

enum ArmName { North, East, South, West };
const Vec3 kAway[4] = {{0, 0, 1}, {1, 0, 0}, {0, 0, -1}, {-1, 0, 0}};

// One junction (node 0) with four arms, one lane each way on the right and a crossing over
// each arm's mouth. Each arriving lane goes where the test says: straight on unless told.
struct Junction {
    std::shared_ptr<TrafficNetwork> net = std::make_shared<TrafficNetwork>();
    int in[4]{}, out[4]{};

    explicit Junction(std::array<TrafficTurn, 4> turns = {
                          TrafficTurn::Straight, TrafficTurn::Straight, TrafficTurn::Straight,
                          TrafficTurn::Straight}) {
        for (int arm = 0; arm < 4; ++arm) {
            const Vec3 away = kAway[arm];
            const Vec3 right = glm::cross(math::kUp, -away) * 1.75f;  // of a car arriving
            in[arm] = net->AddLane(away * kArm + right, away * kMouth + right, 3.5f, arm + 1, 0);
            out[arm] = net->AddLane(away * kMouth - right, away * kArm - right, 3.5f, 0, arm + 1);
        }
        for (int arm = 0; arm < 4; ++arm) {
            // Arriving from `arm` a car heads the other way: its left is the next arm
            // clockwise (from the south, heading north, the west), its right the one before.
            const int opposite = (arm + 2) % 4;
            const int leftArm = (arm + 1) % 4;
            const int rightArm = (arm + 3) % 4;
            switch (turns[size_t(arm)]) {
                case TrafficTurn::Straight:
                    net->Connect(in[arm], out[opposite], TrafficTurn::Straight);
                    break;
                case TrafficTurn::Left:
                    net->Connect(in[arm], out[leftArm], TrafficTurn::Left);
                    break;
                case TrafficTurn::Right:
                    net->Connect(in[arm], out[rightArm], TrafficTurn::Right);
                    break;
            }
            net->AddCrossing({away(arm) * (kMouth + kCrossingDepth * 0.5f), away(arm),
                              kCrossingDepth * 0.5f, 3.5f});
        }
    }
    static Vec3 away(int arm) { return kAway[arm]; }
};

float FromCentre(const TrafficCar* car) {
    const Vec3 p = car->transform().position();
    return std::sqrt(p.x * p.x + p.z * p.z);
}

class TrafficJunction : public engine::testing::EngineFixture {
  protected:
    TrafficJunction() {
        engine::Random::InitState(5);
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
    }
    // A traffic car `before` metres short of the end of the lane arriving from `arm`.
    TrafficCar* CarFrom(const Junction& j, int arm, float before = 35.0f) {
        const TrafficLane& lane = j.net->lane(j.in[arm]);
        engine::GameObject* root = CreateCar(*engine, {"Car" + std::to_string(arm)},
                                             lane.PointAt(lane.length - before) + Vec3(0, 0.05f, 0),
                                             math::LookRotation(lane.direction));
        root->GetComponentInChildren<CarChassis>()->SetEnabled(false);
        root->GetComponent<CarController>()->engineStartDelay = 0.0f;
        auto* car = root->AddComponent<TrafficCar>();
        car->network = j.net;
        car->cruiseSpeed = 30.0f;
        car->turnChance = 1.0f;  // the lane's one way out, whichever it is
        root->AddComponent<TrafficAI>();
        root->AddComponent<AntiRoll>();
        car->PlaceOnLane(j.in[arm], lane.length - before);
        return car;
    }
    void Seconds(double s) { StepFrames(int(std::lround(s / kStep)), kStep); }
};

// Two cars whose ways cross arrive together: exactly one goes first, the other only once it
// is through, and which one is the rule's: the car on the right, the oncoming car before one
// turning left across it.
TEST_F(TrafficJunction, TwoCarsArrivingTogetherGoOneAfterTheOtherByTheRule) {
    struct Case {
        const char* name;
        std::array<TrafficTurn, 4> turns;
        int first, second;
    };
    const Case cases[] = {
        {"crossing ways: the car from the right goes first",
         {TrafficTurn::Straight, TrafficTurn::Straight, TrafficTurn::Straight,
          TrafficTurn::Straight},
         East,
         South},
        {"a left turn waits for the oncoming car",
         {TrafficTurn::Straight, TrafficTurn::Straight, TrafficTurn::Left, TrafficTurn::Straight},
         North,
         South},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Junction j(c.turns);
        // The one to wait is made (and so asks) first: the rule decides, not the order.
        TrafficCar* b = CarFrom(j, c.second);
        TrafficCar* a = CarFrom(j, c.first);
        double aIn = -1, bIn = -1, aOut = -1;
        float closest = 1e9f;
        for (int i = 0; i < int(30.0 / kStep); ++i) {
            StepFrame(kStep);
            const double t = double(i) * kStep;
            const bool aInside = FromCentre(a) < kMouth, bInside = FromCentre(b) < kMouth;
            if (aInside && aIn < 0)
                aIn = t;
            if (bInside && bIn < 0)
                bIn = t;
            if (aIn >= 0 && !aInside && aOut < 0)
                aOut = t;
            EXPECT_FALSE(aInside && bInside) << "both in the junction at " << t << " s";
            closest = std::min(closest,
                               glm::length(a->transform().position() - b->transform().position()));
        }
        ASSERT_GE(aIn, 0.0) << "the first never went";
        ASSERT_GE(bIn, 0.0) << "the second never went";
        EXPECT_LT(aIn, bIn);
        EXPECT_GE(bIn, aOut) << "the second went in before the first was out";
        EXPECT_GT(closest, 3.0f) << "they came close to touching";
        engine->Destroy(&a->gameObject());
        engine->Destroy(&b->gameObject());
        StepFrame(kStep);
    }
}

TEST_F(TrafficJunction, FourCarsArrivingAtOnceAllGetThroughWithoutMeeting) {
    Junction j;
    std::vector<TrafficCar*> cars;
    for (int arm = 0; arm < 4; ++arm)
        cars.push_back(CarFrom(j, arm));
    std::array<bool, 4> through{};
    for (int i = 0; i < int(60.0 / kStep); ++i) {
        StepFrame(kStep);
        for (int k = 0; k < 4; ++k) {
            // Left by the opposite arm, well past its crossing.
            const Vec3 p = cars[size_t(k)]->transform().position();
            if (glm::dot(p, -kAway[k]) > kMouth + 15.0f)
                through[size_t(k)] = true;
        }
        // Crossing ways (a north-south car and an east-west one) never share the junction.
        const bool ns = FromCentre(cars[North]) < kMouth || FromCentre(cars[South]) < kMouth;
        const bool ew = FromCentre(cars[East]) < kMouth || FromCentre(cars[West]) < kMouth;
        ASSERT_FALSE(ns && ew) << "crossing ways in the junction together at step " << i;
    }
    for (int k = 0; k < 4; ++k)
        EXPECT_TRUE(through[size_t(k)]) << "car from arm " << k << " is still waiting";
}

// Someone on a crossing (a lone walker, or one of a population that answers for its people)
// holds the car short of it, and it goes on once they are off.
TEST_F(TrafficJunction, ACarStopsForSomeoneOnACrossingAndGoesOnOnceTheyAreOff) {
    struct Crowd : engine::Behaviour, PedestrianSource {
        Vec3 someone{1000.0f};
        bool AnyoneOn(const TrafficCrossing& c) const override { return c.Contains(someone); }
    };
    struct Case {
        const char* name;
        Vec3 on;  // where the person stands
        bool crowd;
    };
    // The car comes from the south heading north, in the lane at x = +1.75.
    const float entry = -(kMouth + kCrossingDepth * 0.5f);
    const Case cases[] = {
        {"a walker on the far half of the crossing ahead", {-2.5f, 0, entry}, false},
        {"a walker on the crossing it would leave the junction by", {2.0f, 0, -entry}, false},
        {"one of a crowd's people on the crossing ahead", {1.0f, 0, entry}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Junction j;
        engine::GameObject* person = Create("Person");
        Crowd* crowd = nullptr;
        if (c.crowd) {
            crowd = person->AddComponent<Crowd>();
            crowd->someone = c.on;
            TrafficPedestrians::Of(*engine).AddSource(*crowd, *crowd);
        } else {
            person->transform().SetPosition(c.on);
            person->AddComponent<CrossingWalker>();
        }
        TrafficCar* car = CarFrom(j, South);
        Seconds(15.0);
        const float bumper = car->transform().position().z + car->frontLength;
        EXPECT_LT(bumper, entry - kCrossingDepth * 0.5f) << "it drove onto the crossing";
        EXPECT_GT(bumper, entry - kCrossingDepth * 0.5f - 6.0f) << "it stopped well short";
        EXPECT_LT(car->controller()->forwardSpeed(), 0.3f);
        EXPECT_TRUE(car->waitingToGo());

        // Off the crossing, onto the pavement beside it.
        if (crowd)
            crowd->someone = Vec3(8.0f, 0, entry);
        else
            person->transform().SetPosition(Vec3(8.0f, 0, c.on.z));
        Seconds(10.0);
        EXPECT_GT(car->transform().position().z, kMouth + 10.0f) << "it did not go on";
        engine->Destroy(&car->gameObject());
        engine->Destroy(person);
        StepFrame(kStep);
    }
}

TEST(TrafficPedestrians, ASourceWhoseOwnerIsGoneIsNeverAsked) {
    engine::Engine engine;
    struct Always : PedestrianSource {
        mutable int asked = 0;
        bool AnyoneOn(const TrafficCrossing&) const override { return ++asked, true; }
    } source;
    std::vector<TrafficCrossing> crossings(2);
    auto& people = TrafficPedestrians::Of(engine);
    engine::GameObject* owner = engine.CreateGameObject("Crowd");
    people.AddSource(source, *owner);
    EXPECT_TRUE(people.Occupied(crossings, 0));
    EXPECT_TRUE(people.Occupied(crossings, 0));
    EXPECT_EQ(source.asked, 1) << "one look per crossing per step";
    EXPECT_FALSE(people.Occupied(crossings, 5)) << "no such crossing";
    engine.Destroy(owner);
    engine.Tick();
    people.Simulate(0.02f);
    EXPECT_FALSE(people.Occupied(crossings, 1));
    EXPECT_EQ(source.asked, 1);
}

}  // namespace
}  // namespace kit
