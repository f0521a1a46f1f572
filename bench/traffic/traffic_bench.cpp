// A frame of city traffic: an 11 x 11 grid of building blocks with two lanes each way on every
// street, 40, 80 and 160 traffic cars kept alive by the spawner and the player's car idling at
// the kerb, its camera behind it; per_car is the frame's cost divided by the cars, which stays flat
// while the traffic scales linearly. Side by side, 41 cars with nothing but the physics stepping:
// once on our world (the same car bodies and wheel colliders, torques set directly) and once on raw
// Bullet with its raycast vehicle, the physics benchmark's raw figure.

#include "engine/core/Engine.h"
#include "engine/graphics/Camera.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Clock.h"
#include "kit/car/CarChassis.h"
#include "kit/car/CarController.h"
#include "kit/car/CarFactory.h"
#include "kit/car/CarWheel.h"
#include "kit/traffic/TrafficCar.h"
#include "kit/traffic/TrafficNetwork.h"
#include "kit/traffic/TrafficSpawner.h"

#include "bench/support/RawBulletCars.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Vec3;
namespace math = engine::math;

constexpr float kDt = 0.02f;
constexpr int kBlocks = 11;
constexpr float kPitch = 50.0f;  // 20 m blocks, 30 m streets
constexpr int kTrafficCars = 40;
constexpr float kCarMass = 1350.0f;  // the blueprint's
constexpr float kCruise = 11.0f;     // m/s, about the traffic's 40 km/h

float BlockCentre(int i) {
    return (float(i) - float(kBlocks - 1) * 0.5f) * kPitch;
}
float BlockHeight(int i, int j) {
    return 10.0f + float((i * 7 + j * 13) % 4) * 10.0f;
}
// Street centre lines run between the blocks and round the edge.
float StreetLine(int k) {
    return BlockCentre(k) - kPitch * 0.5f;
}
constexpr int kStreets = kBlocks + 1;

template <typename Box>
void BuildCity(Box&& box) {
    box(Vec3(0, -0.5f, 0), Vec3(600, 1, 600));
    for (int i = 0; i < kBlocks; ++i)
        for (int j = 0; j < kBlocks; ++j) {
            const float h = BlockHeight(i, j);
            box(Vec3(BlockCentre(i), h * 0.5f, BlockCentre(j)), Vec3(20, h, 20));
        }
}

std::shared_ptr<kit::TrafficNetwork> CityLanes() {
    auto net = std::make_shared<kit::TrafficNetwork>();
    auto node = [](int i, int j) { return Vec3(StreetLine(i), 0.0f, StreetLine(j)); };
    auto road = [&](int a, Vec3 pa, int b, Vec3 pb) {
        const Vec3 dir = glm::normalize(pb - pa);
        const Vec3 right = glm::cross(math::kUp, dir);
        for (float side : {1.75f, 5.25f}) {
            net->AddLane(pa + dir * 12.0f + right * side, pb - dir * 12.0f + right * side, 3.5f, a,
                         b);
            net->AddLane(pb - dir * 12.0f - right * side, pa + dir * 12.0f - right * side, 3.5f, b,
                         a);
        }
    };
    for (int i = 0; i < kStreets; ++i)
        for (int j = 0; j < kStreets; ++j) {
            if (i + 1 < kStreets)
                road(i * kStreets + j, node(i, j), (i + 1) * kStreets + j, node(i + 1, j));
            if (j + 1 < kStreets)
                road(i * kStreets + j, node(i, j), i * kStreets + j + 1, node(i, j + 1));
        }
    net->LinkByNodes();
    return net;
}

engine::Engine::Options Options(std::shared_ptr<engine::ManualClock> clock) {
    engine::Engine::Options options;
    options.clock = std::move(clock);
    return options;
}

// Where the physics-only cars drive: eastbound lanes of the east-west streets, spread out.
Vec3 LaneStart(int n) {
    const int street = 1 + n % (kStreets - 2);
    const float z = StreetLine(street) - (n / (kStreets - 2) % 2 ? 5.25f : 1.75f);
    const float x = -250.0f + float(n / (kStreets - 2)) * 60.0f + float(n % 5) * 7.0f;
    return Vec3(x, 0.05f, z);
}
// Keeps a car on its lane's line: degrees to the right.
float KeepLane(float z, float laneZ, float headingZ) {
    return std::clamp(2.0f * (z - laneZ) + 40.0f * headingZ, -8.0f, 8.0f);
}

// ---- The game's frame ------------------------------------------------------------------------

struct TrafficCity {
    explicit TrafficCity(int cars)
        : clock(std::make_shared<engine::ManualClock>()), engine(Options(clock)) {
        engine::Random::InitState(1);
        BuildCity([&](Vec3 at, Vec3 size) {
            engine::GameObject* go = engine.CreateGameObject("Block");
            go->transform().SetPosition(at);
            go->AddComponent<engine::BoxCollider>()->SetSize(size);
        });
        engine::GameObject* player =
            kit::CreateCar(engine, {"PlayerCar"}, Vec3(StreetLine(6) + 10.0f, 0.05f, 0.0f));
        auto* controller = player->GetComponent<kit::CarController>();
        controller->engineStartDelay = 0.0f;
        controller->StartEngine();
        // The player's camera, behind the car looking up the street, as in the game: the cars
        // it sees or has near look ahead every step, the rest every few.
        engine::GameObject* eye = engine.CreateGameObject("Camera");
        eye->transform().SetPositionAndRotation(player->transform().position() + Vec3(0, 3, -7),
                                                math::LookRotation(Vec3(0, 0, 1)));
        eye->AddComponent<engine::Camera>();

        engine::GameObject* anchor = engine.CreateGameObject("TrafficSpawn");
        spawner = anchor->AddComponent<kit::TrafficSpawner>();
        spawner->network = CityLanes();
        spawner->blueprints = {kit::CarBlueprint{}};
        spawner->maxCars = cars;
        spawner->minSpawnDistance = 0.0f;
        spawner->spawnRadius = 260.0f;
        spawner->despawnRadius = 400.0f;
        spawner->spawnsPerCheck = cars;
        for (int i = 0; i < 500; ++i)  // ten seconds: the traffic spreads out and gets going
            Frame();
    }
    void Frame() {
        clock->Advance(kDt);
        engine.Tick();
    }
    float MeanSpeed() const {
        float sum = 0.0f;
        const auto cars = spawner->ActiveCars();
        for (kit::TrafficCar* car : cars)
            sum += car->controller()->forwardSpeed();
        return cars.empty() ? 0.0f : sum / float(cars.size());
    }

    std::shared_ptr<engine::ManualClock> clock;
    engine::Engine engine;
    kit::TrafficSpawner* spawner = nullptr;
};

// ---- The same cars, our physics alone -------------------------------------------------------

struct OurPhysics {
    OurPhysics()
        : engine(Options(std::make_shared<engine::ManualClock>())),
          world(engine::PhysicsWorld::Of(engine)) {
        BuildCity([&](Vec3 at, Vec3 size) {
            engine::GameObject* go = engine.CreateGameObject("Block");
            go->transform().SetPosition(at);
            go->AddComponent<engine::BoxCollider>()->SetSize(size);
        });
        for (int n = 0; n <= kTrafficCars; ++n) {
            engine::GameObject* root =
                kit::CreateCar(engine, {}, LaneStart(n), math::Euler(0, 90, 0));
            // Nothing but the bodies and wheel colliders: the car kit's behaviours stay out.
            root->GetComponent<kit::CarController>()->SetEnabled(false);
            root->GetComponentInChildren<kit::CarChassis>()->SetEnabled(false);
            Car car{root->GetComponent<engine::Rigidbody>(), {}, LaneStart(n).z};
            for (kit::CarWheel* w : root->GetComponentsInChildren<kit::CarWheel>()) {
                w->SetEnabled(false);
                car.wheels.push_back(w->wheelCollider());
            }
            cars.push_back(car);
        }
        for (int i = 0; i < 100; ++i)
            Step();
    }
    void Step() {
        for (Car& car : cars) {
            const Vec3 p = car.body->transform().position();
            if (p.x > 250.0f) {
                car.body->SetPosition(Vec3(-250.0f, p.y + 0.05f, p.z));
                continue;
            }
            const float speed = glm::dot(car.body->velocity(), car.body->transform().forward());
            const float torque = std::clamp((kCruise - speed) * 300.0f, 0.0f, 600.0f);
            const float steer = KeepLane(p.z, car.lane, car.body->transform().forward().z);
            for (size_t w = 0; w < car.wheels.size(); ++w) {
                car.wheels[w]->SetBrakeTorque(0.0f);
                car.wheels[w]->SetMotorTorque(w >= 2 ? torque : 0.0f);
                car.wheels[w]->SetSteerAngle(w < 2 ? steer : 0.0f);
            }
        }
        world.Simulate(kDt);
        world.AfterSimulate();
    }
    float MeanSpeed() const {
        float sum = 0.0f;
        for (const Car& car : cars)
            sum += glm::dot(car.body->velocity(), car.body->transform().forward());
        return sum / float(cars.size());
    }

    struct Car {
        engine::Rigidbody* body;
        std::vector<engine::WheelCollider*>
            wheels;  // front left, front right, rear left, rear right
        float lane;
    };
    engine::Engine engine;
    engine::PhysicsWorld& world;
    std::vector<Car> cars;
};

// ---- The same cars, raw Bullet ---------------------------------------------------------------

struct RawPhysics {
    RawPhysics() {
        BuildCity([&](Vec3 at, Vec3 size) {
            raw.AddBox(btVector3(at.x, at.y, at.z), btVector3(size.x, size.y, size.z));
        });
        // The blueprint's body and cabin boxes, its track, wheelbase and wheels.
        body = std::make_unique<btBoxShape>(btVector3(0.9f, 0.35f, 2.15f));
        cabin = std::make_unique<btBoxShape>(btVector3(0.77f, 0.26f, 1.07f));
        bench::RawCarSetup setup;
        setup.mass = kCarMass;
        for (int n = 0; n <= kTrafficCars; ++n) {
            auto hull = std::make_unique<btCompoundShape>(false, 2);
            hull->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.67f, 0)),
                                body.get());
            hull->addChildShape(
                btTransform(btQuaternion::getIdentity(), btVector3(0, 1.28f, -0.2f)), cabin.get());
            const Vec3 start = LaneStart(n);
            raw.AddCar(*hull, setup, btVector3(start.x, start.y + 0.1f, start.z));
            hulls.push_back(std::move(hull));
        }
        for (int i = 0; i < 100; ++i)
            Step();
    }
    void Step() {
        raw.Step(kDt, kCruise, 250.0f, [](int n, const btTransform& pose) {
            return KeepLane(pose.getOrigin().z(), LaneStart(n).z, pose.getBasis().getColumn(2).z());
        });
    }
    float MeanSpeed() const { return raw.MeanSpeed(); }

    // Declared first so the shapes outlive the world's bodies.
    std::unique_ptr<btCollisionShape> body, cabin;
    std::vector<std::unique_ptr<btCompoundShape>> hulls;
    bench::RawBulletCars raw;
};

// The timed frame, a function of its own so that a profiler can count it alone
// (valgrind --tool=callgrind --toggle-collect=*TimedTrafficFrame*).
[[gnu::noinline]] void TimedTrafficFrame(TrafficCity& city) {
    city.Frame();
}

void BM_TrafficFrame(benchmark::State& state) {
    TrafficCity city(int(state.range(0)));
    for (auto _ : state)
        TimedTrafficFrame(city);
    // Evidence of the work done: the cars are all there and on the move.
    const int cars = city.spawner->activeCars();
    state.counters["cars"] = cars;
    state.counters["car_speed"] = city.MeanSpeed();
    state.counters["per_car"] = benchmark::Counter(
        double(std::max(cars, 1)),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_SameCarsOurPhysicsOnly(benchmark::State& state) {
    OurPhysics city;
    for (auto _ : state)
        city.Step();
    state.counters["cars"] = double(city.cars.size());
    state.counters["car_speed"] = city.MeanSpeed();
}

void BM_SameCarsRawBullet(benchmark::State& state) {
    RawPhysics city;
    for (auto _ : state)
        city.Step();
    state.counters["cars"] = double(city.raw.vehicles.size());
    state.counters["car_speed"] = city.MeanSpeed();
}

BENCHMARK(BM_TrafficFrame)->Arg(40)->Arg(80)->Arg(160)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SameCarsOurPhysicsOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SameCarsRawBullet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
