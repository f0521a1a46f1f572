#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/car/CarWheel.h"
#include "kit/driving/PlayerDriver.h"
#include "kit/traffic/AntiRoll.h"
#include "kit/traffic/TrafficAI.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/traffic/TrafficNetwork.h"
#include "tests/support/EngineFixture.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace kit {
namespace {

using engine::Vec3;
namespace math = engine::math;

constexpr double kStep = 0.02;   // one physics step a frame
constexpr float kHalf = 60.0f;   // the loop's corners
constexpr float kInset = 10.0f;  // lanes stop this short of a corner

// A square loop driven clockwise seen from above (every corner a right turn): lane 0 runs up
// the west side (+Z), 1 along the north (+X), 2 down the east (-Z), 3 along the south (-X).
std::shared_ptr<TrafficNetwork> SquareLoop() {
    auto net = std::make_shared<TrafficNetwork>();
    const float h = kHalf, e = kHalf - kInset;
    net->AddLane({-h, 0, -e}, {-h, 0, e}, 3.5f, 0, 1);
    net->AddLane({-e, 0, h}, {e, 0, h}, 3.5f, 1, 2);
    net->AddLane({h, 0, e}, {h, 0, -e}, 3.5f, 2, 3);
    net->AddLane({e, 0, -h}, {-e, 0, -h}, 3.5f, 3, 0);
    net->LinkByNodes();
    return net;
}

// How far a point is from the loop's centre line: the lanes joined by quarter circles of the
// inset's radius, i.e. the points kInset from the square of half-size kHalf - kInset.
float OffLoop(Vec3 p) {
    const float core = kHalf - kInset;
    const float dx = std::max(std::abs(p.x) - core, 0.0f);
    const float dz = std::max(std::abs(p.z) - core, 0.0f);
    return std::abs(std::sqrt(dx * dx + dz * dz) - kInset);
}

class TrafficDrive : public engine::testing::EngineFixture {
  protected:
    TrafficDrive() {
        engine::Random::InitState(7);
        engine::GameObject* ground = Create("Ground");
        ground->transform().SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<engine::BoxCollider>()->SetSize(Vec3(400, 1, 400));
        network = SquareLoop();
        Create("Driver")->AddComponent<PlayerDriver>();  // the player's keys, for a taken car
    }
    void Steps(int count) { StepFrames(count, kStep); }
    void Seconds(double s) { Steps(int(std::lround(s / kStep))); }

    // A traffic car as the spawner makes one: the car, its traffic components, chassis off.
    TrafficCar* TrafficCarAt(Vec3 at, Vec3 heading, float cruise = 40.0f) {
        engine::GameObject* root =
            CreateCar(*engine, {}, at + Vec3(0, 0.05f, 0), math::LookRotation(heading));
        root->GetComponentInChildren<CarChassis>()->SetEnabled(false);
        auto* car = root->AddComponent<TrafficCar>();
        car->network = network;
        car->cruiseSpeed = cruise;
        root->GetComponent<CarController>()->engineStartDelay = 0.0f;
        root->AddComponent<TrafficAI>();
        root->AddComponent<AntiRoll>();
        return car;
    }
    static float Kmh(const TrafficCar* car) { return car->controller()->forwardSpeed() * 3.6f; }

    std::shared_ptr<TrafficNetwork> network;
};

TEST(TrafficNetwork, LinkingByNodesKeepsLaneDisciplineAtACrossing) {
    // A crossing at node 0 with roads to nodes 1 (north), 2 (east), 3 (south), 4 (west), two
    // lanes each way on the right: lane 0 next to the centre line, lane 1 at the kerb.
    TrafficNetwork net;
    const Vec3 north(0, 0, 1), east(1, 0, 0), south(0, 0, -1), west(-1, 0, 0);
    const Vec3 dirs[] = {north, east, south, west};
    int in[4][2], out[4][2];  // per arm: arriving at the crossing, leaving it
    for (int arm = 0; arm < 4; ++arm) {
        const Vec3 away = dirs[arm];
        const Vec3 right = glm::cross(math::kUp, -away);  // right of a car arriving
        for (int k = 0; k < 2; ++k) {
            const float side = 1.75f + 3.5f * float(k);
            in[arm][k] = net.AddLane(away * 60.0f + right * side, away * 10.0f + right * side, 3.5f,
                                     arm + 1, 0);
            out[arm][k] = net.AddLane(away * 10.0f - right * side, away * 60.0f - right * side,
                                      3.5f, 0, arm + 1);
        }
    }
    const int deadEnd = net.AddLane({200, 0, 0}, {260, 0, 0}, 3.5f, 7, 8);
    const int back = net.AddLane({260, 0, 7}, {200, 0, 7}, 3.5f, 8, 7);
    net.LinkByNodes();

    // Arriving from the south (arm 2), heading north.
    const TrafficLane& inner = net.lane(in[2][0]);
    const TrafficLane& kerb = net.lane(in[2][1]);
    EXPECT_EQ(inner.straight, std::vector<int>{out[0][0]}) << "straight on, same lane";
    EXPECT_EQ(kerb.straight, std::vector<int>{out[0][1]});
    EXPECT_EQ(inner.left, std::vector<int>{out[3][0]}) << "left from the inner lane only";
    EXPECT_TRUE(inner.right.empty());
    EXPECT_EQ(kerb.right, std::vector<int>{out[1][1]}) << "right from the kerb lane only";
    EXPECT_TRUE(kerb.left.empty());
    for (int arm = 0; arm < 4; ++arm)
        for (int k = 0; k < 2; ++k) {
            const TrafficLane& l = net.lane(in[arm][k]);
            for (const auto* list : {&l.straight, &l.left, &l.right})
                for (int to : *list)
                    EXPECT_NE(net.lane(to).toNode, arm + 1) << "no turning back at a crossing";
        }
    // A road that ends turns back rather than leaving its cars stranded.
    EXPECT_EQ(net.lane(deadEnd).left, std::vector<int>{back});
    EXPECT_EQ(net.lane(back).left, std::vector<int>{deadEnd});

    // Nearest: the lane running the way the car faces wins over a closer one against it.
    const Vec3 between = (inner.start + net.lane(out[2][0]).end) * 0.5f + Vec3(0.5f, 0, 0);
    EXPECT_EQ(net.NearestAligned(between, north).lane, in[2][0]);
    EXPECT_EQ(net.NearestAligned(between, south).lane, out[2][0]);
    EXPECT_EQ(net.AddLane({1, 0, 1}, {1, 0, 1}), -1) << "a lane without length is refused";
}

TEST_F(TrafficDrive, FollowsItsLaneAndTurnsOntoTheNextStayingInLane) {
    TrafficCar* car = TrafficCarAt(network->lane(0).start, Vec3(0, 0, 1));
    std::vector<int> lanes;
    float worst = 0.0f, fastest = 0.0f, slowestCorner = 1e9f, fastestCorner = 0.0f;
    for (int i = 0; i < int(60.0 / kStep); ++i) {
        Steps(1);
        const Vec3 p = car->transform().position();
        if (i > 25)
            worst = std::max(worst, OffLoop(p));
        if (lanes.empty() || lanes.back() != car->currentLane())
            lanes.push_back(car->currentLane());
        fastest = std::max(fastest, Kmh(car));
        const bool inCorner = std::abs(p.x) > kHalf - kInset && std::abs(p.z) > kHalf - kInset;
        if (inCorner && i > 200) {
            slowestCorner = std::min(slowestCorner, Kmh(car));
            fastestCorner = std::max(fastestCorner, Kmh(car));
        }
    }
    EXPECT_LT(worst, 1.75f) << "never leaves its lane, corners included";
    ASSERT_GE(lanes.size(), 5u);
    EXPECT_EQ(std::vector<int>(lanes.begin(), lanes.begin() + 5), (std::vector<int>{0, 1, 2, 3, 0}))
        << "round the loop, turning onto each next lane";
    EXPECT_NEAR(fastest, 40.0f, 4.0f) << "cruises on the straights";
    EXPECT_LT(fastestCorner, 18.0f + 5.0f) << "slows for the turns";
    EXPECT_GT(slowestCorner, 5.0f) << "without stopping in them";
    EXPECT_GT(car->transform().up().y, 0.98f);
}

struct ObstacleCase {
    const char* what;
    engine::GameObject* (*make)(engine::Engine&, Vec3 at);
};

engine::GameObject* StaticBox(engine::Engine& e, Vec3 at) {
    engine::GameObject* go = e.CreateGameObject("Box");
    go->transform().SetPosition(at + Vec3(0, 1, 0));
    go->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2, 2, 2));
    return go;
}
engine::GameObject* ParkedCar(engine::Engine& e, Vec3 at) {
    engine::GameObject* go = CreateCar(e, {}, at + Vec3(0, 0.05f, 0), math::Euler(0, 30, 0));
    go->GetComponent<CarController>()->SetEnabled(false);  // parked, brakes held
    return go;
}
engine::GameObject* Walker(engine::Engine& e, Vec3 at) {
    engine::GameObject* go = e.CreateGameObject("Walker");
    go->transform().SetPosition(at + Vec3(0.8f, 0.9f, 0));  // off the middle of the lane
    go->AddComponent<engine::Rigidbody>()->SetKinematic(true);
    auto* capsule = go->AddComponent<engine::CapsuleCollider>();
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.8f);
    return go;
}

TEST_F(TrafficDrive, StopsShortOfWhatIsInItsLaneAndGoesOnWhenItClears) {
    const ObstacleCase cases[] = {
        {"a box", StaticBox}, {"a parked car", ParkedCar}, {"a pedestrian", Walker}};
    const TrafficLane& lane = network->lane(0);
    // Watched, by a camera behind it looking up the lane; then unwatched (the camera far off,
    // looking away), when the car looks ahead only every few steps.
    engine::GameObject* eye = Create("Camera");
    eye->AddComponent<engine::Camera>();
    for (bool watched : {true, false})
        for (const ObstacleCase& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (watched ? ", watched" : ", unwatched"));
            eye->transform().SetPositionAndRotation(
                watched ? lane.PointAt(0.0f) + Vec3(0, 3, 0) : Vec3(0, 3, 300),
                math::LookRotation(lane.direction));
            const Vec3 spot = lane.PointAt(70.0f);
            engine::GameObject* obstacle = c.make(*engine, spot);
            TrafficCar* car = TrafficCarAt(lane.PointAt(5.0f), lane.direction);
            Seconds(1.0);
            const Vec3 obstacleAt = obstacle->transform().position();
            Seconds(15.0);
            auto* ai = car->GetComponent<TrafficAI>();
            EXPECT_TRUE(ai->blocked());
            EXPECT_LT(std::abs(Kmh(car)), 0.5f) << "stopped";
            const float front = car->transform().position().z + 2.15f;
            const float gap = obstacleAt.z - front;
            EXPECT_GT(gap, 1.0f) << "short of it, never into it";
            EXPECT_LT(gap, 8.0f) << "close behind it, not far back";
            EXPECT_LT(glm::length(obstacle->transform().position() - obstacleAt), 0.05f)
                << "untouched";

            engine->Destroy(obstacle);
            Seconds(6.0);
            EXPECT_FALSE(ai->blocked());
            EXPECT_GT(car->transform().position().z, obstacleAt.z) << "drove on past the spot";
            engine->Destroy(&car->gameObject());
            StepFrame(kStep);
        }
}

TEST_F(TrafficDrive, ACarNoCameraWatchesLooksAheadEveryFewStepsOnly) {
    const TrafficLane& lane = network->lane(0);
    StaticBox(*engine, lane.PointAt(28.0f));
    engine::GameObject* eye = Create("Camera");
    eye->AddComponent<engine::Camera>();
    for (bool watched : {true, false}) {
        SCOPED_TRACE(watched ? "watched" : "unwatched");
        eye->transform().SetPositionAndRotation(
            watched ? lane.PointAt(0.0f) + Vec3(0, 3, 0) : Vec3(0, 3, 300),
            math::LookRotation(lane.direction));
        TrafficCar* car = TrafficCarAt(lane.PointAt(5.0f), lane.direction);
        auto* ai = car->GetComponent<TrafficAI>();
        Seconds(2.0);  // under way, the box in sight
        ASSERT_TRUE(ai->blocked());
        // While it closes in, each look measures a new distance.
        int looks = 0;
        float last = ai->obstacleDistance();
        for (int i = 0; i < 40; ++i) {
            Steps(1);
            looks += ai->obstacleDistance() != last;
            last = ai->obstacleDistance();
        }
        if (watched)
            EXPECT_EQ(looks, 40);
        else
            EXPECT_EQ(looks, 40 / ai->farLookEvery);
        engine->Destroy(&car->gameObject());
        StepFrame(kStep);
    }
}

TEST_F(TrafficDrive, AFastCarFollowsASlowOneRoundTheLoopWithoutTouchingIt) {
    const TrafficLane& lane = network->lane(0);
    TrafficCar* slow = TrafficCarAt(lane.PointAt(30.0f), lane.direction, 20.0f);
    TrafficCar* fast = TrafficCarAt(lane.PointAt(5.0f), lane.direction, 50.0f);
    float closest = 1e9f;
    for (int i = 0; i < int(60.0 / kStep); ++i) {
        Steps(1);
        closest = std::min(
            closest, glm::length(slow->transform().position() - fast->transform().position()));
    }
    EXPECT_GT(closest, 4.3f + 1.0f) << "a car's length and a metre apart at the closest";
    EXPECT_GT(Kmh(fast), 10.0f) << "still moving, at the slow car's pace";
    EXPECT_LT(OffLoop(fast->transform().position()), 1.75f);
}

TEST_F(TrafficDrive, DisablingHandsTheCarToThePlayerAndEnablingTakesItBackOntoTheLane) {
    const TrafficLane& lane = network->lane(0);
    TrafficCar* car = TrafficCarAt(lane.PointAt(5.0f), lane.direction);
    CarController* controller = car->controller();
    controller->useFuelConsumption = true;
    Seconds(3.0);
    ASSERT_GT(Kmh(car), 10.0f);
    auto* ai = car->GetComponent<TrafficAI>();
    auto* antiRoll = car->GetComponent<AntiRoll>();

    // Taken over, as the game does it.
    car->SetEnabled(false);
    ai->SetEnabled(false);
    antiRoll->SetEnabled(false);
    EXPECT_FALSE(controller->externalController);
    EXPECT_EQ(controller->controls.throttle, 0.0f);
    EXPECT_EQ(controller->controls.brake, 0.0f);
    EXPECT_EQ(controller->controls.steer, 0.0f);
    EXPECT_FALSE(controller->controls.handBrake);
    EXPECT_TRUE(controller->useFuelConsumption) << "the driver's fuel rules are back";
    // The player steers it off the lane, to the left into the loop.
    SetAxis("Vertical", 1.0f);
    SetAxis("Horizontal", -0.4f);
    Seconds(2.0);
    SetAxis("Horizontal", 0.0f);
    SetAxis("Vertical", -1.0f);
    Seconds(2.5);
    SetAxis("Vertical", 0.0f);
    EXPECT_GT(OffLoop(car->transform().position()), 4.0f) << "the player drove it away";

    // The player gets out: the game parks the controller, then hands the car back.
    controller->SetEnabled(false);
    car->SetEnabled(true);
    ai->SetEnabled(true);
    antiRoll->SetEnabled(true);
    const float fuel = controller->fuel;
    EXPECT_TRUE(controller->enabled());
    EXPECT_TRUE(controller->externalController);
    Seconds(12.0);
    EXPECT_LT(OffLoop(car->transform().position()), 1.0f) << "back on the lane";
    EXPECT_GT(Kmh(car), 10.0f);
    EXPECT_EQ(controller->fuel, fuel) << "traffic burns no fuel";
}

TEST_F(TrafficDrive, AntiRollBarsHoldTheBodyFlatterAndBringItBackLevel) {
    // Two parked traffic cars leaned on by the same roll torque, one with its bars.
    auto parked = [&](float x, bool bars) {
        TrafficCar* car = TrafficCarAt(Vec3(x, 0, -150), Vec3(0, 0, 1));
        car->SetEnabled(false);
        car->GetComponent<TrafficAI>()->SetEnabled(false);
        car->GetComponent<AntiRoll>()->SetEnabled(bars);
        car->controller()->SetEnabled(false);
        return car->controller()->rigid();
    };
    engine::Rigidbody* with = parked(-20.0f, true);
    engine::Rigidbody* without = parked(20.0f, false);
    Seconds(1.0);
    auto roll = [](engine::Rigidbody* body) {
        return std::asin(std::clamp(body->transform().right().y, -1.0f, 1.0f)) * math::kRad2Deg;
    };
    EXPECT_NEAR(roll(with), 0.0f, 0.1f) << "level at rest: the bars add nothing";
    for (int i = 0; i < int(1.5 / kStep); ++i) {
        for (engine::Rigidbody* body : {with, without})
            body->AddTorque(body->transform().forward() * 9000.0f);
        Steps(1);
    }
    const float leanWith = std::abs(roll(with)), leanWithout = std::abs(roll(without));
    EXPECT_GT(leanWithout, 2.0f);
    EXPECT_LT(leanWith, leanWithout * 0.75f);
    Seconds(2.0);
    EXPECT_NEAR(roll(with), 0.0f, 0.3f) << "settles back level";
}

}  // namespace
}  // namespace kit
