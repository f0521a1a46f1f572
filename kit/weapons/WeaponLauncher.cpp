/*
 * Launches rockets when the vehicle's controls hold fire or when Fire is called. Update finds the
 * vehicle and passes its request on; Fire checks the cooldown, picks a direction, builds the
 * prefab and starts its Rocket. The camera and the muzzle sit in different places, so AimPoint
 * yields a point in the world and Fire aims at it from the muzzle.
 */
#include "kit/weapons/WeaponLauncher.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/math/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "kit/driving/DriveControls.h"
#include "kit/weapons/Rocket.h"
#include "kit/weapons/TankTurret.h"

namespace kit {

using engine::Vec3;

engine::Transform& WeaponLauncher::Muzzle() const {
    engine::Transform* m = muzzle.Get();
    return m ? *m : transform();
}

bool WeaponLauncher::CanFire() const {
    // `lastShot_` starts at minus infinity, so the first shot does not wait for the cooldown.
    return rocketPrefab.build && time().time - lastShot_ >= coolDown;
}

Vec3 WeaponLauncher::AimPoint() const {
    const engine::Transform& from = Muzzle();
    engine::Camera* cam = aimCamera.Get();
    if (!cam)
        return from.position() + from.forward() * aimRange;
    const Vec3 origin = cam->transform().position();
    const Vec3 direction = cam->transform().forward();
    // The first thing in view that is not part of our own vehicle.
    engine::Transform& vehicle = transform().root();
    for (const engine::RaycastHit& hit :
         engine::Physics::RaycastAll(engine(), origin, direction, aimRange, aimLayers,
                                     engine::QueryTriggerInteraction::Ignore)) {
        engine::Collider* collider = hit.collider.Get();
        if (!collider || collider->transform().IsChildOf(vehicle))
            continue;
        // The first foreign hit decides. If it lies 12 m from the muzzle, under the default 20,
        // the search ends there, since anything behind it is hidden from view.
        if (glm::length(hit.point - from.position()) >= minAimDistance)
            return hit.point;
        break;
    }
    // A chase camera looks down at its vehicle, so its view meets the road just past the hull:
    // a shot there would blow up at the muzzle. It goes level the way the camera faces.
    Vec3 flat(direction.x, 0.0f, direction.z);
    // Looking straight down leaves no level heading to normalize, so the point stays on the view
    // ray.
    if (glm::length(flat) < 1e-4f)
        return origin + direction * aimRange;
    if (direction.y >= 0.0f)
        return origin + direction * aimRange;
    return from.position() + engine::math::Normalized(flat) * aimRange;
}

Rocket* WeaponLauncher::Fire() {
    if (!CanFire())
        return nullptr;
    // Stamped before the rocket is built, so a prefab without a Rocket also uses up the cooldown
    // and logs its error once per cooldown, not every frame.
    lastShot_ = time().time;
    const engine::Transform& from = Muzzle();
    const Vec3 start = from.position();
    const TankTurret* mount = turret.Get();
    Vec3 direction = mount && mount->isActiveAndEnabled()
                         ? from.forward()
                         : engine::math::Normalized(AimPoint() - start);
    // An aim point right on the muzzle gives no direction to build a rotation from.
    if (direction == Vec3(0.0f))
        direction = from.forward();
    engine::GameObject* shot =
        engine().Instantiate(rocketPrefab, start, engine::math::LookRotation(direction));
    Rocket* rocket = shot->GetComponentInChildren<Rocket>();
    if (!rocket) {
        engine::log::Error("Weapon launcher '{}': the rocket '{}' has no Rocket component",
                           gameObject().name(), rocketPrefab.name);
        engine().Destroy(shot);
        return nullptr;
    }
    // The owner is the root, so hull, turret and gun all count as its parts. It is set before
    // Launch, as the rocket may start inside their colliders.
    rocket->owner = &transform().root().gameObject();
    rocket->Launch();
    if (engine::AudioSource* sound = fireSound.Get())
        sound->Play();
    return rocket;
}

void WeaponLauncher::Update() {
    if (!vehicle) {
        // The break leaves the inner loop, and the outer one then stops because `vehicle` is set.
        // When nothing is found, the search repeats on the next update.
        for (engine::Transform* t = &transform(); t && !vehicle; t = t->parent())
            for (engine::Behaviour* b : t->gameObject().GetComponents<engine::Behaviour>())
                if (dynamic_cast<DrivenVehicle*>(b)) {
                    vehicle = b;
                    break;
                }
    }
    auto* driven = dynamic_cast<DrivenVehicle*>(vehicle.Get());
    if (driven && driven->driveControls().fire)
        Fire();
}

}  // namespace kit
