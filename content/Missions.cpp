/*
 * Turns the mission and level data into scene objects and hands them to the managers that run
 * them. For the open world, each entry becomes an inactive set-up object holding a start placement
 * and a chain of gates, which is then listed both in the manager and in the returned struct.
 * AlongTheRoad turns each gate to its road and Gate builds it from Part boxes around a trigger
 * volume. The challenge path is separate: it reads the stored choice of level, then fills in
 * LevelProperties, the spawn placements and the timer.
 */
#include "content/Missions.h"

#include "content/ContentData.h"
#include "content/CutScenes.h"
#include "content/ScenePieces.h"
#include "content/city/CityGenerator.h"
#include "content/city/RoadPlan.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/log/Log.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/PrefsManager.h"
#include "game/gameplay/LevelManager_ZQ.h"
#include "game/gameplay/LevelProperties.h"
#include "game/gameplay/OpenWorldManager.h"
#include "game/gameplay/TimeController.h"
#include "game/gameplay/ZQ_OpenWorldLevelProperties.h"
#include "game/missions/Checkpoint.h"

#include <algorithm>
#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

constexpr float kStartLift = 0.3f;  // a vehicle is put down just over the road

// A coloured box with no collider (the gates' posts and beams must not stop a car).
GameObject* Part(Engine& engine, Transform& parent, const char* name, Vec3 at, Vec3 size,
                 const std::shared_ptr<Material>& look) {
    GameObject* part = CreatePrimitive(engine, PrimitiveType::Cube, &parent, look);
    part->SetName(name);
    part->transform().SetLocalPosition(at);
    part->transform().SetLocalScale(size);
    if (auto* renderer = part->GetComponent<MeshRenderer>())
        renderer->castShadows = false;
    return part;
}

// Facing along the road the point is on, the way `next` lies.
Quat AlongTheRoad(const RoadPlan& roads, Vec3 at, Vec3 next) {
    const int road = roads.RoadAt(at);
    const Vec3 towards = next - at;
    // On a road, `towards` only picks which of its two ways to face. Off every road (a negative
    // index) the result is world +Z, whatever `next` is.
    const Vec3 forward = road >= 0 ? roads.AlongRoad(road, towards) : Vec3(0.0f, 0.0f, 1.0f);
    return math::LookRotation(forward);
}

// A piece of debris a passed gate throws: thrown and falling, but with no collider, so it can
// never be a ramp under a car that drives through the burst.
std::shared_ptr<const Prefab> Debris() {
    // Static, so every piece shares one material and the lambda below can use it without a
    // capture, long after this function has returned.
    static const auto kPaint = Look("GateDebris", Color(1.0f, 0.85f, 0.2f, 1.0f));
    return std::make_shared<const Prefab>(
        Prefab{"GateDebris", [](GameObject& root) {
                   Engine& engine = root.engine();
                   // The scale goes on this child and not on the root, which keeps its own scale.
                   GameObject* cube =
                       CreatePrimitive(engine, PrimitiveType::Cube, &root.transform(), kPaint);
                   cube->transform().SetLocalScale(Vec3(0.35f));
                   cube->GetComponent<MeshRenderer>()->castShadows = false;
                   root.SetLayer(kIgnoreRaycastLayer);
                   root.AddComponent<Rigidbody>()->SetMass(0.05f);
               }});
}

// A gate over the road: two posts and a beam, its trigger volume between them, the map
// target as its first child.
Checkpoint* Gate(Engine& engine, Transform& parent, std::string name, Vec3 at, Quat facing,
                 const GateLook& look, const std::shared_ptr<Material>& paint,
                 const std::shared_ptr<const Prefab>& debris) {
    // Made with no size, as the collider gets its real size and centre below, once the gate is
    // turned to its road.
    GameObject* gate = TriggerVolume(engine, parent, std::move(name), "", at, Vec3(0.0f));
    gate->transform().SetLocalRotation(facing);
    gate->GetComponent<BoxCollider>()->SetSize(Vec3(look.width, look.height, look.depth));
    // Raised by half the height so the volume stands on the gate's origin: a height of 5 puts the
    // centre at 2.5 and covers 0 to 5.
    gate->GetComponent<BoxCollider>()->SetCenter(Vec3(0.0f, look.height * 0.5f, 0.0f));
    // Created ahead of the posts and the beam because it has to be the first child; a part added
    // above this line would take its place.
    GameObject* target = engine.CreateGameObject("MapTarget", &gate->transform());
    (void)target;
    // The posts are centred on the volume's sides. With a width of 10 they stand at -5 and 5,
    // leave 9.6 clear between them, and the beam is 10.4 long to reach their outer faces.
    const float half = look.width * 0.5f;
    constexpr float kPost = 0.4f;
    for (float side : {-1.0f, 1.0f})
        Part(engine, gate->transform(), "Post", Vec3(side * half, look.height * 0.5f, 0.0f),
             Vec3(kPost, look.height, kPost), paint);
    Part(engine, gate->transform(), "Beam", Vec3(0.0f, look.height, 0.0f),
         Vec3(look.width + kPost, 0.6f, kPost), paint);
    auto* checkpoint = gate->AddComponent<Checkpoint>();
    auto* burst = gate->AddComponent<CheckpointEffectNew>();
    // Null for a lap's markers, which go with a debris count of 0.
    burst->Prefab = debris;
    burst->Num = look.debris;
    burst->Scale = look.debrisScale;
    burst->LifeTimeObject = look.debrisLife;
    burst->ForewordforceSpeed = look.debrisForce;
    burst->RandomScale = look.randomScale;
    return checkpoint;
}

// The mission's set-up object (hidden until accepted) with its start placement.
ZQ_OpenWorldLevelProperties* SetUpObject(Engine& engine, Transform& parent, const std::string& name,
                                         float time, const std::string& objective,
                                         const MissionPlace& start, bool setPosition) {
    GameObject* mission = engine.CreateGameObject("Mission " + name, &parent);
    // Switched off before anything is attached, so all that is added under it starts out in an
    // inactive object.
    mission->SetActive(false);
    auto* setUp = mission->AddComponent<ZQ_OpenWorldLevelProperties>();
    setUp->LevelStatment = objective;
    setUp->Times = time;
    setUp->CheckSetposition = setPosition;
    GameObject* place = engine.CreateGameObject("Start", &mission->transform());
    // Placed in world space, with the yaw as the only turn. The lift is added to the data's
    // height, so a start at height 0 puts the vehicle at 0.3.
    place->transform().SetPositionAndRotation(start.position + Vec3(0.0f, kStartLift, 0.0f),
                                              math::Euler(0.0f, start.yaw, 0.0f));
    setUp->PlayerPosition = &place->transform();
    return setUp;
}

}  // namespace

// Call it once for a world: each call makes another "Missions" root and appends to the manager's
// lists. The manager's lists and the returned ones are filled in step, so an index means the same
// mission in both as long as the manager's lists were empty before.
OpenWorldMissions BuildOpenWorldMissions(Engine& engine, const CityLayout& city,
                                         OpenWorldManager& world) {
    const MissionsData& data = Content().missions;
    // Planned again from the default settings, not read from `city`, so the gates line up with the
    // roads only while the city is generated from those same defaults.
    const RoadPlan roads = PlanRoads(CitySettings{});
    OpenWorldMissions built;
    GameObject* root = engine.CreateGameObject("Missions");
    static const auto kGatePaint = Look("Gate", Color(1.0f, 0.55f, 0.05f, 1.0f));
    static const auto kRoutePaint = Look("LapMarker", Color(0.2f, 0.85f, 1.0f, 0.55f), true);
    static const auto kFinishPaint = Look("Finish", Color(0.95f, 0.95f, 0.95f, 1.0f));
    static const auto kFinishBand = Look("FinishBand", Color(0.08f, 0.08f, 0.08f, 1.0f));
    const auto debris = Debris();

    for (const CheckpointMissionData& m : data.checkpoint) {
        ZQ_OpenWorldLevelProperties* setUp = SetUpObject(engine, root->transform(), m.name, m.time,
                                                         m.objective, m.start, m.setPosition);
        GameObject* gates = engine.CreateGameObject("Gates", &setUp->transform());
        auto* chain = gates->AddComponent<CheckpointController>();
        chain->SetEnabled(false);  // the set-up enables it
        for (size_t i = 0; i < m.gates.size(); ++i) {
            // The last gate has no successor, so the leg that led to it is carried on: with gates
            // at x = 10 and x = 30 it looks towards x = 50. In a run of one gate, that leg begins
            // at the mission's start.
            const Vec3 next =
                i + 1 < m.gates.size()
                    ? m.gates[i + 1]
                    : m.gates[i] + (m.gates[i] - (i > 0 ? m.gates[i - 1] : m.start.position));
            // The list keeps the order of the data, which is the order of the gates along the run;
            // the names count from 1.
            chain->CheckpointsList.push_back(
                Gate(engine, gates->transform(), "Gate " + std::to_string(i + 1), m.gates[i],
                     AlongTheRoad(roads, m.gates[i], next), data.gate, kGatePaint, debris));
        }
        setUp->checkpointController = chain;
        world.CheckPointMission.push_back(setUp);
        built.checkpoint.push_back(&setUp->gameObject());
    }

    // A copy, so the changes below leave the checkpoint gates' measures alone; the finish goes
    // back to data.gate for its full height.
    GateLook marker = data.gate;
    marker.height *= 0.6f;
    // No pieces to throw, which is why the markers can be given a null debris prefab.
    marker.debris = 0;
    for (const LapMissionData& m : data.lap) {
        ZQ_OpenWorldLevelProperties* setUp = SetUpObject(engine, root->transform(), m.name, m.time,
                                                         m.objective, m.start, m.setPosition);
        // The route runs with the mission (enabled with it), without the checkpoint bar, and
        // the traffic stays on: a lap is a drive through the live city.
        GameObject* route = engine.CreateGameObject("Route", &setUp->transform());
        auto* chain = route->AddComponent<CheckpointController>();
        for (size_t i = 0; i < m.route.size(); ++i) {
            // The last marker looks to the finish, so unlike a checkpoint run nothing has to be
            // carried on past the end.
            const Vec3 next = i + 1 < m.route.size() ? m.route[i + 1] : m.finish;
            chain->CheckpointsList.push_back(
                Gate(engine, route->transform(), "Marker " + std::to_string(i + 1), m.route[i],
                     AlongTheRoad(roads, m.route[i], next), marker, kRoutePaint, nullptr));
        }
        // The point handed over lies as far beyond the finish as the start lies before it, so the
        // finish faces away from the start along its road. The two places must therefore differ,
        // or there is no direction to follow.
        const Quat facing = AlongTheRoad(roads, m.finish, m.finish + (m.finish - m.start.position));
        GameObject* finish =
            TriggerVolume(engine, route->transform(), "Finish", "", m.finish,
                          Vec3(data.gate.width, data.gate.height, data.gate.depth));
        finish->transform().SetLocalRotation(facing);
        finish->GetComponent<BoxCollider>()->SetCenter(Vec3(0.0f, data.gate.height * 0.5f, 0.0f));
        const float half = data.gate.width * 0.5f;
        for (float side : {-1.0f, 1.0f})
            Part(engine, finish->transform(), "Post",
                 Vec3(side * half, data.gate.height * 0.5f, 0.0f),
                 Vec3(0.4f, data.gate.height, 0.4f), kFinishPaint);
        // Two bands, each 0.45 high and 0.45 apart, so they meet without a gap: at a gate height
        // of 5 the light one covers 4.775 to 5.225 and the dark one 4.325 to 4.775.
        for (int k = 0; k < 2; ++k)
            Part(engine, finish->transform(), "Banner",
                 Vec3(0.0f, data.gate.height - 0.45f * float(k), 0.0f),
                 Vec3(data.gate.width, 0.45f, 0.3f), k == 0 ? kFinishPaint : kFinishBand);
        // Crossing it plays the finishing shot, which then ends the mission.
        AddFinishingShot(engine, *finish);
        // Held apart from CheckpointsList, so the finish does not count among the route's markers.
        chain->Finish = finish;
        world.LapMission.push_back(setUp);
        built.lap.push_back(&setUp->gameObject());
    }

    // Across the bridge's far end: the way into the second district.
    const Vec3 end = city.bridgeEnd;
    // The centre is 3 up and the box 6 high, so it starts at the bridge end's own height. It is
    // not turned: the 4 is along X and the road's width along Z, which fits a bridge that runs
    // along X.
    GameObject* second =
        TriggerVolume(engine, root->transform(), "EnterInSecondCity", "",
                      end + Vec3(0.0f, 3.0f, 0.0f), Vec3(4.0f, 6.0f, roads.roadWidth));
    second->AddComponent<EnterInSecondCity>();
    built.secondCity = second;
    return built;
}

void BuildChallengeLevel(Engine& engine, LevelManager_ZQ& level, OpenWorldManager& world,
                         TimeController& timer) {
    // The text is compared letter for letter, so this spelling has to stay the same as the stored
    // one. In any other mode the spawn placements and the timer are left as they were.
    if (PrefsManager::GetGameMode() != "challange")
        return;
    const LevelsData& data = Content().levels;
    // A stored index past the end takes the last mode without a warning: 7 of 3 modes becomes 2.
    // The data must hold at least one mode, since clamp needs an upper bound that is not below the
    // lower.
    const int modeIndex =
        std::clamp(PrefsManager::GetLevelMode(), 0, static_cast<int>(data.modes.size()) - 1);
    const ChallengeModeData& mode = data.modes[size_t(modeIndex)];
    // Levels are counted from 1 here, modes from 0, hence the `number - 1` further down.
    int number = PrefsManager::GetCurrentLevel();
    if (number < 1 || number > static_cast<int>(mode.levels.size())) {
        log::Warn("Level {} is not among mode \"{}\"'s {} levels; its last one is played", number,
                  mode.name, mode.levels.size());
        // Level 12 of a mode with 10 becomes 10. The mode needs at least one level for this range
        // to exist.
        number = std::clamp(number, 1, static_cast<int>(mode.levels.size()));
    }
    const ChallengeLevelData& l = mode.levels[size_t(number - 1)];
    static const auto kObjectivePaint = Look("Objective", Color(0.3f, 1.0f, 0.35f, 0.55f), true);

    GameObject* root = engine.CreateGameObject("ChallengeLevel");
    auto* properties = level.gameObject().AddComponent<LevelProperties>();
    properties->LevelStatment = l.statement;
    properties->Time = l.time;
    GameObject* player = engine.CreateGameObject("PlayerPosition", &root->transform());
    player->transform().SetPositionAndRotation(l.player.position + Vec3(0.0f, kStartLift, 0.0f),
                                               math::Euler(0.0f, l.player.yaw, 0.0f));
    GameObject* drop = engine.CreateGameObject("DropPosition", &root->transform());
    drop->transform().SetPositionAndRotation(l.drop.position + Vec3(0.0f, 0.2f, 0.0f),
                                             math::Euler(0.0f, l.drop.yaw, 0.0f));
    properties->PlayerPosition = &player->transform();
    properties->DropPosition = &drop->transform();
    // The level's start: the character at the drop, the vehicle at its start.
    world.TpsSpawnPosition = &drop->transform();
    world.CarSpawnPposition = &player->transform();
    for (size_t i = 0; i < l.objectives.size(); ++i) {
        GameObject* objective =
            TriggerVolume(engine, root->transform(), "Objective " + std::to_string(i + 1), "",
                          l.objectives[i] + Vec3(0.0f, 2.0f, 0.0f), Vec3(8.0f, 4.0f, 8.0f));
        GameObject* ring = CreatePrimitive(engine, PrimitiveType::Cylinder, &objective->transform(),
                                           kObjectivePaint);
        // The trigger's centre is 2 above the objective's point, so -1.9 brings the ring back to
        // 0.1 over it.
        ring->transform().SetLocalPosition(Vec3(0.0f, -1.9f, 0.0f));
        ring->transform().SetLocalScale(Vec3(8.0f, 0.1f, 8.0f));
        objective->AddComponent<LevelObjectiveTrigger>()->level = properties;
        // All of them start inactive and are listed in the data's order, ready to be switched on
        // one at a time or together.
        objective->SetActive(false);
        properties->LevelObjective.push_back(objective);
    }
    // The cast drops the fraction: 90.5 gives 90 here, while timeToCompleteLevel keeps 90.5.
    timer.timeForFreeCoin = static_cast<int>(l.time);
    timer.timeToCompleteLevel = l.time;
    // Set last, when both times are in place.
    timer.StartTimer = true;
}

}  // namespace citydrive::content
