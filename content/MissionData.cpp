/*
 * Turns parsed JSON nodes into mission and challenge-level structures, and stops at the first
 * fault by throwing. Points in both kinds of data go through one road check, so a start, gate,
 * route point, finish, drop or objective that misses the asphalt never reaches the game. Errors
 * gather context on their way out: the inner reader states the problem, and the enclosing entry
 * puts its name or number in front. An object's unknown-key check comes after its fields have been
 * read.
 */
#include "content/MissionData.h"

#include "content/city/RoadPlan.h"
#include "kit/data/DataFile.h"

#include <spdlog/fmt/fmt.h>

#include <functional>

namespace citydrive::content {

using kit::data::DataError;
using kit::data::DataNode;

namespace {

// Bounds both coordinates of a point, so each must lie between -10000 and 10000.
constexpr double kMetres = 10000.0;
constexpr double kMaxSeconds = 3600.0;

// A point given as "at": [x, z], which must lie on a road.
engine::Vec3 RoadPoint(const DataNode& node, const RoadPlan& roads, std::string_view what) {
    // The pair holds x and z, so its second number becomes the world z and the height is set to 0:
    // [120, -45] gives (120, 0, -45).
    const engine::Vec2 at = node.Vec2("at", -kMetres, kMetres);
    const engine::Vec3 point(at.x, 0.0f, at.y);
    // A negative result means no road holds the point with the inset to spare. Which road was
    // found does not matter here.
    if (roads.RoadAt(point, kOnRoadInset) < 0)
        node.Fail("at", fmt::format("{} at ({}, {}) is off the roads", what, at.x, at.y));
    return point;
}

MissionPlace ReadPlace(const DataNode& node, const RoadPlan& roads, std::string_view what) {
    MissionPlace place;
    place.position = RoadPoint(node, roads, what);
    // The heading is kept as written and not normalised, so -90 and 270 are both accepted and stay
    // different numbers.
    place.yaw = node.Float("yaw", -360.0, 360.0);
    node.OnlyKnownKeys();
    return place;
}

std::vector<engine::Vec3> RoadPoints(const DataNode& node, std::string_view key, size_t minItems,
                                     const RoadPlan& roads, std::string_view what) {
    std::vector<engine::Vec3> points;
    for (const DataNode& item : node.Objects(key, minItems)) {
        // The number is taken before the point is stored, so it counts from 1: with two gates
        // already read, a bad third one is reported as "gate 3".
        points.push_back(RoadPoint(item, roads, fmt::format("{} {}", what, points.size() + 1)));
        item.OnlyKnownKeys();
    }
    return points;
}

// Runs `read` for one named entry; a fault inside it names the entry too.
template <typename T>
T Named(const DataNode& node, std::string_view kind,
        const std::function<T(const std::string&)>& read) {
    // Read outside the try block, because a fault in the name itself leaves no name to report.
    const std::string name = node.String("name");
    try {
        return read(name);
    } catch (const DataError& e) {
        // File and pointer are carried over unchanged and only the text grows, for example:
        // mission "Harbour": gate 3 at (5, 9) is off the roads.
        throw DataError(e.file(), e.pointer(),
                        fmt::format("{} \"{}\": {}", kind, name, e.problem()));
    }
}

GateLook ReadGate(const DataNode& node) {
    GateLook g;
    g.width = node.Float("width", 1.0, 50.0);
    g.height = node.Float("height", 1.0, 50.0);
    g.depth = node.Float("depth", 0.2, 20.0);
    // Zero debris is allowed and gives a gate without pieces, while scale and life must stay above
    // zero.
    g.debris = node.Int("debris", 0, 200);
    g.debrisScale = node.Float("debrisScale", 0.01, 10.0);
    g.debrisLife = node.Float("debrisLife", 0.1, 60.0);
    g.debrisForce = node.Float("debrisForce", 0.0, 1000.0);
    g.randomScale = node.Bool("randomScale");
    node.OnlyKnownKeys();
    return g;
}

}  // namespace

MissionsData ReadMissions(const DataNode& root, const RoadPlan& roads) {
    MissionsData data;
    data.gate = ReadGate(root.Object("gate"));
    // Takes the shared base by reference, so checkpoint and lap missions fill their common fields
    // through the same checks.
    const auto basics = [&](const DataNode& node, const std::string& name, MissionBasics& m) {
        m.name = name;
        m.time = node.Float("time", 1.0, kMaxSeconds);
        m.objective = node.String("objective");
        m.start = ReadPlace(node.Object("start"), roads, "the start");
        m.setPosition = node.Bool("setPosition");
        if (node.Has("cutScene"))
            m.cutScene = node.String("cutScene");
    };
    for (const DataNode& node : root.Objects("checkpoint")) {
        data.checkpoint.push_back(
            Named<CheckpointMissionData>(node, "mission", [&](const std::string& name) {
                CheckpointMissionData m;
                basics(node, name, m);
                m.gates = RoadPoints(node, "gates", 1, roads, "gate");
                node.OnlyKnownKeys();
                return m;
            }));
    }
    for (const DataNode& node : root.Objects("lap")) {
        data.lap.push_back(Named<LapMissionData>(node, "mission", [&](const std::string& name) {
            LapMissionData m;
            basics(node, name, m);
            m.route = RoadPoints(node, "route", 2, roads, "route point");
            const DataNode finish = node.Object("finish");
            m.finish = RoadPoint(finish, roads, "the finish");
            finish.OnlyKnownKeys();
            // Needs the start that basics has already read. Both points have height 0, so this is
            // the flat distance: a start at (0, 0) and a finish at (30, 40) are 50 m apart and
            // fail, while exactly 40 m passes.
            const float apart = glm::distance(m.finish, m.start.position);
            if (apart > kLapClosure)
                finish.Fail("at", fmt::format("the finish is {:.0f} m from the start: a lap ends "
                                              "within {:.0f} m of where it starts",
                                              apart, kLapClosure));
            node.OnlyKnownKeys();
            return m;
        }));
    }
    root.OnlyKnownKeys();
    return data;
}

LevelsData ReadLevels(const DataNode& root, const RoadPlan& roads) {
    LevelsData data;
    for (const DataNode& modeNode : root.Objects("modes", 1)) {
        data.modes.push_back(
            Named<ChallengeModeData>(modeNode, "mode", [&](const std::string& name) {
                ChallengeModeData mode;
                mode.name = name;
                for (const DataNode& node : modeNode.Objects("levels", 1)) {
                    // Levels have no name of their own, so their position identifies them, counted
                    // from 1 before the level is added.
                    const std::string level = fmt::format("level {}", mode.levels.size() + 1);
                    try {
                        ChallengeLevelData l;
                        l.statement = node.String("statement");
                        l.time = node.Float("time", 1.0, kMaxSeconds);
                        l.player = ReadPlace(node.Object("player"), roads, "the vehicle's start");
                        l.drop = ReadPlace(node.Object("drop"), roads, "the drop");
                        l.objectives = RoadPoints(node, "objectives", 1, roads, "objective");
                        node.OnlyKnownKeys();
                        mode.levels.push_back(std::move(l));
                    } catch (const DataError& e) {
                        // Adds the level first; Named then puts the mode in front, giving: mode
                        // "Rush": level 2: objective 1 at (5, 9) is off the roads.
                        throw DataError(e.file(), e.pointer(),
                                        fmt::format("{}: {}", level, e.problem()));
                    }
                }
                modeNode.OnlyKnownKeys();
                return mode;
            }));
    }
    root.OnlyKnownKeys();
    return data;
}

}  // namespace citydrive::content
