// The shipped cut-scenes: the intro flies clear of every building, and the gameplay scene's
// cut-scenes play over the play canvases, hide them while they run and give them back.

#include "content/ContentData.h"
#include "content/CutScenes.h"
#include "content/GameplayWorld.h"
#include "content/city/CityGenerator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/graphics/Camera.h"
#include "engine/log/Log.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/UiDriver.h"
#include "game/gameplay/OpenWorldManager.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace citydrive::content {
namespace {

using engine::GameObject;
using engine::PlayableDirector;
using engine::TimelineAsset;
using engine::Vec3;

const TimelineAsset* Named(std::string_view name) {
    for (const TimelineAsset& asset : Content().timelines)
        if (asset.name == name)
            return &asset;
    return nullptr;
}

class CutScenes : public engine::testing::EngineFixture {
  protected:
    void SetUp() override { engine::log::SetEnabled(false); }
};

TEST_F(CutScenes, TheIntroFliesOverTheCityClearOfEveryBuilding) {
    const TimelineAsset* intro = Named(kIntroTimeline);
    ASSERT_NE(intro, nullptr);
    EXPECT_FALSE(intro->relativeToAnchor);
    // At least two missions have a short cut-scene of their own, shot from their start.
    EXPECT_GE(std::count_if(
                  Content().timelines.begin(), Content().timelines.end(),
                  [](const TimelineAsset& a) { return a.relativeToAnchor && a.duration <= 10.0f; }),
              2);

    const CityLayout city = CityGenerator::Generate(*engine);
    for (float t = 0.0f; t <= intro->duration; t += 0.05f) {
        const Vec3 at = intro->CameraAt(t).position;
        EXPECT_TRUE(city.bounds.Contains(Vec3(at.x, city.bounds.center.y, at.z))) << t;
        EXPECT_GT(at.y, 10.0f) << t;
        for (const CityPiece& piece : city.pieces) {
            if (piece.kind != CityPieceKind::Building)
                continue;
            engine::Bounds clear = piece.bounds;
            clear.Expand(8.0f);  // 4 m all round
            ASSERT_FALSE(clear.Contains(at)) << "at " << t << " s the camera is in a building";
        }
    }
}

TEST_F(CutScenes, TheIntroPlaysOverThePlayCanvasesAndGivesThemBack) {
    const GameplayWorldObjects world = BuildGameplayWorld(*engine);
    StepFrame();
    OpenWorldManager* manager = OpenWorldManager::Instance.Get();
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->isCutScene);
    ASSERT_EQ(manager->Director.Get(), world.intro.director.Get());
    ASSERT_EQ(manager->Timeline.Get(), world.intro.timeline.Get());
    EXPECT_FALSE(manager->Timeline->activeSelf());
    EXPECT_GE(world.cutScenes.size(), 2u);

    PlayableDirector& director = *manager->Director;
    int ends = 0;
    director.stopped.AddListener([&ends] { ++ends; });
    manager->Timeline->SetActive(true);
    director.Play();
    StepFrames(3);
    EXPECT_FALSE(world.gameplayCanvas->activeSelf());
    EXPECT_FALSE(world.hudNavigationCanvas->activeSelf());
    // Its camera is drawn last, so the picture is the flight's.
    const std::vector<engine::Camera*> cameras = engine::Camera::AllCameras(*engine);
    const auto last = std::max_element(cameras.begin(), cameras.end(),
                                       [](auto* a, auto* b) { return a->depth < b->depth; });
    ASSERT_NE(last, cameras.end());
    EXPECT_EQ(*last, director.camera.Get());

    // The skip button, as a player presses it.
    RunFor(2.0);
    const engine::ClickResult click = engine::Click(*engine, "Timeline intro/CutSceneOverlay/Skip");
    ASSERT_TRUE(click.ok()) << click.message;
    StepFrames(3);
    EXPECT_EQ(ends, 1);
    EXPECT_FALSE(director.playing());
    EXPECT_TRUE(world.gameplayCanvas->activeSelf());
    EXPECT_TRUE(world.hudNavigationCanvas->activeSelf());
    EXPECT_FALSE(director.camera->gameObject().activeSelf());
}

}  // namespace
}  // namespace citydrive::content
