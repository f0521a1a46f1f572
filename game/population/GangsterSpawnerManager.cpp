/*
 * Keeps a pair of gang hide-outs active in the city and runs the fight at each. The manager draws
 * two different hide-outs and switches them on; each then checks at intervals whether its
 * gangsters live and whether the player is near, and hands them the player as target or takes it
 * away. A cleared hide-out switches itself off before calling the manager through the static
 * instance, and the manager goes off once neither of its pair is active.
 */
#include "game/population/GangsterSpawnerManager.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"
#include "game/population/PopulationRandom.h"
#include "kit/character/AICharacter.h"
#include "kit/character/AIController.h"
#include "kit/character/Combat.h"

namespace citydrive {

GangsterSpawnerManager* GangsterSpawnerManager::Instance = nullptr;

void GangsterSpawnerManager::Awake() {
    Instance = this;
}

void GangsterSpawnerManager::OnDestroy() {
    // Only the registered manager clears the pointer, so destroying an older one does not wipe out
    // its successor.
    if (Instance == this)
        Instance = nullptr;
}

void GangsterSpawnerManager::OnEnable() {
    CheckOneOrBothPointsSelected();
}

void GangsterSpawnerManager::OnDisable() {
    for (const auto& point : PointsInCity)
        if (engine::GameObject* go = point.Get(); go && go->activeSelf())
            go->SetActive(false);
}

int GangsterSpawnerManager::activeCount() const {
    int n = 0;
    for (const auto& point : PointsInCity)
        if (const engine::GameObject* go = point.Get(); go && go->activeSelf())
            ++n;
    return n;
}

void GangsterSpawnerManager::CheckOneOrBothPointsSelected() {
    // One active hide-out is enough to leave the selection as it is.
    if (activeCount() > 0)
        return;
    SelectTwoRandomGameObjects();
}

void GangsterSpawnerManager::SelectTwoRandomGameObjects() {
    // Drawn among the hide-outs that exist: an empty slot drawn would leave only one out.
    std::vector<engine::GameObject*> points;
    for (const auto& point : PointsInCity)
        if (engine::GameObject* go = point.Get())
            points.push_back(go);
    const int n = int(points.size());
    if (n < 2)
        return;
    const int a = PopulationRandom::Range(0, n);
    int b = PopulationRandom::Range(0, n);
    // Redraws until the indices differ, which can only end because at least two hide-outs exist.
    // With three and `a` at 1, `b` ends as 0 or 2.
    while (b == a)
        b = PopulationRandom::Range(0, n);
    Point1 = points[size_t(a)];
    Point2 = points[size_t(b)];
    Point1->SetActive(true);
    Point2->SetActive(true);
}

void GangsterSpawnerManager::CheckOffAllObject() {
    const engine::GameObject* one = Point1.Get();
    const engine::GameObject* two = Point2.Get();
    // A hide-out that no longer exists counts as cleared.
    if ((!one || !one->activeSelf()) && (!two || !two->activeSelf()))
        gameObject().SetActive(false);
}

// ---- GangHideout ---------------------------------------------------------------------------

void GangHideout::OnEnable() {
    if (Gangsters.empty())
        for (kit::AICombatControl* g :
             gameObject().GetComponentsInChildren<kit::AICombatControl>(true))
            Gangsters.push_back(g);
    // A hide-out drawn again after it was cleared is manned again: the fallen stand up at
    // their posts.
    const bool first = posts_.empty();
    for (size_t i = 0; i < Gangsters.size(); ++i) {
        kit::AICombatControl* g = Gangsters[i].Get();
        if (!g)
            continue;
        if (first)
            posts_.push_back(g->transform().position());
        auto* character = g->GetComponent<kit::AICharacter>();
        // Only the dead are moved back and healed; a living gangster keeps its place and health.
        if (!first && character && character->isDead()) {
            if (i < posts_.size())
                g->transform().SetPosition(posts_[i]);
            character->AddHealth(character->maxHealth);
        }
    }
    inside_ = false;
    sinceLook_ = lookEvery;  // looks on its first frame
}

int GangHideout::aliveCount() const {
    int n = 0;
    for (const auto& ref : Gangsters)
        if (const kit::AICombatControl* g = ref.Get())
            if (const kit::AIController* c = g->controller.Get(); c && !c->dead())
                ++n;
    return n;
}

engine::Transform* GangHideout::Player() {
    if (engine::Transform* p = player_.Get();
        p && p->gameObject().activeInHierarchy() && p->gameObject().CompareTag("Player"))
        return p;
    // Limits the tag search to once a second while no player is known. The cached transform is
    // dropped when it goes inactive or loses the tag, as when the player changes between foot and
    // vehicle.
    if (time().time - lookedFor_ < 1.0f)
        return nullptr;
    lookedFor_ = time().time;
    engine::GameObject* found = engine().FindWithTag("Player");
    player_ = found ? &found->transform() : nullptr;
    return player_.Get();
}

void GangHideout::Update() {
    sinceLook_ += time().deltaTime;
    if (sinceLook_ < lookEvery)
        return;
    sinceLook_ = 0.0f;
    // Without the empty test, a hide-out with no gangsters would count as cleared on its first
    // look.
    if (!Gangsters.empty() && aliveCount() == 0) {
        // Cleared: the hide-out goes, and the manager hears of it.
        gameObject().SetActive(false);
        if (GangsterSpawnerManager* manager = GangsterSpawnerManager::Instance)
            manager->CheckOffAllObject();
        return;
    }
    engine::Transform* p = Player();
    const engine::Vec3 centre = transform().position();
    bool inside = false;
    if (p) {
        const engine::Vec3 d = p->position() - centre;
        // Height is ignored: an offset of (15, 40, 20) measures 25 and is still inside a radius of
        // 25.
        inside = glm::length(engine::Vec2(d.x, d.z)) <= areaRadius;
    }
    // Skips only when the player was and still is outside. While inside, the target is set again
    // at each look, so a new player transform reaches the gangsters.
    if (inside == inside_ && !inside)
        return;
    inside_ = inside;
    for (const auto& ref : Gangsters)
        if (kit::AICombatControl* g = ref.Get()) {
            if (inside)
                g->SetCurrentTarget(p);
            else
                g->RemoveCurrentTarget();
        }
}

}  // namespace citydrive
