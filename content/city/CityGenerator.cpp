/*
 * Builds a two-district city as game objects under one root and returns a CityLayout describing
 * its nodes, roads, lanes, crossings, spawn points and bounds. Generate makes one Builder, whose
 * Run lays the nodes before the roads, blocks and bridge that look them up by index. Box makes,
 * places and records the box pieces, and Nav or NavPart adds navigation shapes. Painted lines
 * collect in white_ and yellow_ and become meshes near the end, once nothing more is painted.
 * Random sizes, tree positions and facades come from one seeded stream, so the order of the draws
 * shapes the city.
 */
#include "content/city/CityGenerator.h"

#include "content/city/RoadPlan.h"

#include "content/ContentData.h"
#include "content/Models.h"
#include "content/city/CityMarkings.h"
#include "engine/core/Engine.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"
#include "engine/graphics/Primitives.h"
#include "engine/math/Random.h"
#include "engine/nav/NavMeshSource.h"
#include "engine/physics/BoxCollider.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace citydrive::content {

using engine::Bounds;
using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Quat;
using engine::Transform;
using engine::Vec3;
namespace math = engine::math;

namespace {

// Heights, in metres from road level (the road's top is 0).
constexpr float kRoadDepth = 0.3f;
constexpr float kKerb = 0.15f;  // a pavement's top: a step a walker takes, a car bumps over
// Level with the road's underside and below the ground's top, so no gap opens under the kerb.
constexpr float kSlabBottom = -0.3f;
constexpr float kGroundTop = -0.02f;  // just under the roads, so a ray finds the road first
constexpr float kGroundDepth = 6.0f;
// The water fills the lake from -4 up to -0.8, which is 0.2 m under the bridge deck's underside at
// -0.6.
constexpr float kWaterSurface = -0.8f;
constexpr float kLakeBedTop = -4.0f;
constexpr float kDeckDepth = 0.6f;  // the deck stays clear of the water
constexpr float kLawn = 0.06f;
constexpr float kLot = 0.1f;
constexpr float kRimHeight = 3.0f;

constexpr float kCrossing = 3.0f;  // depth of the crossing at each end of a road
constexpr float kFootway = 2.5f;   // the bridge's pavements
constexpr float kNavSink = 0.5f;   // obstacles reach this far down, through what they stand on

constexpr const char* kWalkable = "Walkable";
constexpr const char* kNotWalkable = "Not Walkable";

enum class BlockUse { Buildings, Park, Plaza };

// An alpha below 1 in `color` doesn't set the blend mode; the caller has to pass `transparent` as
// well, as the water does with its 0.75.
std::shared_ptr<Material> Paint(std::string name, Color color, bool transparent = false) {
    auto material = std::make_shared<Material>(std::move(name));
    material->color = color;
    if (transparent)
        material->blendMode = engine::BlendMode::Transparent;
    return material;
}

// The world box around a box of `size` centred at `centre` and turned by `rotation`.
Bounds BoxBounds(Vec3 centre, Vec3 size, Quat rotation) {
    // glm stores columns first, so r[0] is where the box's own x axis points. Adding the absolute
    // shares of the three half sizes gives the reach along each world axis: a 4 x 1 x 2 box turned
    // 90 degrees about y comes out as 2 x 1 x 4.
    const glm::mat3 r = glm::mat3_cast(rotation);
    const Vec3 half = size * 0.5f;
    Vec3 extents(0.0f);
    for (int axis = 0; axis < 3; ++axis)
        extents[axis] = std::abs(r[0][axis]) * half.x + std::abs(r[1][axis]) * half.y +
                        std::abs(r[2][axis]) * half.z;
    return Bounds(centre, extents * 2.0f);
}

CityPlacement Facing(Vec3 position, Vec3 direction) {
    return {position, math::LookRotation(direction)};
}

}  // namespace

namespace {

// The state of one city while it is being built: the adjusted settings, the random stream, the
// paint gathered so far and the layout being filled. Run moves the layout out at the end, so a
// Builder is good for a single Run.
class Builder {
  public:
    Builder(engine::Engine& engine, const CitySettings& settings, Transform* parent)
        : engine_(engine), s_(settings), places_(Content().placements.city), rng_(settings.seed) {
        // These limits change the builder's own copy, not the caller's settings. The main district
        // needs two blocks each way so that the plaza, the park and the player's block to the west
        // of the plaza can be three different blocks.
        s_.blocksX = std::max(2, s_.blocksX);
        s_.blocksZ = std::max(2, s_.blocksZ);
        s_.secondBlocksX = std::max(1, s_.secondBlocksX);
        s_.secondBlocksZ = std::max(1, s_.secondBlocksZ);
        s_.lanesPerDirection = std::max(1, s_.lanesPerDirection);
        // With two lanes each way of 3.5 m a road is 14 m wide; blocks of 60 m then put
        // neighbouring nodes 74 m apart, which is the pitch.
        roadWidth_ = 2.0f * float(s_.lanesPerDirection) * s_.laneWidth;
        pitch_ = s_.blockSize + roadWidth_;
        root_ = engine_.CreateGameObject("City", parent);
        layout_.root = root_;
        layout_.roadLayerMask = 1u << CityGenerator::kRoadLayer;
        MakeMaterials();
    }

    CityLayout Run();

  private:
    // A grid of nx by nz blocks, with nodes at the centres of its intersections, so there are nx +
    // 1 by nz + 1 nodes. Both districts keep their nodes in the one list layout_.nodes.
    struct District {
        int nx = 0;
        int nz = 0;
        Vec3 corner{0.0f};  // node (0, 0)
        // Where this district's nodes begin in layout_.nodes. Run sets it before BuildDistrict
        // adds them, because the road indices are worked out from it.
        int firstNode = 0;
        float heightScale = 1.0f;
        Transform* roads = nullptr;
        Transform* blocks = nullptr;

        Vec3 Node(int i, int j, float pitch) const {
            return corner + Vec3(float(i) * pitch, 0.0f, float(j) * pitch);
        }
        // Counts along x first, then z, which has to match the order in which BuildDistrict adds
        // the nodes. With nx = 4 and firstNode = 0, node (2, 1) is 1 * 5 + 2 = 7.
        int NodeIndex(int i, int j) const { return firstNode + j * (nx + 1) + i; }
        // Reaches half a road beyond the outer nodes, so the roads round the edge are inside. The
        // top is at node level here; Run raises it to the tallest roof.
        Bounds Box(float pitch, float road) const {
            const Vec3 lo = corner - Vec3(road * 0.5f, 1.0f, road * 0.5f);
            const Vec3 hi = Node(nx, nz, pitch) + Vec3(road * 0.5f, 0.0f, road * 0.5f);
            return Bounds::FromMinMax(lo, hi);
        }
    };

    // ---- Randomness: the city's own stream, so building it leaves the game's draws alone.
    float Uniform(float lo, float hi) {
        // The standard fixes the numbers mt19937 gives for a seed but leaves the library's
        // distributions open, so the bits are turned into a fraction without them. One call takes
        // one draw.
        return lo + (hi - lo) * engine::Random::UnitFromBits(rng_());
    }
    // Gives 0 to n - 1. When n is 1 or less no draw is taken, so the stream stays where it was.
    int Below(int n) { return n <= 1 ? 0 : static_cast<int>(rng_() % uint32_t(n)); }

    // ---- Pieces
    void MakeMaterials();
    GameObject* Group(const char* name, Transform& parent) {
        return engine_.CreateGameObject(name, &parent);
    }
    GameObject* Box(CityPieceKind kind, std::string name, Transform& parent, Vec3 centre, Vec3 size,
                    const std::shared_ptr<Material>& material, int layer = 0,
                    const char* tag = nullptr, Quat rotation = Quat(1.0f, 0.0f, 0.0f, 0.0f));
    // A navigation box over a whole (unrotated or turned) box piece; obstacles are sunk so
    // they also take the ground they stand on.
    void Nav(GameObject& piece, const char* area);
    // A navigation box given in the piece's parent space, for a part of an unturned piece.
    void NavPart(GameObject& piece, Vec3 centre, Vec3 size, const char* area);
    void Record(CityPieceKind kind, GameObject* object, Bounds bounds) {
        layout_.pieces.push_back({kind, object, bounds});
    }

    // ---- The layout
    void BuildDistrict(District& d, bool main);
    int AddRoad(int fromNode, int toNode, bool bridge);
    void RoadPiece(const District& d, int from, int to);
    void PaintRoad(const RoadSegment& road, bool crossings);
    void Block(const District& d, int i, int j, BlockUse use);
    void Buildings(const District& d, Vec3 centre, float lot, Transform& parent);
    void Building(Vec3 centre, Vec3 size, Transform& parent);
    void Park(Vec3 centre, float lot, Transform& parent);
    void Tree(Vec3 base, Transform& parent);
    void Plaza(Vec3 centre, float lot, Transform& parent);
    void Ramp(Vec3 lowEnd, const RampPlacement& ramp, float top, Transform& parent);
    void Helipad(Vec3 centre, float top);
    void BridgeAndLake(const District& west, const District& east);
    void Land();
    void Start(const District& d);

    engine::Engine& engine_;
    CitySettings s_;
    const CityPlacements& places_;  // the ramps, the helipad and the kerb spots
    // Seeded once from the settings. A draw added, dropped or moved changes everything drawn after
    // it, and so the rest of the city.
    std::mt19937 rng_;
    float roadWidth_ = 0.0f;
    float pitch_ = 0.0f;
    GameObject* root_ = nullptr;
    CityLayout layout_;
    // Gathers strips from the roads, the crossings and the helipad; Run turns it into one mesh, so
    // all painting has to be done by then.
    CityMarkings white_;
    CityMarkings yellow_;
    // The highest roof so far in either district. Building raises it, and Run reads it for the
    // bounds once both districts stand.
    float tallest_ = 0.0f;

    // The blocks the main district gives over to the park and the plaza.
    int parkI_ = 0, parkJ_ = 0, plazaI_ = 0, plazaJ_ = 0;
    // Run sets these edges before BridgeAndLake and Land, which size the lake, the ground and the
    // rim walls from them.
    float lakeMinX_ = 0.0f, lakeMaxX_ = 0.0f, worldMinZ_ = 0.0f, worldMaxZ_ = 0.0f;
    float worldMinX_ = 0.0f, worldMaxX_ = 0.0f;

    std::shared_ptr<Material> asphalt_, pavement_, grass_, lawn_, lot_, ramp_, concrete_, water_,
        lakeBed_, rim_, rimBand_, trunk_, leaves_, white_paint_, yellow_paint_;
    std::vector<std::shared_ptr<Material>> facades_;
};

void Builder::MakeMaterials() {
    asphalt_ = Paint("Asphalt", Color(0.17f, 0.17f, 0.19f, 1.0f));
    pavement_ = Paint("Pavement", Color(0.62f, 0.61f, 0.58f, 1.0f));
    grass_ = Paint("Grass", Color(0.30f, 0.48f, 0.22f, 1.0f));
    lawn_ = Paint("Lawn", Color(0.33f, 0.58f, 0.25f, 1.0f));
    lot_ = Paint("Plaza", Color(0.26f, 0.26f, 0.28f, 1.0f));
    ramp_ = Paint("Ramp", Color(0.92f, 0.50f, 0.12f, 1.0f));
    concrete_ = Paint("Concrete", Color(0.70f, 0.70f, 0.68f, 1.0f));
    water_ = Paint("Water", Color(0.12f, 0.35f, 0.62f, 0.75f), true);
    lakeBed_ = Paint("LakeBed", Color(0.35f, 0.30f, 0.22f, 1.0f));
    rim_ = Paint("Rim", Color(0.78f, 0.16f, 0.12f, 1.0f));
    rimBand_ = Paint("Rim Band", Color(0.96f, 0.96f, 0.94f, 1.0f));
    trunk_ = Paint("Trunk", Color(0.40f, 0.27f, 0.15f, 1.0f));
    leaves_ = Paint("Leaves", Color(0.18f, 0.45f, 0.18f, 1.0f));
    white_paint_ = Paint("Road Paint", Color(0.95f, 0.95f, 0.92f, 1.0f));
    yellow_paint_ = Paint("Centre Line", Color(0.95f, 0.78f, 0.15f, 1.0f));
    const std::array<Color, 7> facades = {
        Color(0.78f, 0.74f, 0.66f, 1.0f), Color(0.55f, 0.60f, 0.68f, 1.0f),
        Color(0.70f, 0.45f, 0.36f, 1.0f), Color(0.40f, 0.46f, 0.55f, 1.0f),
        Color(0.85f, 0.82f, 0.76f, 1.0f), Color(0.48f, 0.52f, 0.47f, 1.0f),
        Color(0.62f, 0.56f, 0.72f, 1.0f)};
    // Seven facades are made whatever the look, so Building picks the same index for a given seed
    // and a look changes colours, not shapes. A look with three building colours repeats them:
    // facades 0 to 6 take colours 0, 1, 2, 0, 1, 2, 0.
    for (size_t i = 0; i < facades.size(); ++i) {
        const bool themed = s_.look && !s_.look->buildings.empty();
        facades_.push_back(
            Paint("Facade " + std::to_string(i),
                  themed ? s_.look->buildings[i % s_.look->buildings.size()] : facades[i]));
    }
    // The look recolours these four materials in place; the asphalt, plaza, ramps, concrete,
    // water, rim and paint keep the colours set above.
    if (s_.look) {
        grass_->color = s_.look->ground;
        lawn_->color = s_.look->lawn;
        pavement_->color = s_.look->pavement;
        leaves_->color = s_.look->leaves;
    }
}

// Takes `centre` in the city's own space and uses it both as the local position and for the
// recorded bounds. The two agree because the groups and blocks passed as parents are left where
// they were created; moving one would leave its pieces' bounds behind.
GameObject* Builder::Box(CityPieceKind kind, std::string name, Transform& parent, Vec3 centre,
                         Vec3 size, const std::shared_ptr<Material>& material, int layer,
                         const char* tag, Quat rotation) {
    GameObject* go =
        engine::CreatePrimitive(engine_, engine::PrimitiveType::Cube, &parent, material);
    go->SetName(std::move(name));
    go->SetLayer(layer);
    if (tag)
        go->SetTag(tag);
    Transform& t = go->transform();
    t.SetLocalPosition(centre);
    t.SetLocalRotation(rotation);
    // The cube is a unit cube, so the scale is the size in metres. Nav and NavPart read it back to
    // convert metres into the box's own units.
    t.SetLocalScale(size);
    go->AddComponent<engine::BoxCollider>();  // a unit box, scaled with the object
    Record(kind, go, BoxBounds(centre, size, rotation));
    return go;
}

// The navigation box is in the piece's own units, where 1 is its full height, so the sink of 0.5 m
// is divided by that height. A building 20 m tall gets a height of 1.025 and a centre at -0.0125,
// which keeps its top in place and takes its foot 0.5 m lower.
void Builder::Nav(GameObject& piece, const char* area) {
    engine::NavBoxShape box;
    // Wrapping the name in a string_view compares the text; comparing two plain C strings would
    // compare their addresses.
    if (std::string_view(area) == kNotWalkable) {
        // The lower limit keeps a flat piece from causing a division by zero.
        const float height = std::max(piece.transform().localScale().y, 1e-3f);
        box.center.y = -kNavSink / (2.0f * height);
        box.size.y = 1.0f + kNavSink / height;
    }
    piece.AddComponent<engine::NavMeshSource>(box, area);
}

// Moves the box into the piece's units by subtracting its position and dividing by its scale, with
// no rotation undone, hence the need for an unturned piece. On a 60 m road, a 3 m part centred
// 28.5 m from the middle becomes a centre of 0.475 and a size of 0.05, ending exactly at the
// road's end, 0.5.
void Builder::NavPart(GameObject& piece, Vec3 centre, Vec3 size, const char* area) {
    const Transform& t = piece.transform();
    const Vec3 scale = glm::max(t.localScale(), Vec3(1e-3f));
    engine::NavBoxShape box;
    box.center = (centre - t.localPosition()) / scale;
    box.size = size / scale;
    piece.AddComponent<engine::NavMeshSource>(box, area);
}

// Works in a fixed order: the plan and the world's edges, the choice of park and plaza, the two
// districts, then the bridge, land and start, and last the paint and the bounds, which sum up what
// the earlier steps left behind.
CityLayout Builder::Run() {
    engine_.layers().Define(CityGenerator::kRoadLayer, CityGenerator::kRoadLayerName);
    // Taken from the adjusted copy, so the layout reports the blocks really built, not the counts
    // asked for.
    layout_.blocksX = s_.blocksX;
    layout_.blocksZ = s_.blocksZ;
    layout_.secondBlocksX = s_.secondBlocksX;
    layout_.secondBlocksZ = s_.secondBlocksZ;

    // Where the districts and the lake lie is the road plan's, which the data files' checks
    // read too.
    const RoadPlan plan = PlanRoads(s_);
    District main;
    main.nx = s_.blocksX;
    main.nz = s_.blocksZ;
    main.corner = plan.mainCorner;
    main.heightScale = 1.0f;
    lakeMinX_ = plan.lakeMinX;
    lakeMaxX_ = plan.lakeMaxX;

    District second;
    second.nx = s_.secondBlocksX;
    second.nz = s_.secondBlocksZ;
    second.corner = plan.secondCorner;
    second.heightScale = 0.45f;  // a quieter town across the water

    // The world ends one margin beyond the outer edges of the outermost roads. The west edge comes
    // from the main district and the east edge from the second, which relies on the plan putting
    // the main one to the west.
    worldMinX_ = main.corner.x - roadWidth_ * 0.5f - s_.margin;
    worldMaxX_ = second.Node(second.nx, 0, pitch_).x + roadWidth_ * 0.5f + s_.margin;
    worldMinZ_ = std::min(main.corner.z, second.corner.z) - roadWidth_ * 0.5f - s_.margin;
    worldMaxZ_ = std::max(main.Node(0, main.nz, pitch_).z, second.Node(0, second.nz, pitch_).z) +
                 roadWidth_ * 0.5f + s_.margin;

    // The park and the plaza sit near the middle, the plaza right across the road from the
    // player's start so the vehicles and the helipad are a short walk away.
    plazaI_ = main.nx / 2;
    plazaJ_ = main.nz / 2;
    // Two columns west of the plaza and one row further along z where there is room: in a 6 by 6
    // district the plaza is block (3, 3) and the park (1, 4).
    parkI_ = std::max(0, main.nx / 2 - 2);
    parkJ_ = std::min(main.nz - 1, main.nz / 2 + 1);
    // Keeps the park off the block just west of the plaza, where the player starts. This happens
    // with two rows and two or three columns: in a 2 by 2 district the plaza is (1, 1), the park
    // would land on (0, 1), and it moves to (0, 0).
    if (parkI_ == plazaI_ - 1 && parkJ_ == plazaJ_)
        parkJ_ = std::max(0, parkJ_ - 1);

    GameObject* mainGroup = Group("Downtown", root_->transform());
    main.roads = &Group("Roads", mainGroup->transform())->transform();
    main.blocks = &Group("Blocks", mainGroup->transform())->transform();
    main.firstNode = 0;
    BuildDistrict(main, true);

    GameObject* secondGroup = Group("Second District", root_->transform());
    second.roads = &Group("Roads", secondGroup->transform())->transform();
    second.blocks = &Group("Blocks", secondGroup->transform())->transform();
    // The second district's nodes follow the main one's: after a 4 by 4 district with 25 nodes,
    // its first index is 25.
    second.firstNode = static_cast<int>(layout_.nodes.size());
    BuildDistrict(second, false);

    // The bridge joins a node of each district, so both must be built first.
    BridgeAndLake(main, second);
    Land();
    Start(main);

    // Each colour becomes a single mesh with a single material. This waits until the roads, the
    // bridge and the helipad have added their strips.
    GameObject* paint = Group("Markings", root_->transform());
    const std::pair<CityMarkings*, std::shared_ptr<Material>*> layers[] = {
        {&white_, &white_paint_}, {&yellow_, &yellow_paint_}};
    const char* names[] = {"Lane Lines", "Centre Lines"};
    for (int k = 0; k < 2; ++k) {
        std::shared_ptr<engine::Mesh> mesh = layers[k].first->Finish(names[k]);
        // A colour that yields no mesh gets no object.
        if (!mesh)
            continue;
        GameObject* go = engine_.CreateGameObject(names[k], &paint->transform());
        go->AddComponent<engine::MeshFilter>(mesh);
        auto* renderer = go->AddComponent<engine::MeshRenderer>();
        renderer->SetSharedMaterial(*layers[k].second);
        renderer->castShadows = false;
    }

    layout_.mainDistrict = main.Box(pitch_, roadWidth_);
    layout_.secondDistrict = second.Box(pitch_, roadWidth_);
    // Both boxes are raised to the tallest roof of the whole city, so the lower second district's
    // box also reaches that height.
    for (Bounds* district : {&layout_.mainDistrict, &layout_.secondDistrict})
        district->Encapsulate(Vec3(district->center.x, tallest_, district->center.z));
    layout_.bounds = Bounds::FromMinMax(Vec3(worldMinX_, kLakeBedTop - 2.0f, worldMinZ_),
                                        Vec3(worldMaxX_, tallest_ + 1.0f, worldMaxZ_));
    // One spawn point in the middle of each lane, facing the way its traffic goes. The bridge's
    // lanes are among them, since AddRoad records those too.
    for (const LaneSegment& lane : layout_.lanes)
        layout_.roadSpawnPoints.push_back(Facing((lane.start + lane.end) * 0.5f, lane.direction));
    // A member isn't moved on return by itself, so without std::move the whole layout would be
    // copied.
    return std::move(layout_);
}

// Lays the nodes with their intersections, then the roads, then the blocks. The roads read the
// nodes by index, so the nodes must be complete first. The blocks are filled row by row, and since
// filling them draws random numbers, changing this order gives a different city for the same seed.
void Builder::BuildDistrict(District& d, bool main) {
    for (int j = 0; j <= d.nz; ++j)
        for (int i = 0; i <= d.nx; ++i) {
            const Vec3 p = d.Node(i, j, pitch_);
            layout_.nodes.push_back(p);
            // The box is lowered by half its depth so that its top lies at node level, flush with
            // the roads that meet it.
            GameObject* crossing = Box(
                CityPieceKind::Intersection,
                "Intersection " + std::to_string(i) + "_" + std::to_string(j), *d.roads,
                p - Vec3(0.0f, kRoadDepth * 0.5f, 0.0f), Vec3(roadWidth_, kRoadDepth, roadWidth_),
                asphalt_, CityGenerator::kRoadLayer, CityGenerator::kStreetTag);
            Nav(*crossing, kNotWalkable);  // walkers cross at the crossings, not diagonally
        }
    for (int j = 0; j <= d.nz; ++j)
        for (int i = 0; i < d.nx; ++i)
            RoadPiece(d, d.NodeIndex(i, j), d.NodeIndex(i + 1, j));
    // The roads along z come after those along x; a 4 by 4 district has 20 of each.
    for (int i = 0; i <= d.nx; ++i)
        for (int j = 0; j < d.nz; ++j)
            RoadPiece(d, d.NodeIndex(i, j), d.NodeIndex(i, j + 1));
    for (int j = 0; j < d.nz; ++j)
        for (int i = 0; i < d.nx; ++i) {
            // The second district holds buildings alone; a park and a plaza are given to the main
            // one.
            BlockUse use = BlockUse::Buildings;
            if (main && i == parkI_ && j == parkJ_)
                use = BlockUse::Park;
            else if (main && i == plazaI_ && j == plazaJ_)
                use = BlockUse::Plaza;
            Block(d, i, j, use);
        }
}

// Records a road and its lanes and paints it, without making any box. RoadPiece adds the road's
// own box, while the bridge calls this directly and lays a deck instead.
int Builder::AddRoad(int fromNode, int toNode, bool bridge) {
    RoadSegment road;
    road.from = layout_.nodes[size_t(fromNode)];
    road.to = layout_.nodes[size_t(toNode)];
    road.fromNode = fromNode;
    road.toNode = toNode;
    road.width = roadWidth_;
    road.lanesPerDirection = s_.lanesPerDirection;
    road.bridge = bridge;
    const int index = static_cast<int>(layout_.roads.size());
    layout_.roads.push_back(road);

    // Lanes run between the intersections' edges; traffic keeps to the right.
    const Vec3 d = glm::normalize(road.to - road.from);
    // The right-hand side of travel along d: heading towards +z it is +x, heading towards +x it is
    // -z.
    const Vec3 right(d.z, 0.0f, -d.x);
    const Vec3 start = road.from + d * (roadWidth_ * 0.5f);
    const Vec3 end = road.to - d * (roadWidth_ * 0.5f);
    // Lane 0 lies next to the centre line and the highest lane at the kerb: with 3.5 m lanes, two
    // lanes lie 1.75 and 5.25 m from the middle. The oncoming lane swaps its ends, its direction
    // and the sign of the offset, which puts it on its own right-hand side.
    for (int k = 0; k < s_.lanesPerDirection; ++k) {
        const Vec3 offset = right * ((float(k) + 0.5f) * s_.laneWidth);
        layout_.lanes.push_back({start + offset, end + offset, d, index, k, fromNode, toNode});
        layout_.lanes.push_back({end - offset, start - offset, -d, index, k, toNode, fromNode});
    }
    PaintRoad(road, !bridge);
    return index;
}

void Builder::RoadPiece(const District& d, int from, int to) {
    AddRoad(from, to, false);
    const Vec3 a = layout_.nodes[size_t(from)], b = layout_.nodes[size_t(to)];
    const Vec3 dir = glm::normalize(b - a);
    // The nodes are intersection centres, so half a road's width at each end belongs to the
    // intersections: 74 m between nodes leaves a 60 m road when roads are 14 m wide.
    const float length = glm::length(b - a) - roadWidth_;
    const bool alongX = std::abs(dir.x) > 0.5f;
    // Roads run along x or z, so swapping the sides takes the place of a rotation. The box stays
    // unturned, as NavPart needs.
    const auto sized = [&](float along, float height) {
        return alongX ? Vec3(along, height, roadWidth_) : Vec3(roadWidth_, height, along);
    };
    const Vec3 centre = (a + b) * 0.5f - Vec3(0.0f, kRoadDepth * 0.5f, 0.0f);
    // AddRoad has already added this road, so its index is the list's size less one.
    GameObject* road = Box(CityPieceKind::Road, "Road " + std::to_string(layout_.roads.size() - 1),
                           *d.roads, centre, sized(length, kRoadDepth), asphalt_,
                           CityGenerator::kRoadLayer, CityGenerator::kStreetTag);
    // Walkers may cross at either end; the stretch between is theirs to go round.
    NavPart(*road, centre, sized(length - 2.0f * kCrossing, kRoadDepth + kNavSink), kNotWalkable);
    // The walkable ends meet the blocked middle without overlapping. On a 60 m road the middle
    // spans 27 m either way from the centre, and the ends are 3 m long and centred at 28.5 m,
    // covering 27 to 30.
    for (float side : {-1.0f, 1.0f})
        NavPart(*road, centre + dir * (side * (length - kCrossing) * 0.5f),
                sized(kCrossing, kRoadDepth), kWalkable);
}

void Builder::PaintRoad(const RoadSegment& road, bool crossings) {
    const Vec3 d = glm::normalize(road.to - road.from);
    const Vec3 right(d.z, 0.0f, -d.x);
    const Vec3 start = road.from + d * (roadWidth_ * 0.5f);
    const Vec3 end = road.to - d * (roadWidth_ * 0.5f);
    const float length = glm::length(end - start);
    const Vec3 middle = (start + end) * 0.5f;
    const float half = roadWidth_ * 0.5f;
    // The centre line and the dashes leave the crossings free; the edge lines run the whole
    // length. With no crossings, as on the bridge, nothing is held back.
    const float band = crossings ? kCrossing : 0.0f;

    for (float side : {-1.0f, 1.0f}) {
        white_.AddStrip(middle + right * (side * (half - 0.3f)), d, length, 0.15f);
        yellow_.AddStrip(middle + right * (side * 0.15f), d, length - 2.0f * band, 0.12f);
        // Starts at 1 because lane 0's inner edge is the centre line. A road with one lane each
        // way has no dashes.
        for (int k = 1; k < s_.lanesPerDirection; ++k) {
            const Vec3 offset = right * (side * float(k) * s_.laneWidth);
            white_.AddDashes(start + d * (band + 1.0f) + offset, end - d * (band + 1.0f) + offset,
                             0.12f, 3.0f, 6.0f);
        }
    }
    // The bridge ends here, so it gets neither stripes nor an entry in the layout's crossings.
    if (!crossings)
        return;
    // Stripes stand 1 m apart and are centred on the road. A 14 m road gets floor(12.5) + 1 = 13,
    // from -6 to 6 m; being 0.5 m wide, the outer ones end at 6.25, inside the road's 7 m half
    // width. A very narrow road still gets one.
    const int stripes = std::max(1, static_cast<int>(std::floor(roadWidth_ - 1.5f)) + 1);
    for (const Vec3 mouth : {start + d * (kCrossing * 0.5f), end - d * (kCrossing * 0.5f)}) {
        layout_.crossings.push_back({mouth, d, kCrossing, roadWidth_});
        for (int m = 0; m < stripes; ++m) {
            const float across = (float(m) - float(stripes - 1) * 0.5f) * 1.0f;
            white_.AddStrip(mouth + right * across, d, kCrossing - 0.4f, 0.5f);
        }
    }
}

// Makes one block between four nodes: the pavement slab under everything, four spawn points for
// walkers, then the contents, which stand on the slab at kerb height.
void Builder::Block(const District& d, int i, int j, BlockUse use) {
    const Vec3 lo = d.Node(i, j, pitch_) + Vec3(roadWidth_ * 0.5f, 0.0f, roadWidth_ * 0.5f);
    const Vec3 hi = d.Node(i + 1, j + 1, pitch_) - Vec3(roadWidth_ * 0.5f, 0.0f, roadWidth_ * 0.5f);
    const Vec3 centre = (lo + hi) * 0.5f;
    // Half a road is taken off at each side, so this equals the block size, and one side serves
    // for both because blocks are square.
    const float size = hi.x - lo.x;
    GameObject* block =
        engine_.CreateGameObject("Block " + std::to_string(i) + "_" + std::to_string(j), d.blocks);
    GameObject* slab = Box(CityPieceKind::Pavement, "Pavement", block->transform(),
                           Vec3(centre.x, (kKerb + kSlabBottom) * 0.5f, centre.z),
                           Vec3(size, kKerb - kSlabBottom, size), pavement_, 0, "Pavement");
    Nav(*slab, kWalkable);

    // Walkers start on the middle of each side of the pavement ring.
    const float ring = size * 0.5f - s_.pavementWidth * 0.5f;
    const Vec3 foot(centre.x, kKerb, centre.z);
    // The directions follow one another round the block: the east side heads for +z, the north
    // side for -x, the west side for -z and the south side for +x, so these walkers set off the
    // same way round.
    layout_.pavementSpawnPoints.push_back(Facing(foot + Vec3(ring, 0, 0), Vec3(0, 0, 1)));
    layout_.pavementSpawnPoints.push_back(Facing(foot - Vec3(ring, 0, 0), Vec3(0, 0, -1)));
    layout_.pavementSpawnPoints.push_back(Facing(foot + Vec3(0, 0, ring), Vec3(-1, 0, 0)));
    layout_.pavementSpawnPoints.push_back(Facing(foot - Vec3(0, 0, ring), Vec3(1, 0, 0)));

    // What is left inside the pavement ring: a 60 m block with 4 m pavements has a lot of 52 m.
    const float lot = size - 2.0f * s_.pavementWidth;
    switch (use) {
        case BlockUse::Buildings:
            Buildings(d, Vec3(centre.x, kKerb, centre.z), lot, block->transform());
            break;
        case BlockUse::Park:
            block->SetName("Park");
            Park(Vec3(centre.x, kKerb, centre.z), lot, block->transform());
            layout_.park = Bounds(Vec3(centre.x, kKerb, centre.z), Vec3(lot, 1.0f, lot));
            break;
        case BlockUse::Plaza:
            block->SetName("Plaza");
            Plaza(Vec3(centre.x, kKerb, centre.z), lot, block->transform());
            layout_.plaza = Bounds(Vec3(centre.x, kKerb, centre.z), Vec3(lot, 1.0f, lot));
            break;
    }
}

// Splits the lot into one, two or four buildings, with heights that fall with the distance from
// the district's centre. The split is drawn first, then each building's size, then its facade in
// Building.
void Builder::Buildings(const District& d, Vec3 centre, float lot, Transform& parent) {
    // Taller towards the middle of the district: a downtown with a skyline.
    const Bounds box = d.Box(pitch_, roadWidth_);
    const Vec3 offset = centre - box.center;
    // Half the district's diagonal, so t goes from 0 at the centre towards 1 at a corner. The
    // lower limit keeps the division sound.
    const float reach = std::max(1.0f, glm::length(Vec3(box.extents.x, 0.0f, box.extents.z)));
    const float t = math::Clamp01(glm::length(Vec3(offset.x, 0.0f, offset.z)) / reach);
    // Halfway out, t = 0.5 gives 38 m in the main district and, scaled by 0.45, 17.1 m in the
    // second.
    const float base = math::Lerp(62.0f, 14.0f, t) * d.heightScale;
    // The floor of 7 m matters in the second district, where the lowest draw would be 14 * 0.45 *
    // 0.6 = 3.78 m. The highest draw in the main one is 62 * 1.35 = 83.7 m, under the cap.
    const auto height = [&] { return std::clamp(base * Uniform(0.6f, 1.35f), 7.0f, 95.0f); };
    // A building's size: the depth, the height, then the width, one draw each in that order.
    // The draws are separate statements because the order of a call's arguments is unspecified
    // (compilers for different processors do pick different orders), and the city must be the
    // same wherever it is generated.
    const auto size = [&](float widest, float widthCut, float deepest, float depthCut) {
        const float depth = deepest - Uniform(0.0f, depthCut);
        const float tall = height();
        const float width = widest - Uniform(0.0f, widthCut);
        return Vec3(width, tall, depth);
    };

    constexpr float kAlley = 3.0f;
    // A 52 m lot split by the 3 m alley gives sides of 24.5 m, centred 13.75 m from the middle.
    // They span 1.5 to 26 m, from the alley's edge to the lot's edge.
    const float half = (lot - kAlley) * 0.5f;  // a building's side when the lot is split
    const float shift = (kAlley + half) * 0.5f;
    switch (Below(4)) {
        case 0: {  // one block-wide building
            // The two declarations are evaluated left to right, so the width is drawn before the
            // depth. The height is the one draw inside the call below, which leaves no order open
            // there.
            const float w = lot - Uniform(0.0f, 6.0f), dd = lot - Uniform(0.0f, 6.0f);
            Building(centre, Vec3(w, height(), dd), parent);
            break;
        }
        case 1:  // two, side by side along x
            // The size is worked out before Building starts, so each building takes its three size
            // draws and then its facade draw.
            for (float side : {-1.0f, 1.0f})
                Building(centre + Vec3(side * shift, 0, 0), size(half, 3.0f, lot, 5.0f), parent);
            break;
        case 2:  // two, along z
            for (float side : {-1.0f, 1.0f})
                Building(centre + Vec3(0, 0, side * shift), size(lot, 5.0f, half, 3.0f), parent);
            break;
        default:  // four corners
            // Both sides are halved here, so each building is trimmed by at most 3 m each way.
            for (float sx : {-1.0f, 1.0f})
                for (float sz : {-1.0f, 1.0f})
                    Building(centre + Vec3(sx * shift, 0, sz * shift), size(half, 3.0f, half, 3.0f),
                             parent);
            break;
    }
}

// `base` is the middle of the building's foot, so the box is raised by half its height. The facade
// takes one draw from the stream.
void Builder::Building(Vec3 base, Vec3 size, Transform& parent) {
    const auto& facade = facades_[size_t(Below(static_cast<int>(facades_.size())))];
    GameObject* building = Box(CityPieceKind::Building, "Building", parent,
                               base + Vec3(0.0f, size.y * 0.5f, 0.0f), size, facade, 0, "Building");
    Nav(*building, kNotWalkable);
    // The foot stands at kerb height, so the roof lies 0.15 m higher than the building is tall.
    tallest_ = std::max(tallest_, base.y + size.y);
}

void Builder::Park(Vec3 centre, float lot, Transform& parent) {
    GameObject* lawn =
        Box(CityPieceKind::Grass, "Lawn", parent, centre + Vec3(0.0f, kLawn * 0.5f, 0.0f),
            Vec3(lot, kLawn, lot), lawn_, 0, "Grass");
    Nav(*lawn, kWalkable);
    // Trees on a loose grid, and walkers' places on the paths between them.
    constexpr int kRows = 4;
    // With a 52 m lot a cell is 13 m, and trees start from 6.5 or 19.5 m off the middle and move
    // by up to 3.25 m. The outermost reach 22.75 m, still on the lawn, and no tree leaves its own
    // cell.
    const float cell = lot / kRows;
    const float top = centre.y + kLawn;
    for (int a = 0; a < kRows; ++a)
        for (int b = 0; b < kRows; ++b) {
            // x is drawn before z, and Tree then takes two more draws, so the park uses four per
            // tree.
            const float x = -lot * 0.5f + (float(a) + 0.5f) * cell + Uniform(-0.25f, 0.25f) * cell;
            const float z = -lot * 0.5f + (float(b) + 0.5f) * cell + Uniform(-0.25f, 0.25f) * cell;
            Tree(Vec3(centre.x + x, top, centre.z + z), parent);
        }
    // These points lie on the lines between cells. With 13 m cells, a tree's centre stays at least
    // 3.25 m away along each axis. The walkers face the middle of the park.
    for (float sx : {-1.0f, 1.0f})
        for (float sz : {-1.0f, 1.0f})
            layout_.pavementSpawnPoints.push_back(
                Facing(Vec3(centre.x + sx * cell, top, centre.z + sz * cell), Vec3(-sx, 0, -sz)));
}

// The root is unscaled and carries the collider and the navigation box in metres; the trunk and
// the crown under it carry the looks. Neither shape covers the crown, so it is the trunk that
// stands in the way.
void Builder::Tree(Vec3 base, Transform& parent) {
    const float trunkHeight = Uniform(2.5f, 3.5f);
    GameObject* tree = engine_.CreateGameObject("Tree", &parent);
    tree->SetTag("Tree");
    tree->transform().SetLocalPosition(base);
    auto* collider = tree->AddComponent<engine::BoxCollider>();
    collider->SetCenter(Vec3(0.0f, trunkHeight * 0.5f, 0.0f));
    collider->SetSize(Vec3(0.5f, trunkHeight, 0.5f));
    // Written out in metres because Nav expects a unit box scaled to its size. A 3 m trunk gets a
    // box 3.5 m tall centred at 1.25 m, from 0.5 m under the tree's foot to the trunk's top.
    tree->AddComponent<engine::NavMeshSource>(
        engine::NavBoxShape{Vec3(0.0f, (trunkHeight - kNavSink) * 0.5f, 0.0f),
                            Vec3(0.6f, trunkHeight + kNavSink, 0.6f)},
        kNotWalkable);

    GameObject* trunk = engine::CreatePrimitive(engine_, engine::PrimitiveType::Cylinder,
                                                &tree->transform(), trunk_);
    trunk->SetName("Trunk");
    // The primitive supplies the object and its material, and its mesh is then replaced by the
    // tree's own; the crown is made the same way.
    trunk->GetComponent<engine::MeshFilter>()->sharedMesh = TreeTrunkModel();
    trunk->transform().SetLocalPosition(Vec3(0.0f, trunkHeight * 0.5f, 0.0f));
    trunk->transform().SetLocalScale(Vec3(0.5f, trunkHeight * 0.5f, 0.5f));  // the mesh is 2 m
    GameObject* crown = engine::CreatePrimitive(engine_, engine::PrimitiveType::Sphere,
                                                &tree->transform(), leaves_);
    crown->SetName("Crown");
    crown->GetComponent<engine::MeshFilter>()->sharedMesh = TreeCrownModel();
    const float spread = Uniform(3.5f, 5.0f);
    crown->transform().SetLocalPosition(Vec3(0.0f, trunkHeight + spread * 0.35f, 0.0f));
    crown->transform().SetLocalScale(Vec3(spread, spread * 0.9f, spread));
    // The recorded bounds cover the trunk as the collider does, not the wider crown.
    Record(CityPieceKind::Tree, tree,
           Bounds(base + Vec3(0.0f, trunkHeight * 0.5f, 0.0f), Vec3(0.5f, trunkHeight, 0.5f)));
}

void Builder::Plaza(Vec3 centre, float lot, Transform& parent) {
    GameObject* ground =
        Box(CityPieceKind::Plaza, "Lot", parent, centre + Vec3(0.0f, kLot * 0.5f, 0.0f),
            Vec3(lot, kLot, lot), lot_, 0, CityGenerator::kStreetTag);
    Nav(*ground, kWalkable);
    const float top = centre.y + kLot;
    // Placements count in quarters of the lot, so they spread with its size: on a 52 m lot a value
    // of 1 is 13 m from the middle, halfway to the edge. Ramps add an offset in metres on top.
    const float q = lot * 0.25f;
    // Ramps in the far half, facing different ways and steepening; the helipad near the road
    // the player starts beside.
    for (const RampPlacement& ramp : places_.ramps)
        Ramp(centre + Vec3(q * ramp.quarters.x + ramp.offset.x, 0.0f,
                           q * ramp.quarters.y + ramp.offset.y),
             ramp, top, parent);
    Helipad(Vec3(centre.x + q * places_.helipadQuarters.x, top,
                 centre.z + q * places_.helipadQuarters.y),
            top);
}

// `lowEnd` says where the low edge goes in x and z; its height isn't used, since `top` gives the
// surface the ramp stands on.
void Builder::Ramp(Vec3 lowEnd, const RampPlacement& placement, float top, Transform& parent) {
    const float width = places_.rampWidth, thickness = places_.rampThickness;
    const float length = placement.length;
    // Rising along its own +Z; the low edge of the driving face meets the lot.
    const Quat rotation = math::Euler(-placement.pitch, placement.yaw, 0.0f);
    // The middle of the driving face's low edge, measured from the box's centre after turning.
    // Subtracting it from where that edge must lie gives the centre: a flat, unturned ramp 8 m
    // long and 0.4 m thick has its centre 4 m further along z and 0.2 m below the lot's top.
    const Vec3 lowEdge = rotation * Vec3(0.0f, thickness * 0.5f, -length * 0.5f);
    const Vec3 centre(lowEnd.x - lowEdge.x, top - lowEdge.y, lowEnd.z - lowEdge.z);
    GameObject* ramp = Box(CityPieceKind::Ramp, "Ramp", parent, centre,
                           Vec3(width, thickness, length), ramp_, 0, "Ramp", rotation);
    Nav(*ramp, kNotWalkable);
}

// Records the pad's place and paints it on the lot. There is no box of its own, so the lot's
// surface carries whatever lands here.
void Builder::Helipad(Vec3 centre, float top) {
    layout_.helipad = {Vec3(centre.x, top, centre.z), math::LookRotation(Vec3(0, 0, 1))};
    const Vec3 c(centre.x, top, centre.z);
    constexpr float kSide = 12.0f, kLine = 0.4f;
    for (float side : {-1.0f, 1.0f}) {
        white_.AddStrip(c + Vec3(side * kSide * 0.5f, 0, 0), Vec3(0, 0, 1), kSide, kLine);
        white_.AddStrip(c + Vec3(0, 0, side * kSide * 0.5f), Vec3(1, 0, 0), kSide, kLine);
        white_.AddStrip(c + Vec3(side * 2.0f, 0, 0), Vec3(0, 0, 1), 6.0f, 0.8f);  // the H
    }
    // The crossbar is 4 m long and meets the uprights at 2 m either side.
    white_.AddStrip(c, Vec3(1, 0, 0), 4.0f, 0.8f);
}

// Spans the gap between the middle of the main district's east edge and the middle of the second's
// west edge, then fills the lake under it. Everything on the bridge lies along x at the first
// node's z, so the plan has to give both nodes the same z.
void Builder::BridgeAndLake(const District& west, const District& east) {
    Transform& group = root_->transform();
    GameObject* bridge = Group("Bridge", group);
    const int from = west.NodeIndex(west.nx, west.nz / 2);
    const int to = east.NodeIndex(0, east.nz / 2);
    // Adds the lanes and the paint, so traffic finds the bridge like any other road; the deck
    // below takes the place of the road box.
    AddRoad(from, to, true);
    const Vec3 a = layout_.nodes[size_t(from)], b = layout_.nodes[size_t(to)];
    const float x0 = a.x + roadWidth_ * 0.5f, x1 = b.x - roadWidth_ * 0.5f;
    const float length = x1 - x0;
    const float mid = (x0 + x1) * 0.5f;
    const float z = a.z;
    layout_.bridgeStart = Vec3(x0, 0.0f, z);
    layout_.bridgeEnd = Vec3(x1, 0.0f, z);

    GameObject* deck = Box(CityPieceKind::Bridge, "Deck", bridge->transform(),
                           Vec3(mid, -kDeckDepth * 0.5f, z), Vec3(length, kDeckDepth, roadWidth_),
                           asphalt_, CityGenerator::kRoadLayer, CityGenerator::kStreetTag);
    // Walkers are kept off the deck and cross on the footways beside it.
    Nav(*deck, kNotWalkable);
    const float half = roadWidth_ * 0.5f;
    for (float side : {-1.0f, 1.0f}) {
        GameObject* footway =
            Box(CityPieceKind::Pavement, "Footway", bridge->transform(),
                Vec3(mid, (kKerb - kDeckDepth) * 0.5f, z + side * (half + kFootway * 0.5f)),
                Vec3(length, kKerb + kDeckDepth, kFootway), concrete_, 0, "Pavement");
        Nav(*footway, kWalkable);
        // Stands just outside the footway, from its surface at 0.15 m up to 1.25 m, so the footway
        // keeps its full width.
        GameObject* railing = Box(CityPieceKind::Barrier, "Railing", bridge->transform(),
                                  Vec3(mid, kKerb + 0.55f, z + side * (half + kFootway + 0.15f)),
                                  Vec3(length, 1.1f, 0.3f), concrete_);
        Nav(*railing, kNotWalkable);
    }
    // From the outer face of one railing to that of the other: a 14 m road gives 14 + 5 + 0.6 =
    // 19.6 m.
    const float width = roadWidth_ + 2.0f * kFootway + 0.6f;
    // Piers stand at a quarter, half and three quarters of the lake's width, from the lake bed at
    // -4 to the deck's underside at -0.6. For an 80 m lake that is 20, 40 and 60 m from the west
    // shore.
    for (int k = 1; k <= 3; ++k) {
        const float x = lakeMinX_ + s_.lakeWidth * float(k) / 4.0f;
        const float bottom = kLakeBedTop, topY = -kDeckDepth;
        GameObject* pier =
            Box(CityPieceKind::Barrier, "Pier", bridge->transform(),
                Vec3(x, (bottom + topY) * 0.5f, z), Vec3(3.0f, topY - bottom, width), concrete_);
        Nav(*pier, kNotWalkable);
    }

    GameObject* lake = Group("Lake", group);
    const float lakeMid = (lakeMinX_ + lakeMaxX_) * 0.5f;
    const float zMid = (worldMinZ_ + worldMaxZ_) * 0.5f, zSpan = worldMaxZ_ - worldMinZ_;
    GameObject* bed =
        Box(CityPieceKind::LakeBed, "Lake Bed", lake->transform(),
            Vec3(lakeMid, kLakeBedTop - 1.0f, zMid), Vec3(s_.lakeWidth, 2.0f, zSpan), lakeBed_);
    Nav(*bed, kNotWalkable);
    GameObject* water = Box(CityPieceKind::Water, "Water", lake->transform(),
                            Vec3(lakeMid, (kLakeBedTop + kWaterSurface) * 0.5f, zMid),
                            Vec3(s_.lakeWidth, kWaterSurface - kLakeBedTop, zSpan), water_,
                            CityGenerator::kWaterLayer, CityGenerator::kWaterTag);
    // A trigger reports what enters it without holding it up, so cars can drop into the water; the
    // bed below is solid.
    water->GetComponent<engine::BoxCollider>()->SetTrigger(true);
    water->GetComponent<engine::MeshRenderer>()->castShadows = false;
    Nav(*water, kNotWalkable);
    // The same space as the water box, from the bed to the surface and across the world's whole
    // depth.
    layout_.lake = Bounds::FromMinMax(Vec3(lakeMinX_, kLakeBedTop, worldMinZ_),
                                      Vec3(lakeMaxX_, kWaterSurface, worldMaxZ_));
}

// Lays one ground slab on either side of the lake, leaving the lake's width open between them, and
// closes the world with walls. The slabs and walls get no navigation shape here.
void Builder::Land() {
    GameObject* land = Group("Land", root_->transform());
    const float zMid = (worldMinZ_ + worldMaxZ_) * 0.5f, zSpan = worldMaxZ_ - worldMinZ_;
    const float y = kGroundTop - kGroundDepth * 0.5f;
    Box(CityPieceKind::Ground, "Ground West", land->transform(),
        Vec3((worldMinX_ + lakeMinX_) * 0.5f, y, zMid),
        Vec3(lakeMinX_ - worldMinX_, kGroundDepth, zSpan), grass_, 0, "Ground");
    Box(CityPieceKind::Ground, "Ground East", land->transform(),
        Vec3((lakeMaxX_ + worldMaxX_) * 0.5f, y, zMid),
        Vec3(worldMaxX_ - lakeMaxX_, kGroundDepth, zSpan), grass_, 0, "Ground");

    // Walls round the rim (down to the lake bed, so the lake's ends are closed too): red with
    // a white band along the top, so the world's edge shows from afar against the grass and
    // the sky.
    const float bottom = kLakeBedTop - 2.0f;
    // From -6, the underside of the lake bed, to 3 m above the road: 9 m in all.
    const float height = kRimHeight - bottom;
    const float cy = (kRimHeight + bottom) * 0.5f;
    const float xMid = (worldMinX_ + worldMaxX_) * 0.5f, xSpan = worldMaxX_ - worldMinX_;
    constexpr float kThick = 1.0f;
    constexpr float kBand = 0.6f;
    struct Wall {
        const char* name;
        Vec3 centre, size;
    };
    // The walls are centred on the world's edges. Each is one thickness longer than its side,
    // which fills the corners where two walls meet.
    const Wall walls[] = {
        {"Rim South", Vec3(xMid, cy, worldMinZ_), Vec3(xSpan + kThick, height, kThick)},
        {"Rim North", Vec3(xMid, cy, worldMaxZ_), Vec3(xSpan + kThick, height, kThick)},
        {"Rim West", Vec3(worldMinX_, cy, zMid), Vec3(kThick, height, zSpan + kThick)},
        {"Rim East", Vec3(worldMaxX_, cy, zMid), Vec3(kThick, height, zSpan + kThick)},
    };
    for (const Wall& w : walls) {
        Box(CityPieceKind::Barrier, w.name, land->transform(), w.centre, w.size, rim_);
        // The band stands 0.05 m out from the wall's sides, so the two surfaces don't lie in the
        // same plane and flicker.
        const Vec3 bandSize(w.size.x + 0.1f, kBand, w.size.z + 0.1f);
        GameObject* band =
            Box(CityPieceKind::Barrier, std::string(w.name) + " Band", land->transform(),
                Vec3(w.centre.x, kRimHeight - kBand * 0.5f, w.centre.z), bandSize, rimBand_);
        band->GetComponent<engine::BoxCollider>()->SetEnabled(false);  // the wall holds cars
    }
}

void Builder::Start(const District& d) {
    // The block west of the plaza: the player stands on its east pavement, facing the road;
    // the vehicles wait in the kerb lane of that road's southbound side.
    const int i = std::max(0, plazaI_ - 1), j = plazaJ_;
    // The low-z end of the road between the two blocks; half a pitch further along z is the middle
    // of the block, where the player stands.
    const Vec3 road = d.Node(i + 1, j, pitch_);
    const float blockEast = road.x - roadWidth_ * 0.5f;
    const float zMid = road.z + pitch_ * 0.5f;
    layout_.playerStart =
        Facing(Vec3(blockEast - s_.pavementWidth * 0.5f, kKerb, zMid), Vec3(1.0f, 0.0f, 0.0f));
    // The lane next to the west kerb, found as in AddRoad: with two 3.5 m lanes it lies 1.5 * 3.5
    // = 5.25 m west of the road's middle. West is the right-hand side when heading for -z, so the
    // parked vehicles face along their lane.
    const float kerbLane = road.x - (float(s_.lanesPerDirection) - 0.5f) * s_.laneWidth;
    // Each spot is an offset in metres along the road from the point level with the player.
    for (float dz : places_.kerbSpots)
        layout_.parkingSpots.push_back(
            Facing(Vec3(kerbLane, 0.0f, zMid + dz), Vec3(0.0f, 0.0f, -1.0f)));
}

}  // namespace

// Makes a fresh Builder for each call, so no paint, random state or layout carries over from one
// city to the next.
CityLayout CityGenerator::Generate(engine::Engine& engine, const CitySettings& settings,
                                   engine::Transform* parent) {
    return Builder(engine, settings, parent).Run();
}

}  // namespace citydrive::content
