/*
 * Builds the people of the city from data: ReadPeopleTunings checks the tunings, BuildPersonOf
 * makes a person of a named template, and BuildPerson makes a plain one without a template.
 * PersonTemplate wraps BuildPersonOf for spawners, and BuildGangHideouts uses it to man the gang
 * hide-outs. The developer controls put people under one group object, whose children the
 * "people." states count; their requests wait in PeopleRequest until a navigation mesh exists.
 * Objects are assembled inactive and switched on once their components have their values, an order
 * to keep when adding components.
 */
#include "content/People.h"

#include "content/ContentData.h"
#include "content/Impacts.h"
#include "content/city/CityLayout.h"
#include "engine/app/DeveloperActions.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/StateValues.h"
#include "engine/log/Log.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavSystem.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/gameplay/SmallComponents.h"
#include "game/population/AIControl.h"
#include "game/population/GangsterSpawnerManager.h"
#include "game/population/HealthPedistren.h"
#include "game/population/NPCController.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/Combat.h"
#include "kit/character/HumanoidFigure.h"
#include "kit/data/DataFile.h"
#include "kit/spawning/PooledSpawner.h"
#include "kit/traffic/TrafficPedestrians.h"

#include <cmath>
#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

// A walker that strolls from one point of the pavement to another near it. A point that
// cannot be found or reached is let go: it stands for a pause and tries again.
class Stroll : public Behaviour {
  public:
    // Half the side of the square that targets are drawn from; PeopleRequest overwrites this and
    // the pause from the tunings.
    float radius = 20.0f;
    float pause = 2.0f;

  protected:
    // Looked up once, so the controller has to be on the object before this behaviour wakes;
    // BuildPerson adds it before PutDown adds the Stroll.
    void Awake() override { controller_ = GetComponent<kit::AIController>(); }
    void Update() override {
        kit::AIController* c = controller_.Get();
        // Returning before the clock advances means that only standing time counts: with a pause
        // of 2 s, a ten-second walk is still followed by two full seconds of rest.
        if (!c || c->dead() || c->state() == kit::AIMoveState::Moving)
            return;
        waited_ += time().deltaTime;
        if (waited_ < pause)
            return;
        // Reset before the search, so a failed search costs a whole pause instead of being
        // repeated every frame.
        waited_ = 0.0f;
        const NavSystem* nav = NavSystem::Of(engine());
        if (!nav)
            return;
        // Each axis is drawn separately, so the area is a square: with radius 20 a corner lies
        // about 28 away.
        const Vec2 off = Vec2(Random::Range(-radius, radius), Random::Range(-radius, radius));
        const int walkable = NavAreas::MaskOf(nav->GetAreaFromName("Walkable"));
        if (auto hit = nav->SamplePosition(transform().position() + Vec3(off.x, 0.0f, off.y), 3.0f,
                                           walkable))
            c->MoveTo(hit->position, kit::AIMovementSpeed::Walking);
    }

  private:
    Ref<kit::AIController> controller_;
    // Seconds stood since the last attempt.
    float waited_ = 0.0f;
};

// The developer's request for walkers: put down at once when the navigation mesh is there,
// else as soon as it comes (a fresh installation bakes it during the first seconds).
class PeopleRequest : public Behaviour {
  public:
    // `count` strollers within `radius` ahead of the player, or, as a crowd, that many of the
    // spawners' walkers anywhere within it.
    void Ask(int count, float radius, bool crowd) {
        // Asks made before the mesh came wait their turn, each as asked.
        waiting_.push_back({count, radius, crowd});
        // Tries at once only when nothing was queued before. With older asks waiting, Update
        // serves them in order, and the warning is not repeated for each new ask.
        if (waiting_.size() == 1 && !PutDownWaiting())
            log::Warn("People: the navigation mesh is not ready yet; the walkers come with it");
    }

  protected:
    // Retries the queue each frame while something waits; with an empty queue it costs one test.
    void Update() override {
        if (!waiting_.empty())
            PutDownWaiting();
    }

  private:
    struct Asked {
        int count;
        float radius;
        bool crowd;
    };

    // Copies the oldest ask into the members that PutDown reads, and removes it only after PutDown
    // returns true. A false leaves it at the front for the next Update. The return value says
    // whether the queue was emptied.
    bool PutDownWaiting() {
        while (!waiting_.empty()) {
            count_ = waiting_.front().count;
            radius_ = waiting_.front().radius;
            crowd_ = waiting_.front().crowd;
            if (!PutDown())
                return false;
            waiting_.erase(waiting_.begin());
        }
        return true;
    }

    // False while there is no mesh to put them on.
    bool PutDown() {
        Engine& engine = this->engine();
        GameObject* player = engine.FindWithTag("Player");
        const NavSystem* nav = NavSystem::Of(engine);
        if (!nav || !nav->navMesh())
            return false;
        // True although nobody was placed: the ask is dropped, whereas false would keep it queued
        // until a player appears.
        if (!player)
            return true;
        const PeopleTunings& tunings = Content().people;
        const int walkable = NavAreas::MaskOf(nav->GetAreaFromName("Walkable"));
        const Vec3 centre = player->transform().position();
        // Ahead of the player, where the camera behind them sees them; anywhere round them
        // when the ground ahead has no room.
        const Vec3 ahead = player->transform().forward();
        // Heading measured from +Z towards +X: a forward of (1, 0, 0) gives 90 degrees. The sine
        // on x and cosine on z below turn it back the same way, so the two must be changed
        // together.
        const float facing = std::atan2(ahead.x, ahead.z) * math::kRad2Deg;
        // Bounds the search where there is little room: 4 walkers get 200 tries, after which fewer
        // than asked may stand.
        const int tries = count_ * 50;
        const PersonTemplateData* walker = tunings.Template(kWalkerTemplate);
        int placed = 0;
        for (int i = 0; placed < count_ && i < tries; ++i) {
            // For strollers the first half of the tries stays within 70 degrees either side of the
            // heading, and the second half takes the full circle. With 4 walkers, that is tries 0
            // to 99 and then 100 to 199. A crowd uses the full circle from the start.
            const float spread = i < tries / 2 && !crowd_ ? 70.0f : 180.0f;
            const float angle = (facing + Random::Range(-spread, spread)) * math::kDeg2Rad;
            const float distance = Random::Range(3.0f, radius_);
            const Vec3 at = centre + Vec3(std::sin(angle), 0.0f, std::cos(angle)) * distance;
            auto hit = nav->SamplePosition(at, 3.0f, walkable);
            if (!hit)
                continue;
            // Crowd walkers come from the walker template and bring their own control; without
            // that template the crowd is made of strollers instead.
            if (crowd_ && walker) {
                BuildPersonOf(engine, *walker, hit->position,
                              math::Euler(Vec3(0.0f, Random::Range(0.0f, 360.0f), 0.0f)),
                              &transform());
            } else {
                // The group's child count serves as the look index, so it moves on by one with
                // each person added and neighbours in a batch are dressed differently.
                GameObject* person =
                    BuildPerson(engine, hit->position, int(transform().childCount()), tunings);
                // BuildPerson leaves its person without a parent; joining the group is what makes
                // the "people." states count it and "PersonFalls" find it.
                person->transform().SetParent(&transform(), true);
                auto* stroll = person->AddComponent<Stroll>();
                stroll->radius = tunings.strollRadius;
                stroll->pause = tunings.strollPause;
            }
            ++placed;
        }
        log::Info("People: {} walkers put down near the player", placed);
        return true;
    }

    // Oldest first; entries leave only through PutDownWaiting.
    std::vector<Asked> waiting_;
    // The ask being served, set by PutDownWaiting just before each PutDown.
    int count_ = 0;
    float radius_ = 10.0f;
    bool crowd_ = false;
};

// Returns a reference into the list or to the fallback itself, so both must outlive its use;
// callers assign from it at once.
template <typename T>
const T& Pick(const std::vector<T>& list, int index, const T& fallback) {
    if (list.empty())
        return fallback;
    // The remainder of a negative index is negative, so the size is added and the remainder taken
    // again: with 3 entries, index -1 gives 2 and index 7 gives 1.
    return list[size_t(((index % int(list.size())) + int(list.size())) % int(list.size()))];
}

}  // namespace

// Reads people.json's tree section by section. Checks that need the whole template list come after
// the loop that fills it.
PeopleTunings ReadPeopleTunings(const kit::data::DataNode& root) {
    PeopleTunings t;
    const kit::data::DataNode walk = root.Object("walking");
    t.walkSpeed = walk.Float("walkSpeed", 0.1, 5.0);
    // The walking speed just read is the lower bound, so it must be read first: with 1.4, a
    // running speed of 1.2 is out of range. The templates below do the same with their own speeds.
    t.runSpeed = walk.Float("runSpeed", t.walkSpeed, 10.0);
    t.agentRadius = walk.Float("agentRadius", 0.1, 1.0);
    t.strollRadius = walk.Float("strollRadius", 1.0, 200.0);
    t.strollPause = walk.Float("strollPause", 0.0, 60.0);
    walk.OnlyKnownKeys();
    const kit::data::DataNode looks = root.Object("looks");
    // Holds looks by reference, and must run before looks.OnlyKnownKeys, since each call reads one
    // more key of it.
    auto colours = [&looks](const char* key) {
        std::vector<Color> list;
        for (const kit::data::DataNode& c : looks.Objects(key, 1))
            list.push_back(c.Color("color"));
        return list;
    };
    t.shirts = colours("shirts");
    t.trousers = colours("trousers");
    t.skins = colours("skins");
    looks.OnlyKnownKeys();
    for (const kit::data::DataNode& n : root.Objects("templates", 1)) {
        PersonTemplateData d;
        d.name = n.String("name");
        // Template returns the first match, so a second entry of the same name could not be
        // reached.
        for (const PersonTemplateData& other : t.templates)
            if (other.name == d.name)
                n.Fail("name", "a second template named '" + d.name + "'");
        // The index of the chosen word is cast straight to the enum, so the words must stand in
        // the order of its enumerators.
        d.control =
            PersonTemplateData::Control(n.Choice("control", {"walker", "talker", "gangster"}));
        d.health = n.Int("health", 1, 10000);
        d.walkSpeed = n.Float("walkSpeed", 0.1, 5.0);
        d.runSpeed = n.Float("runSpeed", d.walkSpeed, 10.0);
        d.collisionForceThreshold = n.Float("collisionForceThreshold", 0.0, 200.0);
        // Optional: without the key the list stays empty, and BuildPersonOf dresses the person
        // from the common shirts.
        if (n.Has("shirts"))
            for (const kit::data::DataNode& c : n.Objects("shirts", 1))
                d.shirts.push_back(c.Color("color"));
        // Reads only the keys that belong to the chosen control; the others keep their defaults
        // and count as unread when OnlyKnownKeys is called.
        switch (d.control) {
            case PersonTemplateData::Control::Walker:
                d.retryDelay = n.Float("retryDelay", 0.1, 60.0);
                break;
            case PersonTemplateData::Control::Talker:
                d.talkDistance = n.Float("talkDistance", 0.5, 50.0);
                d.turnThresholdAngle = n.Float("turnThresholdAngle", 0.0, 180.0);
                break;
            case PersonTemplateData::Control::Gangster:
                d.punchDamage = n.Float("punchDamage", 0.0, 1000.0);
                d.attackDistance = n.Float("attackDistance", 0.5, 5.0);
                d.punchInterval = n.Float("punchInterval", 0.2, 10.0);
                d.guardRadius = n.Float("guardRadius", 1.0, 100.0);
                break;
        }
        n.OnlyKnownKeys();
        t.templates.push_back(std::move(d));
    }
    // These three are looked up by name in this code: the walker for crowds, the talker for its
    // developer action, the gangster for hide-outs. The check follows the loop, so their order in
    // the data is free.
    for (std::string_view needed : {kWalkerTemplate, kTalkerTemplate, kGangsterTemplate})
        if (!t.Template(needed))
            root.Fail("templates", "no template named '" + std::string(needed) + "'");
    for (const kit::data::DataNode& n : root.Objects("hideouts", 2)) {
        GangHideoutData h;
        h.secondDistrict = n.Choice("district", {"main", "second"}) == 1;
        // Shares of the district's box, not metres: the first runs along x and the second along z,
        // as BuildGangHideouts resolves them.
        h.at = n.Vec2("at", 0.0, 1.0);
        h.areaRadius = n.Float("areaRadius", 5.0, 200.0);
        h.gangsters = n.Int("gangsters", 1, 16);
        n.OnlyKnownKeys();
        t.hideouts.push_back(h);
    }
    const kit::data::DataNode dev = root.Object("developer");
    t.devWalkers = dev.Int("walkers", 1, 64);
    t.devSpawnRadius = dev.Float("spawnRadius", 2.0, 100.0);
    t.devCrowd = dev.Int("crowd", 1, 1000);
    t.devCrowdRadius = dev.Float("crowdRadius", 10.0, 1000.0);
    dev.OnlyKnownKeys();
    root.OnlyKnownKeys();
    return t;
}

// Linear search. The pointer goes into templates and holds while that vector is unchanged; null
// means the name is unknown.
const PersonTemplateData* PeopleTunings::Template(std::string_view name) const {
    for (const PersonTemplateData& t : templates)
        if (t.name == name)
            return &t;
    return nullptr;
}

// Creates the person inactive, dresses it, adds the parts common to all, then those its control
// needs, and activates it last. Under an inactive parent, as in a hide-out, it still waits for
// that parent.
GameObject* BuildPersonOf(Engine& engine, const PersonTemplateData& data, Vec3 position,
                          Quat rotation, Transform* parent) {
    // Shared by all templates and never reset, so looks run on from one person to the next
    // whatever spawner asks. The look depends on build order alone, not on the random generator.
    static int looks = 0;
    const int look = looks++;
    const PeopleTunings& tunings = Content().people;
    GameObject* person = engine.CreateGameObject(data.name, parent);
    person->SetActive(false);
    person->transform().SetPositionAndRotation(position, rotation);
    kit::HumanoidLook dress;
    // The template's own shirts win over the common ones; the default look's colour is the last
    // resort when the list is empty.
    dress.shirt = Pick(data.shirts.empty() ? tunings.shirts : data.shirts, look, dress.shirt);
    // Trousers change every second person and skin every third, so the lists do not move in step:
    // looks 0 to 5 take trousers 0, 0, 1, 1, 2, 2 and skins 0, 0, 0, 1, 1, 1.
    dress.trousers = Pick(tunings.trousers, look / 2, dress.trousers);
    dress.skin = Pick(tunings.skins, look / 3, dress.skin);
    // Five heights in a mixed order, repeating every five looks: 1.65, 1.75, 1.85, 1.70 and 1.80
    // for looks 0 to 4. BuildPerson repeats this formula.
    dress.height = 1.65f + 0.2f * float((look * 7) % 5) / 4.0f;
    kit::HumanoidFigure::Build(*person, dress);
    // What a vehicle runs into: a trigger, so a person never stops a car dead.
    auto* body = person->AddComponent<Rigidbody>();
    body->SetKinematic(true);
    auto* capsule = person->AddComponent<CapsuleCollider>();
    // The capsule keeps one size whatever height the figure was given above.
    capsule->SetRadius(0.3f);
    capsule->SetHeight(1.75f);
    capsule->SetCenter(Vec3(0.0f, 0.9f, 0.0f));
    capsule->SetTrigger(true);
    person->AddComponent<PedestrianBody>();

    // A talker gets no agent, crossing walker or AIController, so code that handles people in
    // general must allow for these being absent.
    const bool walks = data.control != PersonTemplateData::Control::Talker;
    if (walks) {
        auto* agent = person->AddComponent<NavMeshAgent>();
        agent->radius = tunings.agentRadius;
        agent->height = 1.8f;
        // The traffic stops for them on the crossings (their trigger body it drives through).
        person->AddComponent<kit::CrossingWalker>();
    }
    auto* character = person->AddComponent<kit::AICharacter>();
    // The same health goes to HealthPedistren below; the two maxima are separate fields and must
    // be kept equal.
    character->maxHealth = data.health;
    if (walks) {
        auto* controller = person->AddComponent<kit::AIController>();
        controller->walkSpeed = data.walkSpeed;
        controller->runSpeed = data.runSpeed;
    }
    auto* health = person->AddComponent<HealthPedistren>();
    health->maxHealth = float(data.health);
    health->collisionForceThreshold = data.collisionForceThreshold;
    // Adds the one behaviour that drives this person, with the values ReadPeopleTunings read for
    // the same control. A new control needs a case in both switches.
    switch (data.control) {
        case PersonTemplateData::Control::Walker: {
            auto* control = person->AddComponent<AIControlITS>();
            control->retryDelay = data.retryDelay;
            break;
        }
        case PersonTemplateData::Control::Talker: {
            auto* npc = person->AddComponent<NPCController>();
            npc->talkDistance = data.talkDistance;
            npc->turnThresholdAngle = data.turnThresholdAngle;
            break;
        }
        case PersonTemplateData::Control::Gangster: {
            auto* combat = person->AddComponent<kit::AICombatControl>();
            combat->punchDamage = data.punchDamage;
            combat->attackDistance = data.attackDistance;
            combat->punchInterval = data.punchInterval;
            auto* legs = person->AddComponent<CustomAi>();
            // Home starts as the place of building; BuildGangHideouts replaces it with the
            // hide-out's centre.
            legs->home = position;
            legs->guardRadius = data.guardRadius;
            break;
        }
    }
    // A vehicle that comes at it fast knocks it down.
    GiveRunOver(*person);
    person->SetActive(true);
    return person;
}

// Packs a named template into a function that spawners can call later. For an unknown name it logs
// the names that exist and returns a template whose make is left unset, so callers have to allow
// for that.
kit::SpawnTemplate PersonTemplate(std::string_view name) {
    kit::SpawnTemplate t;
    t.name = std::string(name);
    const PersonTemplateData* data = Content().people.Template(name);
    if (!data) {
        std::string known;
        for (const PersonTemplateData& d : Content().people.templates)
            known += (known.empty() ? "" : ", ") + d.name;
        log::Error("People: no person template named '{}' (people.json has {})", name, known);
        return t;
    }
    // Captured by value, so make does not depend on the tunings' vector staying where it is; later
    // changes to the tunings do not reach it either.
    const PersonTemplateData copy = *data;
    t.make = [copy](Engine& engine, Vec3 position, Quat rotation, Transform* parent) {
        return BuildPersonOf(engine, copy, position, rotation, parent);
    };
    return t;
}

// Builds the manager, the hide-outs under it and their gangsters, then registers the "gang."
// states. The hide-outs are left inactive here; only the manager is switched on, at the very end.
GameObject* BuildGangHideouts(Engine& engine, const CityLayout& city) {
    const PeopleTunings& tunings = Content().people;
    const PersonTemplateData* gangster = tunings.Template(kGangsterTemplate);
    GameObject* managerObject = engine.CreateGameObject("GangsterSpawnerManager");
    managerObject->SetActive(false);
    auto* manager = managerObject->AddComponent<GangsterSpawnerManager>();
    int index = 0;
    for (const GangHideoutData& h : tunings.hideouts) {
        const engine::Bounds& box = h.secondDistrict ? city.secondDistrict : city.mainDistrict;
        // Share to world position: a box starting at x 100 and 200 wide puts a share of 0.25 at x
        // 150.
        const Vec3 wanted(box.min().x + h.at.x * box.size().x, box.center.y,
                          box.min().z + h.at.y * box.size().z);
        // The nearest pavement place to the share asked for.
        Vec3 centre = wanted;
        // Distance is measured on the ground plane, ignoring height. With no pavement points at
        // all, the wanted place itself stays the centre.
        float best = 1e30f;
        for (const CityPlacement& p : city.pavementSpawnPoints) {
            const float d = glm::length(Vec2(p.position.x - wanted.x, p.position.z - wanted.z));
            if (d < best) {
                best = d;
                centre = p.position;
            }
        }
        GameObject* hideout = engine.CreateGameObject("GangHideout" + std::to_string(++index),
                                                      &managerObject->transform());
        hideout->SetActive(false);
        hideout->transform().SetPosition(centre);
        auto* area = hideout->AddComponent<GangHideout>();
        area->areaRadius = h.areaRadius;
        // The gang's area: inside it its gangsters go for the player, in a vehicle too.
        GameObject* zone = engine.CreateGameObject("GangArea", &hideout->transform());
        zone->SetLayer(2);  // "Ignore Raycast": no ray or sweep of the game ever meets it
        auto* sphere = zone->AddComponent<SphereCollider>();
        sphere->SetRadius(h.areaRadius);
        sphere->SetTrigger(true);
        auto* targets = zone->AddComponent<UpdateTarget>();
        // Without a gangster template the hide-out is still built, only empty.
        for (int g = 0; g < h.gangsters && gangster; ++g) {
            // Spreads the gang evenly on a ring of radius 2 round the centre, each facing
            // outwards: four stand at 0, 90, 180 and 270 degrees.
            const float angle = float(g) * 6.2831853f / float(h.gangsters);
            const Vec3 at = centre + Vec3(std::sin(angle), 0.0f, std::cos(angle)) * 2.0f;
            GameObject* man =
                BuildPersonOf(engine, *gangster, at,
                              math::LookRotation(Vec3(std::sin(angle), 0.0f, std::cos(angle))),
                              &hideout->transform());
            if (auto* combat = man->GetComponent<kit::AICombatControl>()) {
                // Half as far again as the zone's radius, 60 for an area of 40, so the limit lies
                // outside the zone and not on its edge.
                combat->loseDistance = h.areaRadius * 1.5f;
                // Both lists must name the same gangsters: the hide-out's list feeds the states
                // below, the zone's is the one UpdateTarget works on.
                area->Gangsters.push_back(combat);
                targets->Gangsters.push_back(combat);
            }
            // One home for the whole gang, so the guard radius is measured from the same point for
            // each instead of from his place on the ring.
            if (auto* legs = man->GetComponent<CustomAi>())
                legs->home = centre;
        }
        manager->PointsInCity.push_back(hideout);
    }
    // For scripts: the hide-outs out, the gangsters after the player, the blows that landed.
    auto hits = std::make_shared<int>(0);
    // Each listener holds the shared counter, as does the "gang.hits" state, so it lives on after
    // this function returns. Only blows on an object tagged Player are counted.
    for (const auto& point : manager->PointsInCity)
        for (const auto& g : point->GetComponent<GangHideout>()->Gangsters)
            g->onHit.AddListener([hits](GameObject* hit) {
                if (hit && hit->CompareTag("Player"))
                    ++*hits;
            });
    // The states hold a Ref and test it on each read, so they give 0 once the manager is gone.
    Ref<GangsterSpawnerManager> ref = manager;
    engine.states().Register(
        "gang.hideouts",
        [ref]() -> StateValues::Value {
            const GangsterSpawnerManager* m = ref.Get();
            return double(m ? m->activeCount() : 0);
        },
        managerObject->handle());
    engine.states().Register(
        "gang.attackers",
        [ref]() -> StateValues::Value {
            // Counts only gangsters of active hide-outs that have a target now.
            double n = 0;
            if (const GangsterSpawnerManager* m = ref.Get())
                for (const auto& point : m->PointsInCity)
                    if (point && point->activeSelf())
                        for (const auto& g : point->GetComponent<GangHideout>()->Gangsters)
                            n += g && g->hasTarget() ? 1 : 0;
            return n;
        },
        managerObject->handle());
    engine.states().Register(
        "gang.hurt",
        [ref]() -> StateValues::Value {
            // Sums the health missing from the gangsters, in active hide-outs or not: one at 70 of
            // 100 and one unhurt give 30.
            double lost = 0;
            if (const GangsterSpawnerManager* m = ref.Get())
                for (const auto& point : m->PointsInCity)
                    for (const auto& g : point->GetComponent<GangHideout>()->Gangsters)
                        if (const auto* c = g ? g->GetComponent<kit::AICharacter>() : nullptr)
                            lost += double(c->maxHealth) - double(c->currentHealth());
            return lost;
        },
        managerObject->handle());
    engine.states().Register(
        "gang.hits", [hits]() -> StateValues::Value { return double(*hits); },
        managerObject->handle());
    // Last, so the manager becomes active with PointsInCity filled and the hit listeners in place.
    managerObject->SetActive(true);
    return managerObject;
}

// The plain person: no template, no PedestrianBody or HealthPedistren, and no behaviour that
// decides where to go, which the caller adds, as PutDown does with Stroll. The look index comes
// from the caller, not from the counter in BuildPersonOf.
GameObject* BuildPerson(Engine& engine, Vec3 at, int look, const PeopleTunings& tunings) {
    GameObject* person = engine.CreateGameObject("Person");
    person->SetActive(false);
    person->transform().SetPositionAndRotation(
        at, math::Euler(Vec3(0.0f, Random::Range(0.0f, 360.0f), 0.0f)));
    kit::HumanoidLook dress;
    dress.shirt = Pick(tunings.shirts, look, dress.shirt);
    dress.trousers = Pick(tunings.trousers, look / 2, dress.trousers);
    dress.skin = Pick(tunings.skins, look / 3, dress.skin);
    dress.height = 1.65f + 0.2f * float((look * 7) % 5) / 4.0f;
    kit::HumanoidFigure::Build(*person, dress);
    auto* agent = person->AddComponent<NavMeshAgent>();
    agent->radius = tunings.agentRadius;
    agent->height = 1.8f;
    person->AddComponent<kit::CrossingWalker>();
    person->AddComponent<kit::AICharacter>();
    auto* controller = person->AddComponent<kit::AIController>();
    controller->walkSpeed = tunings.walkSpeed;
    controller->runSpeed = tunings.runSpeed;
    // A vehicle that comes at it fast knocks it down.
    GiveRunOver(*person);
    person->SetActive(true);
    return person;
}

// Registers the states and actions. The actions keep the engine as a plain pointer, so it must
// outlive them, while the group and the request are held by Ref and tested on use. Tunings are
// read when an action runs, not here.
void AddPeopleDeveloperControls(Engine& engine, DeveloperActions& actions) {
    Engine* e = &engine;
    // The people the controls put down, under one object so that the count is theirs.
    GameObject* group = engine.CreateGameObject("DeveloperPeople");
    Ref<GameObject> people = group;
    // How many of them pass `test`, as a state for scripts.
    auto count = [people](bool (*test)(Transform&)) {
        // The test is a plain function pointer, so the lambdas passed in cannot capture anything.
        return [people, test]() -> StateValues::Value {
            double n = 0;
            if (GameObject* g = people.Get())
                for (Transform* child : g->transform().children())
                    n += test(*child) ? 1 : 0;
            return n;
        };
    };
    engine.states().Register("people.alive", count([](Transform& t) {
                                 auto* c = t.GetComponent<kit::AICharacter>();
                                 return c && !c->isDead();
                             }),
                             group->handle());
    // Walking means an enabled agent faster than 0.3, which leaves out people standing still or
    // barely drifting. Talkers have no agent and are never counted.
    engine.states().Register("people.walking", count([](Transform& t) {
                                 auto* a = t.GetComponent<NavMeshAgent>();
                                 return a && a->isActiveAndEnabled() &&
                                        glm::length(a->velocity()) > 0.3f;
                             }),
                             group->handle());
    // Sits on the group object, so the transform it parents walkers to is the group's.
    auto* waiting = group->AddComponent<PeopleRequest>();
    Ref<PeopleRequest> request = waiting;
    actions.Add("People", "People: walkers near me", [request] {
        if (PeopleRequest* r = request.Get())
            r->Ask(Content().people.devWalkers, Content().people.devSpawnRadius, false);
    });
    // The busy city: a crowd of the spawners' walkers round the player (what the frame's
    // figures with people are measured with).
    actions.Add("PeopleCrowd", "People: a crowd round me", [request] {
        if (PeopleRequest* r = request.Get())
            r->Ask(Content().people.devCrowd, Content().people.devCrowdRadius, true);
    });
    // A talker a few steps ahead of the player, its back to them: it turns round and talks.
    actions.Add("TalkerAhead", "People: a talker ahead of me", [e, people] {
        GameObject* player = e->FindWithTag("Player");
        const PersonTemplateData* talker = Content().people.Template(kTalkerTemplate);
        GameObject* g = people.Get();
        if (!player || !talker || !g)
            return;
        const Transform& t = player->transform();
        // Flattened to the ground so the talker stands upright at the player's height. Looking
        // straight up or down leaves almost no length, and normalising that would give invalid
        // numbers, so a fixed direction steps in.
        Vec3 ahead = t.forward();
        ahead.y = 0.0f;
        ahead = glm::length(ahead) > 1e-3f ? glm::normalize(ahead) : math::kForward;
        BuildPersonOf(*e, *talker, t.position() + ahead * 2.5f, math::LookRotation(ahead),
                      &g->transform());
    });
    // The player on foot to the middle of the nearest gang hide-out that is out.
    actions.Add("ToGangHideout", "People: to a gang hide-out", [e] {
        GameObject* player = e->FindWithTag("Player");
        const GangsterSpawnerManager* manager = GangsterSpawnerManager::Instance;
        if (!player || !manager)
            return;
        // Only active hide-outs compete; when none is active the player stays where they are.
        const GameObject* nearest = nullptr;
        float best = 1e30f;
        for (const auto& point : manager->PointsInCity)
            if (const GameObject* p = point.Get(); p && p->activeSelf()) {
                const float d =
                    glm::length(p->transform().position() - player->transform().position());
                if (d < best) {
                    best = d;
                    nearest = p;
                }
            }
        if (nearest)
            player->transform().SetPosition(nearest->transform().position() +
                                            Vec3(0.0f, 0.1f, 0.0f));
    });
    // The live person nearest the player falls dead where it stands.
    actions.Add("PersonFalls", "People: one falls", [e, people] {
        GameObject* player = e->FindWithTag("Player");
        GameObject* g = people.Get();
        if (!player || !g)
            return;
        // Searches the group's children only, so gangsters and spawned people elsewhere are left
        // alone, and the dead are passed over: repeated use takes the next nearest.
        kit::AICharacter* nearest = nullptr;
        float best = 1e30f;
        for (Transform* child : g->transform().children())
            if (auto* c = child->GetComponent<kit::AICharacter>(); c && !c->isDead()) {
                const float d = glm::length(child->position() - player->transform().position());
                if (d < best) {
                    best = d;
                    nearest = c;
                }
            }
        if (nearest)
            nearest->Kill();
    });
}

}  // namespace citydrive::content
