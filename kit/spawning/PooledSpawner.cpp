/*
 * Keeps a pool of objects populated round a centre, spreading the work over frames. The owner
 * calls Validate first; then Want sets a number owed and a stock of tries, and SpawnDue passes a
 * frame's share to Spawn, which tests the placement's proposals and hands good ones to Place.
 * Place revives an idle member if it can and builds one otherwise, while Recycle and Clear switch
 * members off for it to find. They share one member list, so a Member pointer holds only until
 * that list grows or is pruned.
 */
#include "kit/spawning/PooledSpawner.h"

#include "engine/core/Component.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Bounds.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/GraphicsWorld.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>

namespace kit {

using engine::GameObject;
using engine::Vec3;
namespace math = engine::math;

SpawnTemplate SpawnTemplate::FromPrefab(engine::Prefab prefab) {
    // Copied out first, because the prefab itself is moved into the recipe below.
    std::string name = prefab.name;
    return SpawnTemplate{std::move(name), [prefab = std::move(prefab)](
                                              engine::Engine& engine, Vec3 position,
                                              engine::Quat rotation, engine::Transform* parent) {
                             return engine.Instantiate(prefab, position, rotation, parent);
                         }};
}

PooledSpawner::PooledSpawner(engine::Engine& engine, std::string owner)
    : engine_(engine), owner_(std::move(owner)) {}

bool PooledSpawner::Validate() const {
    // The empty test is needed on its own, as all_of is true for an empty list.
    valid_ = !templates.empty() &&
             std::all_of(templates.begin(), templates.end(),
                         [](const SpawnTemplate& t) { return static_cast<bool>(t.make); });
    if (templates.empty())
        engine::log::Error("Spawner '{}': its template list is empty; it spawns nothing", owner_);
    else if (!valid_)
        engine::log::Error("Spawner '{}': a template has no recipe; it spawns nothing", owner_);
    return valid_;
}

bool PooledSpawner::Serving(const Member& m) {
    // hasDriver tells a member built without a driver from one whose driver has since been
    // destroyed; both have a null reference, but only the first still serves.
    if (!m.hasDriver)
        return true;
    const engine::Behaviour* driver = m.driver.Get();
    return driver && driver->enabled();
}

bool PooledSpawner::Active(const Member& m) {
    GameObject* root = m.root.Get();
    if (!root || !root->activeSelf())
        return false;
    if (!m.hasDriver)
        return true;
    const engine::Behaviour* driver = m.driver.Get();
    return driver && driver->enabled();
}

void PooledSpawner::Prune() {
    std::erase_if(members_, [](const Member& m) { return !m.root || (m.hasDriver && !m.driver); });
}

int PooledSpawner::activeCount() const {
    int count = 0;
    for (const Member& m : members_)
        if (Active(m))
            ++count;
    return count;
}

void PooledSpawner::CollectActive(std::vector<Member*>& out) {
    out.clear();
    for (Member& m : members_)
        if (Active(m))
            out.push_back(&m);
}

bool PooledSpawner::InView(Vec3 spot) const {
    // The box is centred half its height up so that it stands on the spot: with a height of 3 the
    // centre is 1.5 above it.
    const engine::Bounds box(spot + math::kUp * (viewBox.y * 0.5f), viewBox);
    // A given camera that is switched off is passed over, and the test falls back to the other
    // cameras.
    if (engine::Camera* given = camera.Get(); given && given->isActiveAndEnabled())
        return given->Sees(box, 0);
    bool seen = false;
    engine::GraphicsWorld::Of(engine_).ForEachCamera(
        [&](engine::Camera& any) { seen = seen || any.Sees(box, 0); });
    return seen;
}

bool PooledSpawner::Free(Vec3 spot) const {
    auto& world = engine::PhysicsWorld::Of(engine_);
    // With the default sizes the sphere's lowest point is 1.3 - 1.1 = 0.2 above the spot, so flat
    // ground does not block it.
    const Vec3 probe = spot + math::kUp * probeHeight;
    const auto ignore = engine::QueryTriggerInteraction::Ignore;
    if (world.CheckSphere(probe, probeRadius, engine::PhysicsWorld::kAllLayers, ignore))
        return false;
    return !world.BodyWithin(probe, clearance, engine::PhysicsWorld::kAllLayers, ignore);
}

void PooledSpawner::Recycle(Vec3 centre) {
    CollectActive(activeList_);
    // Negative while the pool is under its cap, and then only far or unfit members go. With 23
    // active and a cap of 20 it is 3, and the first three members out of view go, however near
    // they are.
    int surplus = int(activeList_.size()) - maxActive;
    for (Member* m : activeList_) {
        GameObject& root = *m->root;
        const Vec3 at = root.transform().position();
        const bool far = FlatDistance(at, centre) > despawnRadius;
        const bool unfit = mustRecycle && mustRecycle(root);
        // A member in view stays on whatever the reason, and is tested afresh at the next call.
        if ((far || unfit || surplus > 0) && !InView(at)) {
            root.SetActive(false);
            --surplus;
        }
    }
}

void PooledSpawner::Want(int count) {
    owed_ = count;
    // One stock for the whole request, however many frames it takes: 5 members at 8 tries each
    // share 40.
    triesLeft_ = count * triesPerSpawn;
}

void PooledSpawner::SpawnDue(Vec3 centre) {
    // At least one is asked for even if spawnsPerFrame is zero. With 10 owed and 4 a frame, the
    // budgets are 4, 4 and 2 when every spot is good.
    if (owed_ > 0)
        Spawn(centre, std::min(owed_, std::max(1, spawnsPerFrame)));
}

// Tries come only from Want, so a direct call places nothing once that stock is used up, whatever
// its budget.
int PooledSpawner::Spawn(Vec3 centre, int budget) {
    int active = activeCount();
    const SpawnArea area{centre, minSpawnDistance, spawnRadius};
    // Prepare comes last, so its search is skipped when nothing could be placed anyway. A failure
    // here drops the whole request instead of leaving it for the next frame.
    if (!valid_ || !placement || active >= maxActive || !placement->Prepare(area)) {
        owed_ = 0;
        return 0;
    }
    int spawned = 0;
    // The tries are spread like the members: a crowded stretch where most spots are taken
    // costs a few tries a frame, not all of a look's at once.
    int tries = budget * triesPerSpawn;
    // A rejected proposal still costs a try from both counts, since continue runs the loop's
    // decrements.
    for (; triesLeft_ > 0 && tries > 0 && spawned < budget && active < maxActive;
         --triesLeft_, --tries) {
        const std::optional<SpawnSpot> spot = placement->Propose(area);
        if (!spot)
            continue;
        const float distance = FlatDistance(spot->position, centre);
        // A placement may propose spots outside the ring, so the distance is checked here. It goes
        // first because it is plain arithmetic, while the view and room tests query the scene.
        if (distance < minSpawnDistance || distance > spawnRadius || InView(spot->position) ||
            !Free(spot->position))
            continue;
        // A full pool or a failed build ends the request; members already placed this call stay.
        if (!Place(*spot)) {
            owed_ = 0;
            return spawned;
        }
        ++spawned;
        ++active;
    }
    // With 10 owed and 3 placed, 7 carry over, unless the tries have run out or the cap is
    // reached.
    owed_ = triesLeft_ > 0 && active < maxActive ? std::max(0, owed_ - spawned) : 0;
    return spawned;
}

bool PooledSpawner::Place(const SpawnSpot& spot) {
    const Vec3 position = spot.position + math::kUp * spawnHeight;
    const engine::Quat rotation = spot.rotation;

    // A member sent back earlier is revived before anything new is built, then a prewarmed one.
    Member* revived = nullptr;
    // Members whose driver is disabled do not count towards the cap: 20 in the list with 2 of them
    // taken over leaves 18, so two more may be built.
    int notServing = 0;
    bool anyFresh = false;
    for (Member& m : members_) {
        // A member destroyed since the last prune (a wrecked car) is neither.
        if (!m.root || (m.hasDriver && !m.driver))
            continue;
        if (!Serving(m))
            ++notServing;
        else if (m.fresh)
            anyFresh = true;
        else if (!revived && !m.root->activeSelf())
            revived = &m;
    }
    if (!revived && anyFresh)
        revived = TakeFresh();
    GameObject* root = nullptr;
    engine::Behaviour* driver = nullptr;
    if (revived) {
        root = revived->root.Get();
        driver = revived->driver.Get();
        // The pose is set while the member is still off, so it never comes on at its old place.
        root->transform().SetPositionAndRotation(position, rotation);
        root->SetActive(true);
        // The body gets the pose too, and its speeds are zeroed so that none carry over from its
        // last use.
        if (auto* body = root->GetComponent<engine::Rigidbody>()) {
            body->SetPosition(position);
            body->SetRotation(rotation);
            body->SetVelocity(Vec3(0.0f));
            body->SetAngularVelocity(Vec3(0.0f));
        }
    } else {
        // A destroyed member still takes up room here until Prune removes it.
        if (int(members_.size()) - notServing >= maxActive)
            return false;
        root = Build(PickTemplate(), position, rotation);
        if (!root)
            return false;
        // Build appends the new member, so the last entry is the one just made.
        driver = members_.back().driver.Get();
    }
    if (onPlaced)
        onPlaced(*root, driver, spot);
    return true;
}

int PooledSpawner::PickTemplate() const {
    return engine::Random::Range(0, int(templates.size()));
}

// The draw a build would make, so the later dice are where they were without the prewarm.
PooledSpawner::Member* PooledSpawner::TakeFresh() {
    const int kind = PickTemplate();
    Member* other = nullptr;
    for (Member& m : members_) {
        if (!m.fresh || !m.root || (m.hasDriver && !m.driver) || !Serving(m))
            continue;
        if (m.kind == kind) {
            other = &m;
            break;
        }
        // The first fresh member is kept as a fallback while the search goes on for the drawn
        // template.
        if (!other)
            other = &m;
    }
    // From now on it is an ordinary member, and later revivals draw no template.
    if (other)
        other->fresh = false;
    return other;
}

GameObject* PooledSpawner::Build(int kind, Vec3 position, engine::Quat rotation) {
    const SpawnTemplate& pick = templates[size_t(kind)];
    GameObject* root = pick.make(engine_, position, rotation, parent.Get());
    if (!root) {
        engine::log::Error("Spawner '{}': template '{}' built nothing", owner_, pick.name);
        return nullptr;
    }
    // A null driver is a valid answer from prepare, so a refusal needs its own flag.
    bool refused = false;
    engine::Behaviour* driver = prepare ? prepare(*root, refused) : nullptr;
    if (refused) {
        engine_.Destroy(root);
        return nullptr;
    }
    // Recorded only after it is accepted, so a refused object never enters the pool.
    members_.push_back({root, driver, driver != nullptr, kind, false});
    if (onBuilt)
        onBuilt(*root);
    return root;
}

int PooledSpawner::Prewarm(int count) {
    if (!valid_)
        return 0;
    // Destroyed members would otherwise count towards the size asked for.
    Prune();
    members_.reserve(size_t(std::max(count, 0)));
    activeList_.reserve(size_t(std::max(count, 0)));
    // Out of the way below the parent. The members stay on until the whole pool is built, so
    // the lists that every live member joins (bodies, registries) grow to the pool's size here;
    // then all are switched off at once, before any step.
    const engine::Transform* under = parent.Get();
    const Vec3 at = (under ? under->position() : Vec3(0.0f)) - math::kUp * 1000.0f;
    // Members that were there before keep their state; only those from this index on are switched
    // off below.
    const size_t first = members_.size();
    while (int(members_.size()) < count) {
        // The turn follows the pool's size: with 3 templates and 4 members already there, the next
        // kind is 1.
        const int kind = int(members_.size() % templates.size());
        if (!Build(kind, at, engine::Quat(1.0f, 0.0f, 0.0f, 0.0f)))
            break;
        members_.back().fresh = true;
    }
    // Their bodies are made once while on, so the records they leave behind keep the room their
    // lists need when the members come back.
    engine::PhysicsWorld::Of(engine_).SyncPending();
    for (size_t i = first; i < members_.size(); ++i)
        if (GameObject* root = members_[i].root.Get())
            root->SetActive(false);
    return int(members_.size() - first);
}

// Ignores the view, unlike Recycle. What is owed stays owed, so SpawnDue fills the pool again
// unless CancelWanted is called.
void PooledSpawner::Clear() {
    std::vector<Member*> active;
    CollectActive(active);
    for (Member* m : active)
        m->root->SetActive(false);
}

}  // namespace kit
