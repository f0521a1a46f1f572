#include "content/ContentData.h"
#include "content/GameplayWorld.h"
#include "content/MissionPortals.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/HeapCounter.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/SceneLighting.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/UiFactory.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/missions/MissionActivator.h"
#include "game/missions/MissionTrigger.h"
#include "game/missions/PortalBanner.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::Vec3;

class MissionPortalsScene : public engine::testing::EngineFixture {
  protected:
    void Build() {
        engine::log::SetEnabled(false);
        world = BuildGameplayWorld(*engine);
    }
    engine::Color Colour(const std::string& path) {
        GameObject* found = engine->Find(path);
        EXPECT_NE(found, nullptr) << path;
        return found ? found->GetComponent<engine::MeshRenderer>()->sharedMaterial()->color
                     : engine::Color(0.0f);
    }
    GameplayWorldObjects world;
};

// The portals of the open world stand on the lanes around the player, each with its banner on
// the banner canvas; a portal that goes takes its banner with it.
TEST_F(MissionPortalsScene, PortalsStandOnTheRoadsWithTheirBannersAndTakeThemAlong) {
    Build();
    MissiontriggerRoater* roater = world.portals.roater.Get();
    ASSERT_NE(roater, nullptr);
    EXPECT_EQ(roater->spawnPrefabs.size(), Content().openWorld.portals.kinds.size());
    RunFor(3.0);
    ASSERT_GE(roater->liveCount(), 3);
    const Vec3 player = world.player->transform().position();
    for (const engine::Ref<GameObject>& portal : roater->activePoints) {
        const Vec3 at = portal->transform().position();
        EXPECT_LE(glm::distance(at, player), roater->spawnRadius + 1.0f);
        engine::RaycastHit hit;
        ASSERT_TRUE(engine::Physics::Raycast(*engine, at + Vec3(0, 5, 0), Vec3(0, -1, 0), hit, 6.0f,
                                             1u << 8, engine::QueryTriggerInteraction::Ignore))
            << "not on a road";
        auto* banner = portal->GetComponent<PortalBanner>();
        ASSERT_NE(banner, nullptr);
        ASSERT_TRUE(banner->face);
        EXPECT_EQ(banner->face->transform().parent(), &world.portals.bannerCanvas->transform());
        EXPECT_FALSE(portal->GetComponent<MissionTrigger>()->offer.MissionStatement.empty());
    }
    engine::Ref<GameObject> first = roater->activePoints.front();
    engine::Ref<GameObject> face = first->GetComponent<PortalBanner>()->face;
    world.player->transform().SetPosition(player + Vec3(0.0f, 0.0f, 500.0f));
    RunFor(0.1);
    // Left behind, the portal is kept switched off and its face hidden; woken by the player
    // again, the face is still its own.
    ASSERT_TRUE(first && face);
    if (!first->activeSelf()) {
        EXPECT_FALSE(face->activeSelf());
    }
    EXPECT_EQ(first->GetComponent<PortalBanner>()->face.Get(), face.Get());
}

// The plain mission volumes of the second district wake only while the player is near.
TEST_F(MissionPortalsScene, MissionSpotsShowOnlyNearThePlayer) {
    Build();
    ASSERT_EQ(world.portals.missionSpots.size(), size_t(Content().openWorld.missionSpots.count));
    GameObject* spot = world.portals.missionSpots.front().Get();
    auto* activator = spot->GetComponent<MissionActivatorw>();
    RunFor(0.5);
    EXPECT_FALSE(activator->Mission->activeSelf());
    // Held over the spot, clear of its volume: nothing of the city moves the player meanwhile.
    world.player->GetComponent<engine::Rigidbody>()->SetKinematic(true);
    world.player->transform().SetPosition(spot->transform().position() + Vec3(0.0f, 6.0f, 0.0f));
    RunFor(3.2);
    EXPECT_TRUE(activator->Mission->activeSelf());
}

// The portals of every kind, as the roads get them, rotating round a player who drives on:
// once every kind has its few kept, driving on switches them off and on again and allocates
// nothing (the program's own allocation counter).
TEST_F(MissionPortalsScene, AWarmPortalRotationAllocatesNothing) {
    engine::log::SetEnabled(false);
    constexpr int kRoad = 8;
    GameObject* road = Create("Road");
    road->SetLayer(kRoad);
    road->transform().SetPosition(Vec3(0.0f, -0.5f, 0.0f));
    road->AddComponent<engine::BoxCollider>()->SetSize(Vec3(2000.0f, 1.0f, 2000.0f));
    GameObject* player = Create("Player");
    player->SetTag("Player");
    player->transform().SetPosition(Vec3(-600.0f, 1.0f, 0.0f));
    GameObject* eye = Create("Camera", &player->transform());
    eye->SetTag(engine::Camera::kMainCameraTag);
    eye->AddComponent<engine::Camera>();
    eye->transform().SetLocalPosition(Vec3(0.0f, 3.0f, -8.0f));
    auto* manager = Create("GameManager")->AddComponent<GameManager>();
    manager->TPSPlayer = player;
    GameObject* canvas = engine::CreateCanvas(*engine, "PortalBanners");
    auto* roater = Create("MissionPortals")->AddComponent<MissiontriggerRoater>();
    roater->roadLayer = 1u << kRoad;
    for (const PortalKind& kind : Content().openWorld.portals.kinds)
        roater->spawnPrefabs.push_back(PortalPrefab(kind, &canvas->transform()));
    // Along a road and back, a frame at a time, at 30 m/s.
    const auto driveOn = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Vec3 at = player->transform().position() + Vec3(0.5f, 0.0f, 0.0f);
            if (at.x > 600.0f)
                at.x = -600.0f;
            player->transform().SetPosition(at);
            StepFrame();
        }
    };
    driveOn(3 * 2400);  // three laps: every kind has its few
    const uint64_t built = roater->built();
    const uint64_t before = engine::heap::AllocationsOnThisThread();
    driveOn(2400);
    EXPECT_EQ(engine::heap::AllocationsOnThisThread() - before, 0u);
    EXPECT_EQ(roater->built(), built);
    EXPECT_GT(roater->pooledCount(), 0);
}

// Challenge modes 1 and 2 dress the whole city in their theme; free play and mode 0 keep the
// city's own look.
TEST_F(MissionPortalsScene, ChallengeModesDressTheCityInTheirTheme) {
    const OpenWorldRules& rules = Content().openWorld;
    struct Case {
        const char* gameMode;
        int mode;
        const DistrictTheme* theme;
    } cases[] = {{"missionmode", 1, nullptr},
                 {"challange", 0, nullptr},
                 {"challange", 1, rules.ThemeFor(1)},
                 {"challange", 2, rules.ThemeFor(2)}};
    engine::log::SetEnabled(false);
    engine->sceneRegistry().Add("World", [](engine::Engine& e) { BuildGameplayWorld(e); });
    engine::Color ownGround(0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.gameMode) + " " + std::to_string(c.mode));
        PrefsManager::SetGameMode(c.gameMode);
        PrefsManager::SetLevelMode(c.mode);
        EXPECT_EQ(ChallengeTheme(), c.theme);
        ASSERT_TRUE(engine->LoadSceneNow("World"));
        const engine::Color ground = Colour("Ground West");
        auto* lighting = engine->FindObjectOfType<engine::SceneLighting>();
        ASSERT_NE(lighting, nullptr);
        if (!c.theme) {
            if (ownGround.a == 0.0f)
                ownGround = ground;
            EXPECT_EQ(ground, ownGround);
            continue;
        }
        EXPECT_EQ(ground, c.theme->ground);
        EXPECT_EQ(lighting->skyColor, c.theme->sky);
        EXPECT_EQ(lighting->fogColor, c.theme->fog);
        EXPECT_FLOAT_EQ(lighting->fogEndDistance, c.theme->fogEnd);
    }
    ASSERT_NE(rules.ThemeFor(1), nullptr);
    EXPECT_NE(rules.ThemeFor(1)->ground, rules.ThemeFor(2)->ground);
}

}  // namespace
}  // namespace citydrive::content
