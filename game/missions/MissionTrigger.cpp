/*
 * Makes mission offers to the player and keeps the portals that make them spread over nearby
 * roads. The spawner works in the physics step, casting rays for road points and waking pooled
 * portals before building new ones. A portal draws a title when it wakes, adjusts its banner as
 * the player moves, and on entry puts the offer on the shared panel and slows the clock. Offers
 * and spawner both read the open-world manager's mission flag: while it is set, no offer is made
 * and live portals are put away.
 */
#include "game/missions/MissionTrigger.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"
#include "engine/graphics/LineRenderer.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/math/Random.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/UiManagerObject_ZQ.h"

#include <algorithm>
#include <cmath>

namespace citydrive {

using namespace engine;

// ---- The offer ------------------------------------------------------------------------------

const std::vector<std::string>& MissionOffer::DefaultCheckpointTitles() {
    static const std::vector<std::string> titles = {
        "Checkpoint Chase",  "Race to the Flag",   "Checkpoint Dash", "Fast Track",
        "Time Attack",       "Gate Rush",          "Flag Hunt",       "Checkpoint Sprint",
        "Checkpoint Rush",   "Checkpoint Madness", "Gate Runner",     "Checkpoint Hero",
        "Finish Line Frenzy"};
    return titles;
}

const std::vector<std::string>& MissionOffer::DefaultMissionTitles() {
    static const std::vector<std::string> titles = {
        "Fruit Frenzy",   "Juice Splash", "Berry Blast", "Veggie Smash", "Carrot Crunch",
        "Tomato Trouble", "Candy Chaos",  "Cake Crash",  "Sugar Rush",   "Pastry Panic"};
    return titles;
}

const std::vector<int>& MissionOffer::DefaultRewards() {
    static const std::vector<int> rewards = {1500, 3000, 2500, 4500, 1000, 1500, 5000};
    return rewards;
}

namespace {

// Picks a random entry, or null for an empty table, so callers can leave the old text standing.
// The pointer leads into the table itself and holds only until that table changes.
template <typename T>
const T* Draw(const std::vector<T>& table) {
    if (table.empty())
        return nullptr;
    return &table[size_t(Random::Range(0, int(table.size())))];
}

}  // namespace

size_t MissionOffer::LongestTitle() const {
    size_t longest = 0;
    for (const auto* table : {&missionTitles, &checkpointTitles})
        for (const std::string& title : *table)
            longest = std::max(longest, title.size());
    return longest;
}

void MissionOffer::DrawStatement() {
    // Titles come and go with the pooled portals: the statement keeps room for the longest.
    if (MissionStatement.capacity() < LongestTitle())
        MissionStatement.reserve(LongestTitle());
    // An empty table, or an offer with neither flag, leaves the previous title in place.
    if (LapTime)
        if (const std::string* title = Draw(missionTitles))
            MissionStatement = *title;
    if (Checkpooint)
        if (const std::string* title = Draw(checkpointTitles))
            MissionStatement = *title;
}

std::string MissionOffer::PriceText(int amount) {
    return "Price = $" + std::to_string(amount);
}

Claim MissionOffer::Offer(Engine& engine) const {
    if (OpenWorldManager* world = OpenWorldManager::Instance.Get()) {
        // Both flags are written even when false, so the kind of an earlier offer does not linger.
        world->Checkpooint = Checkpooint;
        world->LapTime = LapTime;
    }
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get()) {
        ui->HideGamePlay();
        if (ui->OpenWoldData.CallManager)
            ui->OpenWoldData.CallManager->SetActive(true);
        if (Text* title = ui->OpenWoldData.MissionStatmentText.Get())
            title->SetText(MissionStatement);
        // The prize is drawn anew for each offer and goes only to the cash text here; an empty
        // prize table leaves that text as it was.
        if (const int* prize = Draw(MyGivenReward))
            if (Text* cash = ui->OpenWoldData.CashText.Get())
                cash->SetText(PriceText(*prize));
    }
    return engine.SetTimeScale(0.1f);
}

namespace {

// An offer is made only outside a mission: a volume driven through during a run must not
// rewrite the running mission's kind. None while a developer holds the offers back either.
bool MayOffer() {
    const OpenWorldManager* world = OpenWorldManager::Instance.Get();
    return !world || (!world->IsMissionOn && !world->OffersHeld);
}

}  // namespace

Transform* PlayerPlacement() {
    const GameManager* manager = GameManager::Instance.Get();
    if (!manager)
        return nullptr;
    if (manager->TpsStatus == PlayerStatus::ThirdPerson)
        return manager->TPSPlayer ? &manager->TPSPlayer->transform() : nullptr;
    return manager->CurrentCar ? &manager->CurrentCar->transform() : nullptr;
}

// ---- The portal -----------------------------------------------------------------------------

const InspectableType* MissionTrigger::inspectable() const {
    static const InspectableType type{
        "MissionTrigger",
        {Field<MissionTrigger>("Mission", [](const MissionTrigger& t) { return t.Mission; }),
         Field<MissionTrigger>("Checkpooint",
                               [](const MissionTrigger& t) { return t.offer.Checkpooint; }),
         Field<MissionTrigger>("LapTime", [](const MissionTrigger& t) { return t.offer.LapTime; }),
         Field<MissionTrigger>("MissionStatement",
                               [](const MissionTrigger& t) { return t.offer.MissionStatement; }),
         Field<MissionTrigger>("currentHeight",
                               [](const MissionTrigger& t) { return t.currentHeight_; }),
         Field<MissionTrigger>("CurrentScale",
                               [](const MissionTrigger& t) { return t.currentScale_; }),
         Field<MissionTrigger>("distanceToPlayer",
                               [](const MissionTrigger& t) { return t.distanceToPlayer_; })}};
    return &type;
}

// The panel title is shared, so the last portal to wake leaves its text there until an offer
// writes its own over it.
void MissionTrigger::WriteStatement() {
    if (UiManagerObject_ZQ* ui = UiManagerObject_ZQ::instance.Get())
        if (Text* title = ui->OpenWoldData.MissionStatmentText.Get())
            title->SetText(offer.MissionStatement);
    if (Text* banner = BannerNameText.Get())
        banner->SetText(offer.MissionStatement);
}

void MissionTrigger::OnEnable() {
    // Woken again from the pool: the banner starts where and how a new portal's does.
    RectTransform* canvas = CanvasTransform.Get();
    // The first wake records the anchor's pose and makes room in the banner text. That has to
    // happen before Update moves the anchor, or later wakes would restore a displaced banner.
    if (!built_) {
        built_ = true;
        if (Text* banner = BannerNameText.Get())
            banner->Reserve(offer.LongestTitle());
        if (canvas) {
            anchorAt_ = canvas->anchoredPosition();
            anchorScale_ = canvas->transform().localScale();
            anchorTurn_ = canvas->transform().localRotation();
        }
    } else {
        if (canvas) {
            canvas->SetAnchoredPosition(anchorAt_);
            canvas->transform().SetLocalScale(anchorScale_);
            canvas->transform().SetLocalRotation(anchorTurn_);
        }
        // The scale restarts at zero so the banner grows in again, and the old player is forgotten
        // so no distance is measured from a stale placement.
        targetHeight_ = currentHeight_ = 7.0f;
        targetScale_ = currentScale_ = 0.0f;
        distanceToPlayer_ = mappedDistance_ = canvasHeight_ = canvasScale_ = 0.0f;
        newPosition_ = Vec3(0.0f);
        Player = nullptr;
    }
    if (portal)
        portal->SetActive(true);
    // A title is drawn on each wake, so a reused portal may show another one; drawing comes first
    // because the next call shows the result.
    offer.DrawStatement();
    WriteStatement();
}

void MissionTrigger::Start() {
    targetHeight_ = currentHeight_ = 7.0f;
    const bannerdata* look = nullptr;
    switch (Mission) {
        case MissionType::MegaRamp:
            look = &MegaRampData;
            break;
        case MissionType::Racing:
            look = &RacingData;
            break;
        case MissionType::CheckPoint:
            look = &CheckPointData;
            break;
    }
    if (!look)
        return;
    if (Image* icon = BannerImage.Get())
        icon->sprite = look->icone;
    if (Text* banner = BannerNameText.Get())
        banner->SetText(offer.MissionStatement);
    if (Image* background = BannerBgImage.Get()) {
        background->sprite = look->BgSprite;
        background->color = look->triggerColor;
    }
    if (LineRenderer* line = LineRender_.Get())
        line->startColor = line->endColor = look->triggerColor;
    if (Image* start = startPointImage.Get())
        start->color = look->triggerColor;
    if (ParticleSystem* ring = roundportal.Get())
        ring->main.startColor = look->triggerColor;
}

void MissionTrigger::OnDisable() {
    // Switched off (sent back to the pool): nobody is inside any more.
    inside_ = 0;
}

void MissionTrigger::Update() {
    if (Transform* player = PlayerPlacement())
        Player = player;
    const Transform* player = Player.Get();
    if (!player)
        return;
    if (RectTransform* canvas = CanvasTransform.Get()) {
        Transform& t = canvas->transform();
        // Aiming at a point along the player's forward direction turns the anchor the same way as
        // the player, rather than towards them.
        t.LookAt(t.position() + player->forward());
    }
    distanceToPlayer_ = glm::distance(transform().position(), player->position());
    // Beyond the range the banner keeps its last height and scale. The test for a range of zero or
    // less also guards the division below.
    if (distanceToPlayer_ > POrtalActiveRange || POrtalActiveRange <= 0.0f)
        return;
    mappedDistance_ = std::clamp(POrtalActiveRange - distanceToPlayer_, 0.0f, POrtalActiveRange);
    const float t = std::clamp(mappedDistance_ / POrtalActiveRange, 0.0f, 1.0f);
    // Nearness t runs from 0 at the edge of the range to 1 at the portal, so the banner sinks and
    // shrinks on approach. With the defaults, a distance of 15 in a range of 60 gives t = 0.75, a
    // height of about 1.10 and a target scale of 0.3.
    canvasHeight_ = MaxHeight + t * (MinHeight - MaxHeight);
    canvasScale_ = MaxScale + t * (MinScale - MaxScale);
    targetHeight_ = canvasHeight_;
    targetScale_ = canvasScale_;
    currentHeight_ = targetHeight_;
    // The scale eases towards its target while the height jumps to it. A step of 0.02 s closes a
    // fifth of the gap; the clamp makes a step over 0.1 s land on the target instead of
    // overshooting.
    const float follow = std::clamp(10.0f * time().deltaTime, 0.0f, 1.0f);
    currentScale_ += (targetScale_ - currentScale_) * follow;
    if (RectTransform* canvas = CanvasTransform.Get()) {
        Vec2 at = canvas->anchoredPosition();
        // Heights of 0.7 or less are not written, so with the defaults the banner stops sinking at
        // a distance of about 8.7 while its scale goes on shrinking.
        if (currentHeight_ > 0.7f)
            at.y = currentHeight_;
        canvas->SetAnchoredPosition(at);
        newPosition_ = Vec3(at, canvas->transform().localPosition().z);
        canvas->transform().SetLocalScale(Vec3(currentScale_));
    }
}

// The collider is counted before the offer is considered, so exits balance even when no offer may
// be made. An entry that was turned down is not tried again until the count is back to zero.
void MissionTrigger::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other))
        return;
    // A car's several colliders enter one after another: the first makes the offer.
    if (inside_++ > 0 || !MayOffer())
        return;
    // Hidden only once an offer is really made; the last collider to leave brings it back.
    if (portal)
        portal->SetActive(false);
    offer.Offer(engine());
    if (Text* banner = BannerNameText.Get())
        banner->SetText(offer.MissionStatement);
}

void MissionTrigger::OnTriggerExit(Collider& other) {
    // A reset in OnDisable can leave exits still to come; the zero test keeps them from driving
    // the count negative.
    if (!IsPlayerCollider(other) || inside_ == 0)
        return;
    if (--inside_ == 0 && portal)
        portal->SetActive(true);
}

void MissionCheck::OnTriggerEnter(Collider& other) {
    if (!IsPlayerCollider(other))
        return;
    if (inside_++ > 0 || !MayOffer())
        return;
    offer.DrawStatement();
    offer.Offer(engine());
}

void MissionCheck::OnTriggerExit(Collider& other) {
    if (IsPlayerCollider(other) && inside_ > 0)
        --inside_;
}

// ---- Keeping portals around the player ------------------------------------------------------

const InspectableType* MissiontriggerRoater::inspectable() const {
    static const InspectableType type{
        "MissiontriggerRoater",
        {Field<MissiontriggerRoater>("liveCount",
                                     [](const MissiontriggerRoater& r) { return r.liveCount(); }),
         Field<MissiontriggerRoater>("spawnRadius",
                                     [](const MissiontriggerRoater& r) { return r.spawnRadius; }),
         Field<MissiontriggerRoater>(
             "maxSpawnCount", [](const MissiontriggerRoater& r) { return r.maxSpawnCount; })}};
    return &type;
}

// Takes one entry off the live list; the index must be in range. An entry without a known template
// gets the template count as its kind, a value no real template has, and is destroyed instead of
// pooled.
void MissiontriggerRoater::DestroyAt(size_t index) {
    const size_t kind = index < activeKinds_.size() ? activeKinds_[index] : spawnPrefabs.size();
    if (GameObject* point = activePoints[index].Get()) {
        if (kind < spawnPrefabs.size()) {
            point->SetActive(false);
            idle_[kind].emplace_back(point);
        } else {
            engine().Destroy(point);  // not one of ours: put in the list by someone else
        }
    }
    // Later entries move down by one, so callers that remove several walk from the end. Both lists
    // lose the same index to stay paired.
    activePoints.erase(activePoints.begin() + std::ptrdiff_t(index));
    if (index < activeKinds_.size())
        activeKinds_.erase(activeKinds_.begin() + std::ptrdiff_t(index));
}

GameObject* MissiontriggerRoater::Spawn(size_t prefab, Vec3 at) {
    GameObject* point = nullptr;
    if (prefab < idle_.size()) {
        auto& kept = idle_[prefab];
        while (!point && !kept.empty()) {
            point = kept.back().Get();  // null when destroyed by someone else meanwhile
            kept.pop_back();
        }
    }
    if (point) {
        // Moved while still switched off, so that whatever runs on waking finds the portal at its
        // new place.
        point->transform().SetPositionAndRotation(at, Quat(1.0f, 0.0f, 0.0f, 0.0f));
        point->SetActive(true);
    } else {
        point = engine().Instantiate(spawnPrefabs[prefab], at);
        ++built_;
        // Both tables grow together to one slot per template, so the index below is valid; this
        // relies on callers passing a template below the count.
        if (idle_.size() < spawnPrefabs.size()) {
            idle_.resize(spawnPrefabs.size());
            builtOf_.resize(spawnPrefabs.size());
        }
        idle_[prefab].reserve(++builtOf_[prefab]);
    }
    // The kinds follow the points, whatever was pushed to the list meanwhile.
    activeKinds_.resize(activePoints.size(), spawnPrefabs.size());
    activePoints.emplace_back(point);
    activeKinds_.push_back(prefab);
    return point;
}

int MissiontriggerRoater::pooledCount() const {
    int kept = 0;
    for (const auto& kind : idle_)
        for (const Ref<GameObject>& point : kind)
            kept += point ? 1 : 0;
    return kept;
}

void MissiontriggerRoater::ClearAll() {
    for (size_t i = activePoints.size(); i-- > 0;)
        DestroyAt(i);
}

void MissiontriggerRoater::OnDestroy() {
    // Clearing first moves the live portals into the pool, so the loop after it reaches those as
    // well.
    ClearAll();
    for (auto& kind : idle_)
        for (Ref<GameObject>& point : kind)
            if (GameObject* p = point.Get())
                engine().Destroy(p);
    idle_.clear();
}

bool MissiontriggerRoater::FarEnough(const std::vector<Ref<GameObject>>& live, Vec3 point,
                                     float minDistance) {
    // Null entries are passed over, and a point at exactly the minimum distance is accepted.
    for (const Ref<GameObject>& other : live)
        if (other && glm::distance(other->transform().position(), point) < minDistance)
            return false;
    return true;
}

bool MissiontriggerRoater::GroundAt(Vec3 point, Vec3* ground) {
    RaycastHit hit;
    ++raysCast_;
    // The ray starts 10 above the point and is 20 long, so for a height of 5 it finds road between
    // 15 and -5. On a miss the output is left untouched.
    if (!Physics::Raycast(engine(), point + Vec3(0.0f, kRayLift, 0.0f), -math::kUp, hit, kRayLength,
                          roadLayer, QueryTriggerInteraction::Ignore))
        return false;
    *ground = hit.point;
    return true;
}

GameObject* MissiontriggerRoater::PlaceAhead(float metres, size_t prefab) {
    if (Transform* placement = PlayerPlacement())
        player = placement;
    const Transform* at = player.Get();
    if (!at || prefab >= spawnPrefabs.size())
        return nullptr;
    Vec3 ahead = at->forward();
    // Flattened so that looking up or down does not shorten the reach; a gaze straight up or down
    // leaves no direction to normalize, hence the length test.
    ahead.y = 0.0f;
    if (glm::length(ahead) < 1e-3f)
        return nullptr;
    Vec3 ground;
    // The ground is found before anything is removed, so a failed placement leaves the live
    // portals as they were.
    if (!GroundAt(at->position() + glm::normalize(ahead) * metres, &ground))
        return nullptr;
    // It keeps the spacing: a portal too near the new one gives way to it.
    for (size_t i = activePoints.size(); i-- > 0;)
        if (!activePoints[i] || glm::distance(activePoints[i]->transform().position(), ground) <
                                    minDistanceBetweenSpawns)
            DestroyAt(i);
    if (int(activePoints.size()) >= maxSpawnCount && !activePoints.empty()) {
        size_t farthest = 0;
        float most = -1.0f;
        for (size_t i = 0; i < activePoints.size(); ++i) {
            const float d = activePoints[i]
                                ? glm::distance(activePoints[i]->transform().position(), ground)
                                : math::kInfinity;
            if (d > most) {
                most = d;
                farthest = i;
            }
        }
        DestroyAt(farthest);
    }
    return Spawn(prefab, ground);
}

void MissiontriggerRoater::FixedUpdate() {
    if (Transform* placement = PlayerPlacement())
        player = placement;
    const OpenWorldManager* world = OpenWorldManager::Instance.Get();
    // Tested before the player is, so portals are put away even when no placement is known.
    if (world && world->IsMissionOn) {
        ClearAll();
        return;
    }
    const Transform* at = player.Get();
    if (!at)
        return;
    const Vec3 centre = at->position();
    for (size_t i = activePoints.size(); i-- > 0;) {
        const GameObject* point = activePoints[i].Get();
        // One destroyed by someone else is only dropped from the list.
        distance_ = point ? glm::distance(point->transform().position(), centre) : 0.0f;
        if (!point || distance_ > spawnRadius)
            DestroyAt(i);
    }
    attempts_ = 0;
    if (spawnPrefabs.empty())
        return;
    // Misses and crowded spots use up attempts as well, so a player far from any road costs at
    // most 100 rays a step, and the set may stay short until a later one.
    while (int(activePoints.size()) < maxSpawnCount && attempts_ < kMaxAttempts) {
        ++attempts_;
        randomPos_ = centre + Random::InsideUnitSphere() * spawnRadius;
        // Kept at the player's height, so roads more than 10 above or below it are not found.
        randomPos_.y = centre.y;
        if (!GroundAt(randomPos_, &spawnPos_))
            continue;
        isFarEnough_ = FarEnough(activePoints, spawnPos_, minDistanceBetweenSpawns);
        if (!isFarEnough_)
            continue;
        Spawn(size_t(Random::Range(0, int(spawnPrefabs.size()))), spawnPos_);
    }
}

}  // namespace citydrive
