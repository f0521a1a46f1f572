#pragma once

#include "engine/core/Claims.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Prefab.h"
#include "engine/core/Transform.h"
#include "engine/core/Types.h"
#include "engine/ui/Color.h"
#include "game/gameplay/PlayerContact.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine {
class Collider;
class GameObject;
class Image;
class LineRenderer;
class ParticleSystem;
class RectTransform;
class Text;
}  // namespace engine

namespace citydrive {

// Which look a portal's banner has.
enum class MissionType : int32_t { MegaRamp = 0, Racing = 1, CheckPoint = 2 };

// One banner look: its icon, its background and the colour of the portal's line, start-point
// marker, banner background and ring.
struct bannerdata {
    std::string icone;
    std::string BgSprite;
    engine::Color triggerColor{1.0f};
};

// What a portal or a plain mission volume offers: the kind, the titles it draws from and the
// prizes it shows. Shared by the two offer components.
struct MissionOffer {
    static const std::vector<std::string>& DefaultCheckpointTitles();
    static const std::vector<std::string>& DefaultMissionTitles();
    static const std::vector<int>& DefaultRewards();

    bool Checkpooint = false;  // offers a checkpoint mission
    bool LapTime = false;      // offers a lap mission
    std::vector<std::string> checkpointTitles = DefaultCheckpointTitles();
    std::vector<std::string> missionTitles = DefaultMissionTitles();
    std::string MissionStatement;
    std::vector<int> MyGivenReward = DefaultRewards();

    // Draws the title: a lap title first, then a checkpoint title over it when the offer has
    // both flags (so such an offer shows a checkpoint title).
    void DrawStatement();
    // The length of the longest title either table holds (the room a title's text needs).
    size_t LongestTitle() const;
    // "Price = $" and the amount in plain digits.
    static std::string PriceText(int amount);
    // Puts the game in the offered state: the open-world manager's kind flags, play hidden,
    // the offer panel with this title and a prize drawn from the table, and the clock slowed
    // to a tenth. Returns the claim on the clock that the slow-down took.
    engine::Claim Offer(engine::Engine& engine) const;
};

// The player placement the portals and activators react to: the character on foot, else the
// vehicle in use; none (keep the last one) when a vehicle mode has no vehicle.
engine::Transform* PlayerPlacement();

// A mission portal on the road. Its banner rises and grows as the player comes near, faces
// the way the player looks, and driving or walking in offers the mission.
class MissionTrigger : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    MissionType Mission = MissionType::CheckPoint;
    engine::Ref<engine::GameObject> portal;  // shown while the player is outside
    float POrtalActiveRange = 60.0f;
    engine::Ref<engine::Transform> Player;
    // The banner's anchor: its local y is the banner's height over the portal, its scale the
    // banner's (the banner view draws it there).
    engine::Ref<engine::RectTransform> CanvasTransform;
    engine::Ref<engine::Text> BannerNameText;
    engine::Ref<engine::Image> BannerImage;
    engine::Ref<engine::Image> BannerBgImage;
    engine::Ref<engine::Image> startPointImage;
    bannerdata RacingData, MegaRampData, CheckPointData;
    engine::Ref<engine::LineRenderer> LineRender_;
    engine::Ref<engine::ParticleSystem> roundportal;
    MissionOffer offer;  // Checkpooint, LapTime, the titles, the statement and the prizes

    float MinHeight = 0.15f;
    float MaxHeight = 3.9374f;
    float MinScale = 0.2f;
    float MaxScale = 0.6f;

    float currentHeight() const { return currentHeight_; }
    float CurrentScale() const { return currentScale_; }
    float distanceToPlayer() const { return distanceToPlayer_; }
    // The player colliders inside the volume now.
    int playerInside() const { return inside_; }

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  protected:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

  private:
    void WriteStatement();

    // The banner anchor's pose as built, so a portal woken again from the pool starts as a new
    // one would.
    bool built_ = false;
    engine::Vec2 anchorAt_{0.0f};
    engine::Vec3 anchorScale_{1.0f};
    engine::Quat anchorTurn_{1.0f, 0.0f, 0.0f, 0.0f};

    float currentHeight_ = 0.0f, targetHeight_ = 0.0f;
    float currentScale_ = 0.0f, targetScale_ = 0.0f;
    float distanceToPlayer_ = 0.0f, mappedDistance_ = 0.0f, canvasHeight_ = 0.0f,
          canvasScale_ = 0.0f;
    engine::Vec3 newPosition_{0.0f};
    int inside_ = 0;
};

// The same offer on a plain trigger volume, with no banner; it draws its title when entered.
class MissionCheck : public engine::Behaviour {
  public:
    MissionOffer offer;

    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

  protected:
    // Switched off (sent back to the pool): nobody is inside any more.
    void OnDisable() override { inside_ = 0; }

  private:
    int inside_ = 0;
};

// Keeps up to `maxSpawnCount` portals on the roads within `spawnRadius` of the player, at
// least `minDistanceBetweenSpawns` apart; none while a mission runs. Runs each physics step.
// A portal that goes is switched off and kept with its template's others; the next portal of
// that template wakes it at the new place instead of building one, so driving round the city
// builds nothing once every template has its few.
class MissiontriggerRoater : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    static constexpr int kMaxAttempts = 100;
    static constexpr float kRayLift = 10.0f;
    static constexpr float kRayLength = 20.0f;

    std::vector<engine::Prefab> spawnPrefabs;  // each builds a MissionTrigger or MissionCheck
    engine::Ref<engine::Transform> player;
    float spawnRadius = 100.0f;
    float minDistanceBetweenSpawns = 70.0f;
    int maxSpawnCount = 6;
    uint32_t roadLayer = 0;
    std::vector<engine::Ref<engine::GameObject>> activePoints;

    // A developer's shortcut: a portal of template `prefab` on the road `metres` ahead of the
    // player, in place of those nearer it than the spacing and of the farthest one when the
    // set is still full. Null when no road is there.
    engine::GameObject* PlaceAhead(float metres, size_t prefab);
    // Takes every live portal away (a mission starting, or a developer's "portals off").
    void ClearAll();

    // Whether `point` is at least `minDistance` from every live portal (the test stops at the
    // first one that is closer).
    static bool FarEnough(const std::vector<engine::Ref<engine::GameObject>>& live,
                          engine::Vec3 point, float minDistance);

    // Rays cast so far (placement attempts that reached the cast).
    uint64_t raysCast() const { return raysCast_; }
    int attempts() const { return attempts_; }
    int liveCount() const { return static_cast<int>(activePoints.size()); }
    // Portals switched off and kept for reuse, and portals built so far.
    int pooledCount() const;
    uint64_t built() const { return built_; }

  protected:
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    void DestroyAt(size_t index);
    bool GroundAt(engine::Vec3 point, engine::Vec3* ground);
    // A portal of template `prefab` at `at`: a kept one woken there, else a new one.
    engine::GameObject* Spawn(size_t prefab, engine::Vec3 at);

    std::vector<size_t> activeKinds_;  // the template of each of activePoints
    // Per template: the kept portals, with room for every one built (so keeping one never
    // grows the list), and how many were built.
    std::vector<std::vector<engine::Ref<engine::GameObject>>> idle_;
    std::vector<size_t> builtOf_;
    uint64_t built_ = 0;

    float distance_ = 0.0f;
    int attempts_ = 0;
    engine::Vec3 randomPos_{0.0f}, spawnPos_{0.0f};
    bool isFarEnough_ = false;
    uint64_t raysCast_ = 0;
};

}  // namespace citydrive
