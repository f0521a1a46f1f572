// A frame of city traffic: an 11 x 11 grid of building blocks with two lanes each way on every
// street, 40 traffic cars kept alive by the spawner and the player's car idling at the kerb.
// Side by side, the same 41 cars with nothing but the physics stepping: once on our world
// (the same car bodies and wheel colliders, torques set directly) and once on raw Bullet with
// its raycast vehicle, the physics benchmark's raw figure.

#include "engine/core/Engine.h"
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
    TrafficCity() : clock(std::make_shared<engine::ManualClock>()), engine(Options(clock)) {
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

        engine::GameObject* anchor = engine.CreateGameObject("TrafficSpawn");
        spawner = anchor->AddComponent<kit::TrafficSpawner>();
        spawner->network = CityLanes();
        spawner->maxCars = kTrafficCars;
        spawner->minSpawnDistance = 0.0f;
        spawner->spawnRadius = 260.0f;
        spawner->despawnRadius = 400.0f;
        spawner->spawnsPerCheck = kTrafficCars;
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
        world.setGravity(btVector3(0, -9.81f, 0));
        BuildCity([&](Vec3 at, Vec3 size) {
            shapes.push_back(
                std::make_unique<btBoxShape>(btVector3(size.x, size.y, size.z) * 0.5f));
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
            info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
            fixed.push_back(std::make_unique<btRigidBody>(info));
            world.addRigidBody(fixed.back().get());
        });
        // The blueprint's body and cabin boxes, its track, wheelbase and wheels.
        body = std::make_unique<btBoxShape>(btVector3(0.9f, 0.35f, 2.15f));
        cabin = std::make_unique<btBoxShape>(btVector3(0.77f, 0.26f, 1.07f));
        btRaycastVehicle::btVehicleTuning tuning;
        for (int n = 0; n <= kTrafficCars; ++n) {
            auto hull = std::make_unique<btCompoundShape>(false, 2);
            hull->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.67f, 0)),
                                body.get());
            hull->addChildShape(
                btTransform(btQuaternion::getIdentity(), btVector3(0, 1.28f, -0.2f)), cabin.get());
            btVector3 inertia;
            hull->calculateLocalInertia(kCarMass, inertia);
            const Vec3 start = LaneStart(n);
            btRigidBody::btRigidBodyConstructionInfo info(kCarMass, nullptr, hull.get(), inertia);
            info.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI),
                                                     btVector3(start.x, start.y + 0.1f, start.z));
            auto car = std::make_unique<btRigidBody>(info);
            car->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(car.get());
            auto vehicle = std::make_unique<btRaycastVehicle>(tuning, car.get(), &raycaster);
            vehicle->setCoordinateSystem(0, 1, 2);
            for (int w = 0; w < 4; ++w) {
                const btVector3 mount(w % 2 ? 0.8f : -0.8f, 0.5f, w < 2 ? 1.3f : -1.3f);
                btWheelInfo& wheel = vehicle->addWheel(
                    mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.36f, tuning, w < 2);
                wheel.m_suspensionStiffness = 30.0f;
                wheel.m_wheelsDampingRelaxation = 4.0f;
                wheel.m_wheelsDampingCompression = 3.0f;
                wheel.m_frictionSlip = 1.2f;
                wheel.m_maxSuspensionForce = 1e5f;
            }
            world.addVehicle(vehicle.get());
            hulls.push_back(std::move(hull));
            cars.push_back(std::move(car));
            vehicles.push_back(std::move(vehicle));
        }
        for (int i = 0; i < 100; ++i)
            Step();
    }
    ~RawPhysics() {
        for (auto& v : vehicles)
            world.removeVehicle(v.get());
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
    void Step() {
        for (size_t n = 0; n < vehicles.size(); ++n) {
            btRaycastVehicle& v = *vehicles[n];
            btRigidBody& car = *cars[n];
            btTransform pose = car.getWorldTransform();
            if (pose.getOrigin().x() > 250.0f) {
                pose.getOrigin().setX(-250.0f);
                car.setWorldTransform(pose);
                continue;
            }
            const float speed = v.getCurrentSpeedKmHour() / 3.6f;
            const float force = std::clamp((kCruise - speed) * 1000.0f, 0.0f, 2000.0f);
            v.applyEngineForce(force, 2);
            v.applyEngineForce(force, 3);
            const btVector3 heading = pose.getBasis().getColumn(2);
            // With the axle along -X a positive value turns Bullet's vehicle to the right.
            const float steer = SIMD_RADS_PER_DEG *
                                KeepLane(pose.getOrigin().z(), LaneStart(int(n)).z, heading.z());
            v.setSteeringValue(steer, 0);
            v.setSteeringValue(steer, 1);
        }
        world.stepSimulation(kDt, 0);
    }
    float MeanSpeed() const {
        float sum = 0.0f;
        for (const auto& v : vehicles)
            sum += v->getCurrentSpeedKmHour() / 3.6f;
        return sum / float(vehicles.size());
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDefaultVehicleRaycaster raycaster{&world};
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> fixed;
    std::unique_ptr<btCollisionShape> body, cabin;
    std::vector<std::unique_ptr<btCompoundShape>> hulls;
    std::vector<std::unique_ptr<btRigidBody>> cars;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
};

void BM_TrafficFrame(benchmark::State& state) {
    TrafficCity city;
    for (auto _ : state)
        city.Frame();
    // Evidence of the work done: the cars are all there and on the move.
    state.counters["cars"] = city.spawner->activeCars();
    state.counters["car_speed"] = city.MeanSpeed();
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
    state.counters["cars"] = double(city.vehicles.size());
    state.counters["car_speed"] = city.MeanSpeed();
}

BENCHMARK(BM_TrafficFrame)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SameCarsOurPhysicsOnly)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_SameCarsRawBullet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
