#pragma once

#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Types.h"
#include "kit/spawning/SpawnPlacement.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Behaviour;
class Camera;
class Engine;
class GameObject;
class Transform;
}  // namespace engine

namespace kit {

// What a member is built from: a name for messages and a recipe that builds the member's root
// at a pose under a parent.
struct SpawnTemplate {
    std::string name;
    std::function<engine::GameObject*(engine::Engine&, engine::Vec3 position, engine::Quat rotation,
                                      engine::Transform* parent)>
        make;

    static SpawnTemplate FromPrefab(engine::Prefab prefab);
};

// A pool of members kept alive round a centre by the behaviour that owns it (the traffic, and
// the people and gangs to come). Members are built from `templates`, picked at random, up to
// `maxActive` of them; a member sent back is deactivated and kept, and the next spawn revives
// it (a new pose, a body at rest, `onPlaced` again) before anything new is built. New members
// appear only on spots the placement proposes within the ring [minSpawnDistance,
// spawnRadius], with room around them and out of every camera's view (or `camera`'s); members
// beyond `despawnRadius` (or that `mustRecycle` names) go back to the pool, again only out of
// view. The owner decides when to look: `Want` asks for members, and `SpawnDue` adds up to
// `spawnsPerFrame` of them a frame, since building or waking one costs a frame a share of its
// time. `Prewarm` builds the pool ahead (in a scene load), so play only wakes members.
//
// A member may have a driver, the behaviour that makes it what it is (a traffic car's
// driving); a member whose driver is disabled is no longer the pool's (the player took the car
// over): it is not counted, not recycled and not revived, though it keeps its place in the pool.
class PooledSpawner {
  public:
    struct Member {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Behaviour> driver;
        bool hasDriver = false;
        int kind = 0;        // its template
        bool fresh = false;  // prewarmed and never placed yet
    };

    // `owner` names the spawner in messages.
    PooledSpawner(engine::Engine& engine, std::string owner);

    std::vector<SpawnTemplate> templates;
    std::shared_ptr<SpawnPlacement> placement;
    engine::Ref<engine::Transform> parent;  // new members are built under it
    int maxActive = 20;
    float minSpawnDistance = 50.0f;
    float spawnRadius = 120.0f;
    float despawnRadius = 150.0f;
    engine::Ref<engine::Camera> camera;
    int spawnsPerFrame = 4;
    int triesPerSpawn = 8;
    // The box a member takes, whichever way it faces, for the view test (its base on the spot).
    engine::Vec3 viewBox{5.0f, 3.0f, 5.0f};
    // The spot itself must be free of anything solid, static things too; the probe is held
    // above the ground so the ground does not count. No other body within `clearance`.
    float probeHeight = 1.3f;
    float probeRadius = 1.1f;
    float clearance = 7.0f;
    float spawnHeight = 0.0f;  // a member is put this far above its spot

    // A new member, just built: readies it and returns its driver (null when it has none);
    // refusing it (setting `refused`) destroys it and ends the round.
    std::function<engine::Behaviour*(engine::GameObject& root, bool& refused)> prepare;
    // Once per member built, after `prepare`.
    std::function<void(engine::GameObject& root)> onBuilt;
    // Every time a member is put on a spot, new or revived, after its pose is set.
    std::function<void(engine::GameObject& root, engine::Behaviour* driver, const SpawnSpot&)>
        onPlaced;
    // An extra reason to send a member back (a car on its roof).
    std::function<bool(const engine::GameObject& root)> mustRecycle;

    // Before the first spawn: false, with an error line naming the spawner, when it cannot spawn
    // at all (no templates); until it has passed, nothing is spawned.
    bool Validate() const;
    bool valid() const { return valid_; }
    // Drops members whose root or driver was destroyed.
    void Prune();
    // Sends back far members, those `mustRecycle` names and any beyond the cap, out of view.
    void Recycle(engine::Vec3 centre);
    // Asks for `count` members, with triesPerSpawn tries each; replaces what was still owed.
    void Want(int count);
    void CancelWanted() { owed_ = 0; }
    int owed() const { return owed_; }
    // The frame's share of what is owed.
    void SpawnDue(engine::Vec3 centre);
    // Up to `budget` members now; the number placed.
    int Spawn(engine::Vec3 centre, int budget);
    // Sends every active member back.
    void Clear();
    // Builds members, kept inactive, until the pool holds `count` (the templates in turn, no
    // dice drawn); the number built. Placing one later draws its template as building it
    // would have (and takes a fresh member of that template, or of another when that one's
    // are used up), so the dice of play are the same with or without a prewarm.
    int Prewarm(int count);

    bool InView(engine::Vec3 spot) const;
    bool Free(engine::Vec3 spot) const;

    // Members serving now: active, and their driver (if any) enabled.
    int activeCount() const;
    void CollectActive(std::vector<Member*>& out);
    const std::vector<Member>& members() const { return members_; }
    int pooledCount() const { return int(members_.size()); }

  private:
    static bool Serving(const Member& m);
    static bool Active(const Member& m);
    bool Place(const SpawnSpot& spot);
    engine::GameObject* Build(int kind, engine::Vec3 position, engine::Quat rotation);
    int PickTemplate() const;
    Member* TakeFresh();

    engine::Engine& engine_;
    std::string owner_;
    mutable bool valid_ = false;  // until Validate passes
    std::vector<Member> members_;
    int owed_ = 0;  // members the last Want still asks for
    int triesLeft_ = 0;
    std::vector<Member*> activeList_;  // reused by Recycle
};

}  // namespace kit
