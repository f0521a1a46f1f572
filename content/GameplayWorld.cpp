#include "content/GameplayWorld.h"
#include "content/Impacts.h"

#include "content/CityPickups.h"
#include "content/ContentData.h"
#include "content/Dog.h"
#include "content/GameplayCanvas.h"
#include "content/GameplayPanels.h"
#include "content/Garage.h"
#include "content/MapCanvases.h"
#include "content/MissionPortals.h"
#include "content/Missions.h"
#include "content/Navigation.h"
#include "content/People.h"
#include "content/Population.h"
#include "content/Scenery.h"
#include "content/StreetFurniture.h"
#include "content/Traffic.h"
#include "content/Vehicles.h"
#include "content/city/CityGenerator.h"
#include "engine/audio/ClipLibrary.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Animator.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/graphics/SceneLighting.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/timeline/PlayableDirector.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiFactory.h"
#include "game/cameras/CameraEffects.h"
#include "game/core/GameSounds.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/GameManager.h"
#include "game/gameplay/GameplayContext.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/PauseKey.h"
#include "game/gameplay/SmallComponents.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/UiManagerObject_ZQ.h"
#include "game/gameplay/ZQ_OpenWorldLevelProperties.h"
#include "game/missions/MissionTrigger.h"
#include "game/missions/MissionVolumes.h"
#include "game/missions/TPSTriggerManager.h"
#include "game/population/vMaleeAutoLockOn.h"
#include "game/vehicles/CarNitro.h"
#include "game/vehicles/VehicleExtras.h"
#include "kit/car/CarCamera.h"
#include "kit/car/CarFactory.h"
#include "kit/character/Combat.h"
#include "kit/character/HumanoidFigure.h"
#include "kit/character/ThirdPersonCamera.h"
#include "kit/character/ThirdPersonController.h"
#include "kit/helicopter/HeliCamera.h"
#include "kit/hud/HUDNavigationSystem.h"
#include "kit/minimap/MinimapCanvas.h"
#include "kit/motorbike/BikeCamera.h"
#include "kit/traffic/TrafficPedestrians.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace citydrive::content {

using namespace engine;

namespace {

void BuildLighting(Engine& engine, const DistrictTheme* theme) {
    GameObject* sun = engine.CreateGameObject("Sun");
    // High enough that the streets between the towers still get some sun.
    sun->transform().SetEulerAngles(Vec3(62.0f, -30.0f, 0.0f));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 1.1f;
    light->shadows = true;
    light->shadowStrength = 0.6f;
    auto* lighting = engine.CreateGameObject("Lighting")->AddComponent<SceneLighting>();
    lighting->fog = true;
    lighting->fogStartDistance = 150.0f;
    lighting->fogEndDistance = 600.0f;
    if (theme) {
        lighting->skyColor = theme->sky;
        lighting->fogColor = theme->fog;
        lighting->ambientColor = theme->ambient;
        lighting->fogStartDistance = theme->fogStart;
        lighting->fogEndDistance = theme->fogEnd;
    }
}

struct OnFoot {
    GameObject* player;
    Camera* camera;
};

// The player's name over the character, on the world labels' canvas (the portals' banners',
// which cut-scenes switch off), shown a moment after the scene starts.
GameObject* BuildNameTag(Engine& engine, const GameplayWorldObjects& built) {
    const GameplayCanvasLayout& layout = Content().gameplayCanvas;
    GameObject* canvas = built.portals.bannerCanvas.Get();
    if (!canvas || !built.player)
        return nullptr;
    Text* label = CreateText(canvas->transform(), "PlayerName", "", Vec2(0.0f), Vec2(600.0f, 70.0f),
                             layout.nameTagFontSize);
    label->alignment = TextAnchor::MiddleCenter;
    label->bold = true;
    label->raycastTarget = false;
    // Anchored at the bottom-left corner: its follower places it in screen units from there.
    if (auto* rect = label->gameObject().GetComponent<RectTransform>())
        rect->Place(Vec2(0.0f), Vec2(0.0f), Vec2(600.0f, 70.0f), Vec2(0.5f, 0.0f));
    label->gameObject().SetActive(false);

    GameObject* tag = engine.CreateGameObject("NameTag");
    auto* display = tag->AddComponent<Displaytext>();
    display->Obj_Text = label;
    display->Display = built.nameInput;
    auto* follow = tag->AddComponent<NameTagFollow>();
    follow->target = &built.player->transform();
    follow->label = label;
    follow->offset = layout.nameTagOffset;
    follow->range = layout.nameTagRange;
    follow->SetEnabled(false);
    auto* later = tag->AddComponent<SetBehaviourState>();
    later->initialWait = layout.nameTagShowAfter;
    later->SetToState = true;
    later->Description = "The name over the character comes once the opening fade has lifted";
    later->Behaviour = follow;
    if (Button* button = built.nameButton.Get())
        button->onClick.AddListener(
            [ref = Ref<Displaytext>(display)] {
                if (ref)
                    ref->create();
            },
            display);
    return tag;
}

OnFoot BuildPlayer(Engine& engine, const CityPlacement& start) {
    GameObject* player = engine.CreateGameObject("Player");
    player->SetTag("Player");
    player->transform().SetPositionAndRotation(start.position + Vec3(0.0f, 0.05f, 0.0f),
                                               start.rotation);
    auto* controller = player->AddComponent<kit::ThirdPersonController>();
    // Cars stop for the player on a crossing as for anyone.
    player->AddComponent<kit::CrossingWalker>();
    // The body the player sees, on the controller's feet and moved by what it writes (the
    // capsule collider stays the controller's own).
    GameObject* body = engine.CreateGameObject("Model", &player->transform());
    auto* animator = body->AddComponent<Animator>();
    animator->SetController(kit::PlayerHumanoidController());
    kit::HumanoidFigure::Build(*body, Content().playerLook);
    controller->animator = animator;

    GameObject* rig = engine.CreateGameObject("TpsCamera");
    rig->SetTag(Camera::kMainCameraTag);
    auto* camera = rig->AddComponent<Camera>();
    camera->farClipPlane = 800.0f;
    auto* follow = rig->AddComponent<kit::ThirdPersonCamera>();
    follow->target = &player->transform();
    controller->cameraTransform = &rig->transform();
    // Punches (Fire1 or F), aims (Q), and the view locks on while it does.
    auto* melee = player->AddComponent<kit::ShooterMeleeInput>();
    melee->cameraMain = follow;
    melee->cc = controller;
    player->AddComponent<vMaleeAutoLockOn>()->tpInput = melee;
    player->AddComponent<TPSTriggerManager>();
    return {player, camera};
}

// The screens, then the game and level managers (they find the screens when they start).
void BuildManagers(Engine& engine, const CityLayout& city, GameplayWorldObjects& built) {
    // Both built asleep, so nothing wakes before its references are set.
    GameObject* screensObject = engine.CreateGameObject("UiManager");
    screensObject->SetActive(false);
    auto* screens = screensObject->AddComponent<UiManagerObject_ZQ>();
    screensObject->AddComponent<PauseKey>();
    GameplayCanvasInputs inputs;
    inputs.controller = built.player->GetComponent<kit::ThirdPersonController>();
    inputs.camera = built.tpsCamera->GetComponent<kit::ThirdPersonCamera>();
    inputs.bikeCamera = built.vehicles.bikeCamera->GetComponent<kit::BikeCamera>();
    inputs.minimapCanvas = built.minimapCanvas.Get();
    GameplayPanels panels;
    built.gameplayCanvas = BuildGameplayCanvas(engine, *screens, inputs, &panels);
    screens->CutScene = nullptr;  // these scenes have no cut-scene
    screens->TotalLevels = 1;

    // The mission timer sits on its own object: hiding its display must not stop it.
    GameObject* timerObject = engine.CreateGameObject("TimeController");
    timerObject->SetActive(false);
    auto* timer = timerObject->AddComponent<TimeController>();
    timer->TimerObject = panels.timerObject;
    timer->timecounterText = panels.timerText;
    timer->StartTimer = false;  // a mission's set-up starts it
    if (screens->OpenWoldData.CallManager) {
        GameObject& offer = *screens->OpenWoldData.CallManager;
        const bool shown = offer.activeSelf();
        offer.SetActive(false);
        offer.AddComponent<CounDownFormission>()->countdountext = panels.offerCountdownText;
        offer.SetActive(shown);
    }
    GameObject* worldObject = engine.CreateGameObject("OpenWorldManager");
    worldObject->SetActive(false);
    auto* world = worldObject->AddComponent<OpenWorldManager>();
    // The starts the level manager puts the character and the player's car at: where the
    // city has them already.
    GameObject* tpsSpawn = engine.CreateGameObject("TpsSpawnPosition", &worldObject->transform());
    tpsSpawn->transform().SetPositionAndRotation(built.player->transform().position(),
                                                 built.player->transform().rotation());
    GameObject* carSpawn = engine.CreateGameObject("CarSpawnPposition", &worldObject->transform());
    carSpawn->transform().SetPositionAndRotation(built.vehicles.car->transform().position(),
                                                 built.vehicles.car->transform().rotation());
    world->TpsSpawnPosition = &tpsSpawn->transform();
    world->CarSpawnPposition = &carSpawn->transform();
    built.openWorld = world;
    const OpenWorldMissions missions = BuildOpenWorldMissions(engine, city, *world);

    GameObject* trafficAnchor = engine.CreateGameObject("TrafficSpawn");
    built.traffic = BuildTraffic(engine, city, trafficAnchor->transform());
    GameObject* managers = engine.CreateGameObject("GameManager");
    managers->SetActive(false);
    auto* manager = managers->AddComponent<GameManager>();
    manager->TPSPlayer = built.player;
    manager->Controller = inputs.controller;
    manager->TpsCamera = built.tpsCamera;
    manager->VehicleCamera = built.vehicles.carCamera;
    manager->bikeCamera = inputs.bikeCamera;
    manager->bikecamera = &built.vehicles.bikeCamera->transform();
    manager->TrafficSpawn = &trafficAnchor->transform();
    manager->canvasController = built.minimapCanvas->GetComponent<kit::MinimapCanvas>();
    manager->DefultmapPath = built.mapPath;
    manager->System = engine.FindObjectOfType<kit::HUDNavigationSystem>(true);
    manager->HUDNavigationCanvas = built.hudNavigationCanvas;
    // By the tank's door, wherever the tank is.
    if (Transform* door = built.vehicles.tank->transform().Find("TpsPosition"))
        manager->TpsPosForTank = door;
    auto* level = managers->AddComponent<LevelManager_ZQ>();
    level->VehicleCameraOld = built.vehicles.carCamera;
    level->HeliCamera = built.vehicles.heliCamera->GetComponent<kit::HeliCamera>();
    level->TpsPlayer = built.player;
    level->coinBar = panels.coinBar;
    built.dog = BuildDog(engine, *built.player, *screens, *level);
    built.nameInput = panels.nameInput;
    built.nameButton = panels.nameButton;
    // The player's own car: the one the mission acceptance puts an on-foot player in. It is
    // the selection item chosen in the menu, so it stands at that item's index; the other
    // items are not built, which keeps the scene's load and first frame light.
    level->Players.assign(Content().selection.items.size(), {});
    level->Players[size_t(ChosenSelectionIndex())] = built.vehicles.car;
    level->SelectedPlayer = built.vehicles.car;
    level->_OpenWorldManager = world;
    // The entry cones of every parked vehicle scroll.
    for (MeshRenderer* renderer : engine.FindObjectsOfType<MeshRenderer>(true))
        if (renderer->gameObject().name().starts_with("ConeEffect"))
            for (const std::shared_ptr<Material>& look : renderer->sharedMaterials())
                if (std::find(level->ConeEffects.begin(), level->ConeEffects.end(), look) ==
                    level->ConeEffects.end())
                    level->ConeEffects.push_back(look);
    screens->LevelManager = level;
    BuildChallengeLevel(engine, *level, *world, *timer);
    // A firing nitro shakes the car camera (the CameraNoise beside it).
    const Ref<CameraNoise> carCameraNoise =
        built.vehicles.carCamera->GetComponentInChildren<CameraNoise>(true);
    auto shakeCarCamera = [carCameraNoise](float magnitude) {
        CameraNoise* noise = carCameraNoise.Get();
        if (!noise)
            return;
        noise->steadyCamEffect = magnitude;
        if (magnitude <= 0.0f) {
            // The noise leaves the camera where it last put it; the rig wants it at rest.
            noise->transform().SetLocalPosition(Vec3(0.0f));
            noise->transform().SetLocalEulerAngles(Vec3(0.0f));
        }
    };
    std::vector<GameObject*> nitroCars{built.vehicles.car.Get(), built.vehicles.tank.Get()};
    for (const Ref<GameObject>& car : built.vehicles.extraCars)
        nitroCars.push_back(car.Get());
    for (GameObject* car : nitroCars) {
        auto* nitro = car->AddComponent<CarNitro>();
        nitro->cameraShake = Content().vehicles.nitroCameraShake;
        nitro->shakeCamera = shakeCarCamera;
    }
    built.gameManager = managers;
    BuildGarageAndOrders(engine, city, *manager, *screens, built.gameplayCanvas->transform(),
                         *built.vehicles.carCamera->GetComponent<kit::CarCamera>());
    screensObject->SetActive(true);
    worldObject->SetActive(true);
    managers->SetActive(true);
    timerObject->SetActive(true);
}

// The boxes of everything with a body (the parked vehicles, their entry
// volumes included), in the world: no pickup may start out touching one of them.
std::vector<Bounds> MovableVolumes(Engine& engine) {
    std::vector<Bounds> volumes;
    for (BoxCollider* box : engine.FindObjectsOfType<BoxCollider>(true))
        if (box->GetComponentInParent<Rigidbody>())
            volumes.push_back(Bounds(box->center(), box->size())
                                  .Transformed(box->transform().localToWorldMatrix()));
    return volumes;
}

// The intro and the missions' cut-scenes, each switching the play canvases off while it runs.
void BuildCutScenes(Engine& engine, GameplayWorldObjects& built) {
    CutSceneBindings bindings;
    bindings.gameplayCanvas = built.gameplayCanvas.Get();
    bindings.minimap = built.minimapCanvas.Get();
    bindings.hudNavigation = built.hudNavigationCanvas.Get();
    for (const TimelineAsset& asset : Content().timelines) {
        CutScene scene = BuildCutScene(engine, asset.name, bindings);
        if (asset.name == kIntroTimeline)
            built.intro = scene;
        else
            built.cutScenes.push_back(scene);
    }
    // The manager by reference: the scene is still asleep in its build, where a search by
    // type finds nothing.
    if (OpenWorldManager* world = built.openWorld.Get()) {
        world->Timeline = built.intro.timeline;
        world->Director = built.intro.director;
        world->isCutScene = built.intro.director.Get() != nullptr;
        // The missions that name a cut-scene play it when they start.
        const MissionsData& data = Content().missions;
        const auto bind = [&](ZQ_OpenWorldLevelProperties* setUp, const std::string& name) {
            if (!setUp || name.empty())
                return;
            for (const CutScene& scene : built.cutScenes) {
                PlayableDirector* director = scene.director.Get();
                if (!director || !director->playableAsset || director->playableAsset->name != name)
                    continue;
                setUp->isCutScene = true;
                setUp->Timeline = scene.timeline;
                // Its skip button ends the set-up's cut-scene too (the director's stop).
                setUp->Director = director;
            }
        };
        for (size_t i = 0; i < world->CheckPointMission.size() && i < data.checkpoint.size(); ++i)
            bind(world->CheckPointMission[i].Get(), data.checkpoint[i].cutScene);
        for (size_t i = 0; i < world->LapMission.size() && i < data.lap.size(); ++i)
            bind(world->LapMission[i].Get(), data.lap[i].cutScene);
    }
}

}  // namespace

const DistrictTheme* ChallengeTheme() {
    if (PrefsManager::GetGameMode() != "challange")
        return nullptr;
    return Content().openWorld.ThemeFor(PrefsManager::GetLevelMode());
}

GameplayWorldObjects BuildGameplayWorld(Engine& engine) {
    // The data files first: a fault stops the build before anything of the world exists.
    Content();
    GameplayWorldObjects built;
    // First of all: every manager, listener and flag of the scene lives in it.
    GameObject* contextObject = engine.CreateGameObject("GameplayContext");
    built.context = contextObject->AddComponent<GameplayContext>();
    const DistrictTheme* theme = ChallengeTheme();
    BuildLighting(engine, theme);
    CitySettings citySettings;
    if (theme)
        citySettings.look =
            CityLook{theme->ground, theme->lawn, theme->pavement, theme->leaves, theme->buildings};
    const CityLayout city = CityGenerator::Generate(engine, citySettings);
    StartCityNavigation(engine, city);
    PlaceStreetFurniture(engine, city);
    for (const CityPiece& piece : city.pieces)
        if (piece.kind == CityPieceKind::Water && piece.object)
            piece.object->AddComponent<WaterTrigger>();
    CityPickups pickups = BuildCityPickups(engine, city);
    BuildGangHideouts(engine, city);
    if (pickups.failVolume)
        pickups.failVolume->AddComponent<ForFail>();
    const OnFoot onFoot = BuildPlayer(engine, city.playerStart);
    built.player = onFoot.player;
    built.tpsCamera = &onFoot.camera->gameObject();
    built.vehicles = BuildVehicles(engine, city);
    RemoveCoinsTouching(engine, pickups, MovableVolumes(engine));
    const MapCanvases maps =
        BuildMapCanvases(engine, city, onFoot.player->transform(), *onFoot.camera);
    built.minimapCanvas = maps.minimap;
    built.hudNavigationCanvas = maps.hudNavigation;
    built.mapPath = maps.mapPath;
    BuildManagers(engine, city, built);
    if (GameObject* managers = built.gameManager.Get())
        if (auto* manager = managers->GetComponent<GameManager>())
            BuildImpacts(engine, city, *manager);
    BuildCutScenes(engine, built);
    built.portals = BuildMissionPortals(engine, city);
    // The portals and the mission spots offer the open world's missions; a challenge level is
    // played for its own objectives, with no offer to stop it.
    if (PrefsManager::GetGameMode() == "challange")
        if (MissiontriggerRoater* roater = built.portals.roater.Get())
            roater->gameObject().SetActive(false);
    // The portals' banners are switched off with the play canvases while a cut-scene runs.
    auto bindBanners = [&built](const CutScene& scene) {
        if (PlayableDirector* director = scene.director.Get())
            director->Bind(std::string(kPortalBannersBinding), built.portals.bannerCanvas.Get());
    };
    bindBanners(built.intro);
    for (const CutScene& scene : built.cutScenes)
        bindBanners(scene);
    built.nameTag = BuildNameTag(engine, built);
    BuildScenery(engine, city, built.vehicles,
                 {built.tpsCamera.Get(), built.vehicles.carCamera.Get(),
                  built.vehicles.bikeCamera.Get(), built.vehicles.heliCamera.Get()},
                 Content().gameplayCanvas.sortingOrder - 1);
    ThinMapMarkers(engine);
    BuildPopulation(engine, city);
    // The one skid-mark strip every wheel lays on, cars' and two-wheelers' alike.
    kit::CreateSkidMarks(engine);
    // Every sound the world's objects hold is made now, in the load, not on its first play.
    ClipLibrary::Default().Prepare();
    return built;
}

}  // namespace citydrive::content
