#pragma once

// Raw Bullet with its raycast vehicle: the yardstick the engine's own physics is measured
// against. Static boxes, cars of a given hull on four raycast wheels, and a step that holds
// each car at a cruise speed and lets the caller steer it.

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

struct RawCarSetup {
    float mass = 1350.0f;
    btVector3 wheelMount{0.8f, 0.5f, 1.3f};  // the front-right wheel; the others mirror it
    float suspensionRest = 0.3f;
    float wheelRadius = 0.36f;
};

class RawBulletCars {
  public:
    RawBulletCars() { world.setGravity(btVector3(0, -9.81f, 0)); }
    ~RawBulletCars() {
        for (auto& v : vehicles)
            world.removeVehicle(v.get());
        for (int i = world.getNumCollisionObjects() - 1; i >= 0; --i)
            world.removeCollisionObject(world.getCollisionObjectArray()[i]);
    }
    RawBulletCars(const RawBulletCars&) = delete;
    RawBulletCars& operator=(const RawBulletCars&) = delete;

    void AddBox(btVector3 centre, btVector3 size) {
        shapes.push_back(std::make_unique<btBoxShape>(size * 0.5f));
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shapes.back().get());
        info.m_startWorldTransform.setOrigin(centre);
        bodies.push_back(std::make_unique<btRigidBody>(info));
        world.addRigidBody(bodies.back().get());
    }

    // `hull` is owned by the caller and outlives the world; the car faces +X.
    void AddCar(btCollisionShape& hull, const RawCarSetup& setup, btVector3 start) {
        btVector3 inertia;
        hull.calculateLocalInertia(setup.mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(setup.mass, nullptr, &hull, inertia);
        info.m_startWorldTransform =
            btTransform(btQuaternion(btVector3(0, 1, 0), SIMD_HALF_PI), start);
        auto body = std::make_unique<btRigidBody>(info);
        body->setActivationState(DISABLE_DEACTIVATION);
        world.addRigidBody(body.get());
        auto vehicle = std::make_unique<btRaycastVehicle>(tuning, body.get(), &raycaster);
        vehicle->setCoordinateSystem(0, 1, 2);
        const btVector3& m = setup.wheelMount;
        for (int w = 0; w < 4; ++w) {
            const btVector3 mount(w % 2 ? m.x() : -m.x(), m.y(), w < 2 ? m.z() : -m.z());
            btWheelInfo& wheel =
                vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0),
                                  setup.suspensionRest, setup.wheelRadius, tuning, w < 2);
            wheel.m_suspensionStiffness = 30.0f;
            wheel.m_wheelsDampingRelaxation = 4.0f;
            wheel.m_wheelsDampingCompression = 3.0f;
            wheel.m_frictionSlip = 1.2f;
            wheel.m_maxSuspensionForce = 1e5f;
        }
        world.addVehicle(vehicle.get());
        cars.push_back(std::move(body));
        vehicles.push_back(std::move(vehicle));
    }

    // Holds every car at `cruise` m/s with `steer(car, pose)` degrees of steering (with the
    // axle along -X a positive value turns Bullet's vehicle to the right); a car past `wrapX`
    // goes back to -wrapX for the step. Then one physics step of `dt`.
    void Step(float dt, float cruise, float wrapX,
              const std::function<float(int, const btTransform&)>& steer) {
        for (size_t n = 0; n < vehicles.size(); ++n) {
            btRaycastVehicle& v = *vehicles[n];
            btRigidBody& car = *cars[n];
            btTransform pose = car.getWorldTransform();
            if (pose.getOrigin().x() > wrapX) {
                pose.getOrigin().setX(-wrapX);
                car.setWorldTransform(pose);
                continue;
            }
            const float speed = v.getCurrentSpeedKmHour() / 3.6f;
            const float force = std::clamp((cruise - speed) * 1000.0f, 0.0f, 2000.0f);
            v.applyEngineForce(force, 2);
            v.applyEngineForce(force, 3);
            const float angle = SIMD_RADS_PER_DEG * steer(int(n), pose);
            v.setSteeringValue(angle, 0);
            v.setSteeringValue(angle, 1);
        }
        world.stepSimulation(dt, 0);
    }

    float MeanSpeed() const {
        float sum = 0.0f;
        for (const auto& v : vehicles)
            sum += v->getCurrentSpeedKmHour() / 3.6f;
        return vehicles.empty() ? 0.0f : sum / float(vehicles.size());
    }

    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btDefaultVehicleRaycaster raycaster{&world};
    btRaycastVehicle::btVehicleTuning tuning;
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRigidBody>> cars;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
};

}  // namespace bench
