// The busy city, one physics step at a time, twice: on our world (colliders, bodies and our own
// wheel colliders) and on raw Bullet with its own raycast vehicle. Same scene either way: a
// 600 m ground, 11 x 11 building blocks, 40 four-wheeled cars driving the streets, 150 walkers
// (kinematic capsules) pacing the pavements, and 100 downward rays a step.

#include "engine/core/Engine.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/time/Clock.h"

#include "bench/support/RawBulletCars.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <array>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;

// Both cities advance by this fixed step, so 50 steps make one simulated second.
constexpr float kDt = 0.02f;
constexpr int kBlocks = 11;
constexpr float kBlockPitch = 50.0f;  // 20 m blocks, 30 m streets
constexpr int kCars = 40;
constexpr int kWalkers = 150;
constexpr int kRays = 100;
constexpr float kCarMass = 1200.0f;
constexpr float kCruise = 12.0f;

// Centres the grid on the origin: index 0 gives -250, 5 gives 0 and 10 gives 250. With 20 m blocks
// the outer walls stand at 260, inside the ground's edge at 300.
float BlockCentre(int i) {
    return (float(i) - float(kBlocks - 1) * 0.5f) * kBlockPitch;
}
// Yields 10, 20, 30 or 40 m by a fixed pattern, so both cities get identical blocks: (0, 1) gives
// 13 % 4 = 1, hence 20 m. The tallest must stay below the rays' 60 m starting height.
float BlockHeight(int i, int j) {
    return 10.0f + float((i * 7 + j * 13) % 4) * 10.0f;
}
// Cars drive along the streets between block rows, two lanes a street, wrapping at the edge.
Vec3 CarStart(int n) {
    // The 11 block rows leave ten streets. Car 0 gets z = -250 + 25 - 4 = -229 and car 10 the
    // other lane at -221. Cars 20 apart share a lane but start at least 111 m from each other,
    // thanks to the 120 m offset and the 9 m stagger.
    const int street = n % 10;
    const float z = BlockCentre(street) + kBlockPitch * 0.5f + ((n / 10) % 2 ? 4.0f : -4.0f);
    const float x = -250.0f + float(n / 20) * 120.0f + float(n % 7) * 9.0f;
    return Vec3(x, 0.1f, z);
}
// Walkers pace 10 m along the pavement beside a block.
Vec3 WalkerBase(int n) {
    // The 150 walkers outnumber the 121 blocks, so walker 121 returns to walker 0's block; n % 3
    // then puts the two on different lines, 13 m and 12 m from the centre. A block's wall is 10 m
    // from its centre and the nearest lane 21 m, so the lines clear both. The height 0.9 is half
    // of a 1.8 m capsule.
    const int i = n % kBlocks, j = (n / kBlocks) % kBlocks;
    return Vec3(BlockCentre(i), 0.9f, BlockCentre(j) + 12.0f + float(n % 3));
}
// Position depends on n and t alone, so both cities move their walkers identically. The speed
// peaks at 5 * 0.3 = 1.5 m/s, and n shifts the phase so they don't pace in unison.
Vec3 WalkerAt(int n, float t) {
    return WalkerBase(n) + Vec3(5.0f * std::sin(t * 0.3f + float(n)), 0.0f, 0.0f);
}
// Spreads the rays in a spiral by turning about the golden angle for each one, out to 99 * 2.7 =
// 267 m, still over the ground. The whole pattern turns 0.1 rad a step and starts again every 50
// steps.
Vec3 RayOrigin(int n, int step) {
    const float a = float(n) * 2.399f + float(step % 50) * 0.1f;
    return Vec3(std::cos(a) * float(n) * 2.7f, 60.0f, std::sin(a) * float(n) * 2.7f);
}
constexpr float kWheelX = 0.8f, kWheelY = 0.35f, kAxle = 1.25f;

// Lane keeping, degrees to the right: back toward the lane's line, against the heading's drift,
// with a slow weave on top so the tyres always work.
float KeepLane(float z, float laneZ, float headingZ, float t, int n) {
    // A car faces +X, so its right is -Z and a positive angle brings down a z that is too large.
    // One metre off the line with a heading z of 0.05 gives 2 + 2 = 4 degrees, plus up to half a
    // degree of weave.
    const float weave = std::sin(t * 0.5f + float(n)) * 0.5f;
    return std::clamp(2.0f * (z - laneZ) + 40.0f * headingZ + weave, -8.0f, 8.0f);
}

// ---- Ours --------------------------------------------------------------------------------

struct OurCity {
    // Options() can be called here, before any member exists, because it is static. The world
    // reference is taken from the engine, so engine must stay declared ahead of world.
    OurCity() : engine(Options()), world(engine::PhysicsWorld::Of(engine)) {
        auto box = [&](Vec3 at, Vec3 size) {
            engine::GameObject* go = engine.CreateGameObject("Block");
            go->transform().SetPosition(at);
            go->AddComponent<engine::BoxCollider>()->SetSize(size);
        };
        box(Vec3(0, -0.5f, 0), Vec3(600, 1, 600));
        for (int i = 0; i < kBlocks; ++i)
            for (int j = 0; j < kBlocks; ++j) {
                const float h = BlockHeight(i, j);
                box(Vec3(BlockCentre(i), h * 0.5f, BlockCentre(j)), Vec3(20, h, 20));
            }
        for (int n = 0; n < kCars; ++n) {
            engine::GameObject* root = engine.CreateGameObject("Car");
            root->transform().SetPositionAndRotation(CarStart(n), engine::math::Euler(0, 90, 0));
            auto* rb = root->AddComponent<engine::Rigidbody>();
            rb->SetMass(kCarMass);
            // Bullet puts a body's origin at its centre of mass, so RawCity matches this 0.5 m by
            // lowering its hull and wheel mounts and raising its start by the same amount.
            rb->SetCenterOfMass(Vec3(0, 0.5f, 0));
            engine::GameObject* hull = engine.CreateGameObject("Hull", &root->transform());
            hull->transform().SetLocalPosition(Vec3(0, 0.9f, 0));
            hull->AddComponent<engine::BoxCollider>()->SetSize(Vec3(1.8f, 0.6f, 4.2f));
            Car car{rb, {}, CarStart(n).z};
            for (int w = 0; w < 4; ++w) {
                engine::GameObject* node = engine.CreateGameObject("Wheel", &root->transform());
                // Wheels 0 and 1 are the front left and right, 2 and 3 the rear pair. Step relies
                // on this order to steer the front and drive the rear.
                node->transform().SetLocalPosition(
                    Vec3(w % 2 ? kWheelX : -kWheelX, kWheelY, w < 2 ? kAxle : -kAxle));
                auto* wheel = node->AddComponent<engine::WheelCollider>();
                wheel->SetRadius(0.35f);
                wheel->SetSuspensionDistance(0.3f);
                car.wheels[size_t(w)] = wheel;
            }
            cars.push_back(car);
        }
        for (int n = 0; n < kWalkers; ++n) {
            engine::GameObject* go = engine.CreateGameObject("Walker");
            go->transform().SetPosition(WalkerAt(n, 0.0f));
            auto* rb = go->AddComponent<engine::Rigidbody>();
            rb->SetKinematic(true);
            auto* capsule = go->AddComponent<engine::CapsuleCollider>();
            capsule->SetRadius(0.3f);
            capsule->SetHeight(1.8f);
            walkers.push_back(rb);
        }
        // Two simulated seconds for the cars to settle and pick up speed. These steps also count
        // in step and hits.
        for (int i = 0; i < 100; ++i)
            Step();
    }

    static engine::Engine::Options Options() {
        engine::Engine::Options options;
        options.clock = std::make_shared<engine::ManualClock>();
        return options;
    }

    void Step() {
        ++step;
        const float t = float(step) * kDt;
        for (Car& car : cars) {
            const Vec3 p = car.body->transform().position();
            // Wraps 20 m short of the ground's edge. The small lift keeps the car from being set
            // down into the ground, and it gets no new torque or steering this step.
            if (p.x > 280.0f) {
                car.body->SetPosition(Vec3(-280.0f, p.y + 0.05f, p.z));
                continue;
            }
            const float speed = glm::dot(car.body->velocity(), car.body->transform().forward());
            // Full torque up to 10 m/s, 300 at 11 and none from 12 upward; a car that is too fast
            // is never braked.
            const float torque = std::clamp((kCruise - speed) * 300.0f, 0.0f, 600.0f);
            car.wheels[2]->SetMotorTorque(torque);
            car.wheels[3]->SetMotorTorque(torque);
            // The car's index comes from its address within the vector, so the loop must go by
            // reference.
            const float steer = KeepLane(p.z, car.lane, car.body->transform().forward().z, t,
                                         int(&car - cars.data()));
            car.wheels[0]->SetSteerAngle(steer);
            car.wheels[1]->SetSteerAngle(steer);
        }
        for (size_t n = 0; n < walkers.size(); ++n)
            walkers[n]->MovePosition(WalkerAt(int(n), t));
        // The world is stepped directly, not through the engine's tick, so the figure covers
        // physics alone. Controls and walker targets have to be set before this, and the rays come
        // after it to query the moved scene.
        world.Simulate(kDt);
        world.AfterSimulate();
        engine::RaycastHit hit;
        for (int r = 0; r < kRays; ++r)
            hits += world.Raycast(RayOrigin(r, step), Vec3(0, -1, 0), &hit, 100.0f) ? 1 : 0;
    }

    float MeanSpeed() const {
        float sum = 0.0f;
        for (const Car& car : cars)
            sum += glm::dot(car.body->velocity(), car.body->transform().forward());
        return sum / float(cars.size());
    }
    float MeanWalkerHeight() const {
        float sum = 0.0f;
        for (const engine::Rigidbody* w : walkers)
            sum += w->transform().position().y;
        return sum / float(walkers.size());
    }

    // lane holds the z the car started at, the line KeepLane steers back to.
    struct Car {
        engine::Rigidbody* body;
        std::array<engine::WheelCollider*, 4> wheels;
        float lane;
    };
    engine::Engine engine;
    engine::PhysicsWorld& world;
    std::vector<Car> cars;
    std::vector<engine::Rigidbody*> walkers;
    int step = 0;
    long hits = 0;
};

// ---- Raw Bullet ----------------------------------------------------------------------------

// With the axle along -X, a positive steering value turns Bullet's vehicle to the right.
constexpr float kRawSteerSign = 1.0f;

struct RawCity {
    RawCity() {
        raw.AddBox(btVector3(0, -0.5f, 0), btVector3(600, 1, 600));
        for (int i = 0; i < kBlocks; ++i)
            for (int j = 0; j < kBlocks; ++j) {
                const float h = BlockHeight(i, j);
                raw.AddBox(btVector3(BlockCentre(i), h * 0.5f, BlockCentre(j)),
                           btVector3(20, h, 20));
            }

        // Bullet's box takes half extents, so this is the same 1.8 x 0.6 x 4.2 hull as in OurCity.
        // AddBox above takes full sizes and halves them itself.
        hull = std::make_unique<btBoxShape>(btVector3(0.9f, 0.3f, 2.1f));
        bench::RawCarSetup setup;
        setup.mass = kCarMass;
        setup.wheelMount = btVector3(kWheelX, kWheelY - 0.5f, kAxle);
        setup.wheelRadius = 0.35f;
        for (int n = 0; n < kCars; ++n) {
            // The compound only serves to offset the hull from the centre of mass: 0.9 - 0.5 =
            // 0.4. The hull shape is shared by all cars, and moving the pointer afterwards leaves
            // the address the body uses unchanged.
            auto chassis = std::make_unique<btCompoundShape>(false, 1);
            chassis->addChildShape(btTransform(btQuaternion::getIdentity(), btVector3(0, 0.4f, 0)),
                                   hull.get());
            const Vec3 start = CarStart(n);
            raw.AddCar(*chassis, setup, btVector3(start.x, start.y + 0.5f, start.z));
            chassisShapes.push_back(std::move(chassis));
        }

        // Bullet's capsule height leaves out the round ends: 1.2 + 2 * 0.3 = 1.8, the height used
        // in OurCity.
        walker = std::make_unique<btCapsuleShape>(0.3f, 1.2f);
        for (int n = 0; n < kWalkers; ++n) {
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, walker.get());
            const Vec3 at = WalkerAt(n, 0.0f);
            info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
            auto body = std::make_unique<btRigidBody>(info);
            body->setCollisionFlags(body->getCollisionFlags() |
                                    btCollisionObject::CF_KINEMATIC_OBJECT);
            // Keeps Bullet from putting the walker to sleep, since it is moved by hand every step.
            body->setActivationState(DISABLE_DEACTIVATION);
            raw.world.addRigidBody(body.get());
            walkers.push_back(std::move(body));
        }
        for (int i = 0; i < 100; ++i)
            Step();
    }

    void Step() {
        ++step;
        const float t = float(step) * kDt;
        for (size_t n = 0; n < walkers.size(); ++n) {
            const Vec3 at = WalkerAt(int(n), t);
            walkers[n]->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(at.x, at.y, at.z)));
        }
        // Column 2 of the basis is the car's forward axis, so its z is the same heading drift
        // OurCity passes. The result stays in degrees; raw.Step converts it to radians.
        raw.Step(kDt, kCruise, 280.0f, [t](int n, const btTransform& pose) {
            return kRawSteerSign * KeepLane(pose.getOrigin().z(), CarStart(n).z,
                                            pose.getBasis().getColumn(2).z(), t, n);
        });
        for (int r = 0; r < kRays; ++r) {
            const Vec3 o = RayOrigin(r, step);
            const btVector3 from(o.x, o.y, o.z), to(o.x, o.y - 100.0f, o.z);
            btCollisionWorld::ClosestRayResultCallback ray(from, to);
            raw.world.rayTest(from, to, ray);
            hits += ray.hasHit() ? 1 : 0;
        }
    }

    float MeanSpeed() const { return raw.MeanSpeed(); }
    float MeanWalkerHeight() const {
        float sum = 0.0f;
        for (const auto& w : walkers)
            sum += w->getWorldTransform().getOrigin().y();
        return sum / float(walkers.size());
    }

    // Declared first so the shapes below outlive the world's bodies.
    std::unique_ptr<btCollisionShape> hull, walker;
    std::vector<std::unique_ptr<btCompoundShape>> chassisShapes;
    std::vector<std::unique_ptr<btRigidBody>> walkers;
    // Must stay last among the owners: it is destroyed first, and its destructor takes the
    // walkers' bodies out of the world while they still exist.
    bench::RawBulletCars raw;
    int step = 0;
    long hits = 0;
};

template <typename City>
void RunCity(benchmark::State& state) {
    // Building the city and its 100 settling steps happen here, outside the timed loop.
    City city;
    for (auto _ : state)
        city.Step();
    // Evidence that both cities do the same work: the cars cruise, the walkers walk, the rays
    // find the ground.
    state.counters["car_speed"] = city.MeanSpeed();
    // Should read about 0.9 in both cities, the height WalkerAt gives.
    state.counters["walker_y"] = city.MeanWalkerHeight();
    // Both totals include the settling steps, so the ratio is hits per step, 100 when every ray
    // lands.
    state.counters["ray_hits"] = double(city.hits) / double(city.step);
}

void BM_BusyCityStep_OurWorld(benchmark::State& state) {
    RunCity<OurCity>(state);
}
void BM_BusyCityStep_RawBullet(benchmark::State& state) {
    RunCity<RawCity>(state);
}

// Both benchmarks use the same unit and minimum time, so their figures can be compared directly.
BENCHMARK(BM_BusyCityStep_OurWorld)->Unit(benchmark::kMillisecond)->MinTime(3.0);
BENCHMARK(BM_BusyCityStep_RawBullet)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace
