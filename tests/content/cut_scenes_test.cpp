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
#include "engine/physics/BoxCollider.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/UiDriver.h"
#include "game/cameras/WildAngle.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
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
    // Played on demand here: an installation that has seen it (a fresh one plays it at once).
    citydrive::PrefsManager::Setcutseen(1);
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

TEST_F(CutScenes, ALapFinishShowsTheFinishingShotForEightSecondsBeforeTheCompletePanel) {
    const GameplayWorldObjects world = BuildGameplayWorld(*engine);
    StepFrames(3);
    GameManager* manager = GameManager::Instance.Get();
    UiManagerObject_ZQ* screens = UiManagerObject_ZQ::instance.Get();
    TimeController* timer = TimeController::Instance.Get();
    ASSERT_TRUE(manager && screens && timer);
    GameObject* playCamera = manager->DefaultCamera.Get();
    ASSERT_NE(playCamera, nullptr);
    timer->UpdateTimer(90.0f);
    StepFrames(3);

    // A finish volume 30 m from the player, then moved over them: they cross it.
    GameObject* finish = engine->CreateGameObject("Finish");
    finish->transform().SetPosition(world.player->transform().position() + Vec3(30, 0, 0));
    auto* box = finish->AddComponent<engine::BoxCollider>();
    box->SetSize(Vec3(12.0f, 4.0f, 2.0f));
    box->SetTrigger(true);
    WildAngle* shot = AddFinishingShot(*engine, *finish);
    ASSERT_NE(shot, nullptr);
    GameObject* shotCamera = shot->MyCamera.Get();
    ASSERT_NE(shotCamera, nullptr);
    StepFrames(3);
    EXPECT_FALSE(shotCamera->activeSelf());
    finish->transform().SetPosition(world.player->transform().position() + Vec3(0, 1, 0));
    StepFrames(3);
    ASSERT_TRUE(shot->shooting());
    EXPECT_TRUE(shotCamera->activeSelf());
    EXPECT_FALSE(playCamera->activeSelf());
    EXPECT_FALSE(world.hudNavigationCanvas->activeSelf());  // the play interface is hidden
    const float left = timer->timeToCompleteLevel;
    // The shot camera keeps its eye on the player.
    const Vec3 toPlayer = world.player->transform().position() - shotCamera->transform().position();
    EXPECT_GT(glm::dot(glm::normalize(toPlayer), shotCamera->transform().forward()), 0.95f);

    // 8 s of real time, whatever the clock: no complete sequence before, and it starts then.
    RunFor(7.9);
    EXPECT_TRUE(shot->shooting());
    EXPECT_FALSE(screens->IsInvoking("Complte"));
    EXPECT_FLOAT_EQ(timer->timeToCompleteLevel, left);  // the timer stopped at the line
    RunFor(0.2);
    EXPECT_FALSE(shot->shooting());
    EXPECT_TRUE(screens->IsInvoking("Complte"));
    EXPECT_FALSE(screens->OpenWoldData.MissionComplete->activeSelf());
    RunFor(5.2);  // then the panel, over the finishing view
    EXPECT_TRUE(screens->OpenWoldData.MissionComplete->activeSelf());
    EXPECT_TRUE(shotCamera->activeSelf());

    // Put away with its mission, the shot goes.
    finish->SetActive(false);
    EXPECT_FALSE(shotCamera->activeSelf());
}

}  // namespace
}  // namespace citydrive::content
