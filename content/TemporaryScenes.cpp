// TEMPORARY: the two gameplay scenes' assembly and their developer controls, until the
// gameplay content is built.

#include "content/TemporaryScenes.h"

#include "content/Impacts.h"

#include "content/FortuneWheelScreen.h"
#include "content/GameplayPanels.h"
#include "content/GameplayPlaces.h"
#include "content/GameplayWorld.h"
#include "content/People.h"
#include "content/Population.h"
#include "content/SplashScene.h"
#include "engine/app/DeveloperActions.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDriver.h"
#include "engine/ui/UiFactory.h"
#include "game/cameras/CameraMove.h"
#include "game/core/LoadingScreen.h"
#include "game/core/PrefsManager.h"
#include "game/core/SoundManagerZQ.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/LevelProperties.h"
#include "game/gameplay/Maps.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/ScreenPanels.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/gameplay/ZQ_OpenWorldLevelProperties.h"
#include "game/missions/Checkpoint.h"
#include "game/missions/MissionTrigger.h"
#include "kit/car/CarCamera.h"
#include "kit/minimap/RoadGraph.h"
#include "kit/sceneloader/SceneLoader.h"

#include <functional>
#include <string>
#include <vector>

namespace citydrive::content {

using namespace engine;

namespace {

void HopToNextTarget(Engine& engine) {
    (void)engine;
    OpenWorldManager* world = OpenWorldManager::Instance.Get();
    GameManager* manager = GameManager::Instance.Get();
    ZQ_OpenWorldLevelProperties* mission = world ? world->CurrentMissionProperties.Get() : nullptr;
    GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
    auto* chain = mission ? mission->GetComponentInChildren<CheckpointController>() : nullptr;
    Transform* target = chain ? chain->CurrentTarget() : nullptr;
    // Without a mission, a challenge level's shown objective, straight into it.
    float shortBy = 12.0f;  // metres before a gate, facing it
    LevelManager_ZQ* level = LevelManager_ZQ::instace.Get();
    auto* properties = level ? level->GetComponent<LevelProperties>() : nullptr;
    if (GameObject* objective = !target && properties ? properties->CurrentObjective() : nullptr) {
        target = &objective->transform();
        shortBy = 0.0f;
    }
    if (!car || !target || manager->TpsStatus != PlayerStatus::CarDriving)
        return;
    const Quat facing = target->rotation();
    const Vec3 at = target->position() - facing * Vec3(0.0f, 0.0f, shortBy);
    car->transform().SetPositionAndRotation(Vec3(at.x, 0.3f, at.z), facing);
    screens::StopBody(car);
}

}  // namespace

void BuildGameplayScene(Engine& engine, const std::string& title) {
    const GameplayWorldObjects world = BuildGameplayWorld(engine);
    AddWheelToPhone(engine, *BuildFortuneWheelScreen(engine, 50));
    AddRespawnButtons(engine);
    BringBackDestroyedCars(world.vehicles.extraCars);
    auto withSound = [](void (SoundManagerZQ::*call)()) {
        return [call] {
            if (SoundManagerZQ* sound = SoundManagerZQ::Instance.Get())
                (sound->*call)();
        };
    };
    // Developer controls until missions and their timer play on their own: start the mission
    // loading bar, stop and run the game clock, the timer sound. They sit in the developer
    // overlay and answer scripts, never on the player's screen.
    GameObject* tools = engine.CreateGameObject("DeveloperTools");
    auto* actions = tools->AddComponent<DeveloperActions>();
    Engine* e = &engine;
    actions->Add("Mission", "Start mission (" + title + ")", [e] {
        if (GameObject* panel = FindUiObject(*e, "GameplayCanvas/FakeLoadingForMission"))
            panel->SetActive(true);
    });
    // A checkpoint portal on the road 30 m ahead of the player.
    actions->Add("PortalAhead", "Portal ahead", [e] {
        if (auto* roater = e->FindObjectOfType<MissiontriggerRoater>())
            roater->PlaceAhead(30.0f, 0);
    });
    // No portals on the roads (a timed drive that must not be stopped by an offer), and back.
    actions->Add("PortalsOff", "Portals off", [e] {
        if (auto* roater = e->FindObjectOfType<MissiontriggerRoater>()) {
            roater->SetEnabled(false);
            roater->ClearAll();
        }
    });
    actions->Add("PortalsOn", "Portals on", [e] {
        if (auto* roater = e->FindObjectOfType<MissiontriggerRoater>())
            roater->SetEnabled(true);
    });
    // Offers held back: the portals and spots still come and go round the player, and
    // driving through one offers nothing (the benchmark's drive); and back.
    auto holdOffers = [](bool held) {
        return [held] {
            if (OpenWorldManager* open = OpenWorldManager::Instance.Get())
                open->OffersHeld = held;
        };
    };
    actions->Add("OffersOff", "Offers off", holdOffers(true));
    actions->Add("OffersOn", "Offers on", holdOffers(false));
    // A lap portal the same way; and a hop to just before the running mission's next gate or
    // finish.
    actions->Add("LapPortalAhead", "Lap portal ahead", [e] {
        if (auto* roater = e->FindObjectOfType<MissiontriggerRoater>())
            roater->PlaceAhead(30.0f, 1);
    });
    actions->Add("NextTarget", "To the next gate or objective", [e] { HopToNextTarget(*e); });
    AddPeopleDeveloperControls(engine, *actions);
    AddImpactDeveloperControls(engine, *actions);
    AddPopulationDeveloperControls(engine, *actions);
    actions->Add("PauseClock", "Clock stop", [e] { e->SetTimeScale(0.0f); });
    actions->Add("ResumeClock", "Clock run", [e] { e->SetTimeScale(1.0f); });
    actions->Add("StartTicking", "Timer sound", withSound(&SoundManagerZQ::PlayTimmerSound));
    actions->Add("StopTicking", "Timer off", withSound(&SoundManagerZQ::OffPlayTimmerSound));
    // The cut-scenes on demand: the intro plays by itself only once per installation.
    auto play = [](const CutScene& scene, Ref<GameObject> anchor) {
        return [scene, anchor] {
            GameObject* timeline = scene.timeline.Get();
            PlayableDirector* director = scene.director.Get();
            if (!timeline || !director)
                return;
            if (GameObject* at = anchor.Get())
                director->anchor = &at->transform();
            timeline->SetActive(true);
            director->Play();
        };
    };
    actions->Add("IntroCutScene", "Play the intro", play(world.intro, {}));
    // The mission route without a mission: to the last crossing of the district over the
    // bridge, and off again.
    Ref<DrawMapPath> path = world.mapPath;
    actions->Add("RouteAcrossTheBridge", "Route across the bridge", [e, path] {
        DrawMapPath* route = path.Get();
        if (!route || !route->roads || route->roads->nodeCount() == 0 || !route->line)
            return;
        GameObject* target = e->Find("DeveloperRouteTarget");
        if (!target)
            target = e->CreateGameObject("DeveloperRouteTarget");
        target->transform().SetPosition(route->roads->node(route->roads->nodeCount() - 1));
        route->Target = &target->transform();
        route->line->SetActive(true);
    });
    // A lap finish 25 m ahead of the vehicle in use (or the player): driving through it plays
    // the finishing shot.
    actions->Add("FinishAhead", "Finish line ahead", [e, world] {
        GameManager* manager = GameManager::Instance.Get();
        GameObject* from =
            manager && manager->CurrentCar && manager->TpsStatus != PlayerStatus::ThirdPerson
                ? manager->CurrentCar.Get()
                : world.player.Get();
        if (!from || e->Find("DeveloperFinish"))
            return;
        const Vec3 ahead = from->transform().forward();
        const Quat heading = math::Euler(0.0f, math::Heading(ahead), 0.0f);
        GameObject* finish = e->CreateGameObject("DeveloperFinish");
        finish->transform().SetPositionAndRotation(
            from->transform().position() + heading * Vec3(0.0f, 1.5f, 25.0f), heading);
        auto* box = finish->AddComponent<BoxCollider>();
        box->SetSize(Vec3(14.0f, 4.0f, 2.0f));
        box->SetTrigger(true);
        AddFinishingShot(*e, *finish);
    });
    actions->Add("RouteOff", "Route off", [path] {
        if (DrawMapPath* route = path.Get(); route && route->line)
            route->line->SetActive(false);
    });
    // The helicopter camera's other views, which a scene control would offer.
    Ref<GameObject> heliRig = world.vehicles.heliCamera;
    auto chaseView = [heliRig](void (*apply)(CameraMove&)) {
        return [heliRig, apply] {
            if (GameObject* rig = heliRig.Get())
                if (auto* chase = rig->GetComponent<CameraMove>())
                    apply(*chase);
        };
    };
    actions->Add("HeliFreeView", "Heli: free view",
                 chaseView([](CameraMove& c) { c.ChangeAngleCam(2); }));
    actions->Add("HeliChaseView", "Heli: chase view",
                 chaseView([](CameraMove& c) { c.ChangeAngleCam(0); }));
    actions->Add("HeliFade", "Heli: fade", chaseView([](CameraMove& c) { c.SetFade(); }));
    // Puts the car being driven on the lake's bank, facing the water, to try the tint.
    actions->Add("CarToLake", "Car to the lake", [e] {
        GameManager* manager = GameManager::Instance.Get();
        GameObject* car = manager ? manager->CurrentCar.Get() : nullptr;
        GameObject* water = e->FindWithTag("Water");
        auto* box = water ? water->GetComponent<BoxCollider>() : nullptr;
        if (!car || !box || manager->TpsStatus != PlayerStatus::CarDriving)
            return;
        const Bounds lake =
            Bounds(box->center(), box->size()).Transformed(water->transform().localToWorldMatrix());
        const Vec3 at(lake.min().x - 14.0f, 0.6f, lake.center.z + 40.0f);
        car->transform().SetPositionAndRotation(at, math::Euler(0.0f, 90.0f, 0.0f));
        if (auto* body = car->GetComponent<Rigidbody>()) {
            body->SetVelocity(Vec3(0.0f));
            body->SetAngularVelocity(Vec3(0.0f));
        }
        if (GameObject* rig = manager->VehicleCamera.Get())
            if (auto* follow = rig->GetComponent<kit::CarCamera>())
                follow->ResetCamera();
    });
    for (const CutScene& scene : world.cutScenes)
        if (PlayableDirector* director = scene.director.Get())
            actions->Add("CutScene_" + director->playableAsset->name,
                         "Play " + director->playableAsset->name, play(scene, world.player));
}

}  // namespace citydrive::content
