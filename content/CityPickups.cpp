/*
 * Fills a generated city with coins and trigger volumes, and finds parking places on its plaza.
 * BuildCityPickups hangs its objects under one "Pickups" root and returns a record with the
 * counts, the coin references and the catch volume. RemoveCoinsTouching later edits that same
 * record, so it has to run after the build and with the same engine. PlazaParking creates nothing
 * and only works out poses from the layout. The distances and sizes come from
 * Content().placements, so the first call may load the content files.
 */
#include "content/CityPickups.h"

#include "content/Models.h"
#include "content/ScenePieces.h"
#include "game/gameplay/CoinSpinner.h"

#include "content/ContentData.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/graphics/Material.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/Primitives.h"
#include "engine/math/Math.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/SphereCollider.h"

#include <algorithm>
#include <memory>
#include <string>

namespace citydrive::content {

using namespace engine;

namespace {

// Only a lane's start is measured against the reach, so a long lane that begins inside it gets
// coins along its whole length. Returns how many were made, the same number it appends to `coins`.
int BuildCoins(Engine& engine, Transform& root, const CityLayout& city, const CoinPlacements& place,
               std::vector<Ref<GameObject>>& coins) {
    static const auto kGold = Look("Coin", Color(1.0f, 0.82f, 0.15f, 1.0f));
    auto* spinner = root.gameObject().AddComponent<CoinSpinner>();
    int made = 0;
    for (const LaneSegment& lane : city.lanes) {
        if (glm::distance(lane.start, city.playerStart.position) > place.reach)
            continue;
        const float length = glm::distance(lane.start, lane.end);
        // Every other lane of a road, so a driver can choose to pick them up or not.
        if (lane.lane != 0 || length < place.spacing * 2.0f)
            continue;
        // The first coin lies one spacing in, and the last stays more than half a spacing short of
        // the end. With a spacing of 10, a lane of 35 gets coins at 10 and 20 (the limit is 30,
        // not included), and one of 36 gets a third at 30.
        for (float along = place.spacing; along < length - place.spacing * 0.5f;
             along += place.spacing) {
            const Vec3 at = lane.start + lane.direction * along + Vec3(0.0f, place.height, 0.0f);
            GameObject* coin = engine.CreateGameObject("Coin", &root);
            coin->SetTag("Coin");
            coin->SetLayer(kIgnoreRaycastLayer);
            coin->transform().SetPosition(at);
            auto* sphere = coin->AddComponent<SphereCollider>();
            sphere->SetRadius(place.radius);
            sphere->SetTrigger(true);
            GameObject* face =
                CreatePrimitive(engine, PrimitiveType::Cylinder, &coin->transform(), kGold);
            face->SetName("Face");
            face->GetComponent<MeshFilter>()->sharedMesh = CoinModel();
            face->transform().SetLocalScale(Vec3(0.8f, 0.06f, 0.8f));
            // The quarter turn about x tips the flat cylinder on its edge, and the heading then
            // turns its faces along the lane, towards an oncoming driver.
            face->transform().SetLocalEulerAngles(Vec3(90.0f, math::Heading(lane.direction), 0.0f));
            spinner->Add(face->transform(), math::Heading(lane.direction));
            coins.emplace_back(coin);
            ++made;
        }
    }
    return made;
}

// The helipad is tested by distance from the spot's centre, the obstacles by overlapping boxes.
// Pieces of other kinds don't block a spot.
bool Clear(const CityLayout& city, const Bounds& spot, float helipadClearance) {
    if (glm::distance(spot.center, city.helipad.position) < helipadClearance)
        return false;
    for (const CityPiece& piece : city.pieces) {
        const bool obstacle =
            piece.kind == CityPieceKind::Ramp || piece.kind == CityPieceKind::Building ||
            piece.kind == CityPieceKind::Tree || piece.kind == CityPieceKind::Barrier;
        if (obstacle && piece.bounds.Intersects(spot))
            return false;
    }
    return true;
}

}  // namespace

std::vector<CityPlacement> PlazaParking(const CityLayout& city, int count) {
    std::vector<CityPlacement> spots;
    const PlazaParkingPlacements& place = Content().placements.plazaParking;
    const Bounds& plaza = city.plaza;
    if (plaza.size().x <= 0.0f)
        return spots;
    const float y = plaza.max().y;
    // Raises the tested box by half its height, so it stands on the plaza instead of being half
    // sunk into it.
    const Vec3 lift(0.0f, place.footprint.y * 0.5f, 0.0f);
    // Along the plaza's near edge, nose towards its middle.
    for (float x = plaza.min().x + place.margin;
         x < plaza.max().x - place.margin && int(spots.size()) < count; x += place.step) {
        // Both edges are tried at one x before moving on. With nothing in the way, a count of 3
        // takes both edges at the first x and the min z edge at the next.
        for (float z : {plaza.min().z + place.margin, plaza.max().z - place.margin}) {
            const Vec3 at(x, y, z);
            if (!Clear(city, Bounds(at + lift, place.footprint), place.helipadClearance))
                continue;
            bool apart = true;
            for (const CityPlacement& other : spots)
                apart = apart && glm::distance(other.position, at) > place.apart;
            if (!apart)
                continue;
            const float heading = z < plaza.center.z ? 0.0f : 180.0f;
            spots.push_back({at, math::Euler(0.0f, heading, 0.0f)});
            if (int(spots.size()) >= count)
                break;
        }
    }
    return spots;
}

int RemoveCoinsTouching(Engine& engine, CityPickups& pickups,
                        const std::vector<Bounds>& keepClear) {
    int removed = 0;
    // A reference whose coin is already gone leaves the list too, but isn't counted: `removed`
    // covers the coins destroyed here.
    std::erase_if(pickups.coinObjects, [&](const Ref<GameObject>& coin) {
        if (!coin)
            return true;
        // A cube around the coin's trigger sphere, so its corners reach a little further than the
        // sphere: a radius of 0.5 gives a box of 1 x 1 x 1.
        const Bounds reach(coin->transform().position(), Vec3(pickups.coinRadius * 2.0f));
        if (std::none_of(keepClear.begin(), keepClear.end(),
                         [&](const Bounds& b) { return b.Intersects(reach); }))
            return false;
        coin->SetActive(false);  // never in the physics
        engine.Destroy(coin.Get());
        ++removed;
        return true;
    });
    pickups.coins -= removed;
    return removed;
}

CityPickups BuildCityPickups(Engine& engine, const CityLayout& city) {
    const Placements& place = Content().placements;
    CityPickups made;
    made.coinRadius = place.coins.radius;
    GameObject* root = engine.CreateGameObject("Pickups");
    made.coins = BuildCoins(engine, root->transform(), city, place.coins, made.coinObjects);

    // Over each ramp's high end, where a car leaves it.
    for (const CityPiece* ramp : city.PiecesOf(CityPieceKind::Ramp)) {
        const Bounds& b = ramp->bounds;
        TriggerVolume(engine, root->transform(), "StuntVolume", "Stunt",
                      Vec3(b.center.x, b.max().y + place.stunts.lift, b.center.z),
                      Vec3(b.size().x, place.stunts.height, b.size().z));
        ++made.stunts;
    }

    // Mission calls: a glowing ring on a few roads, a short drive from the start. The ring
    // lies on the road, whatever the volume's size.
    static const auto kCallLook = Look("CallRing", Color(0.65f, 0.2f, 1.0f, 0.45f), true);
    const CallPlacements& calls = place.calls;
    // Looks at every stride-th spawn point until enough calls are made. With a stride of 4 that is
    // points 0, 4, 8 and so on; one too near the start is passed over without using up the count,
    // and running out of points leaves fewer calls. The stride must be positive or the loop
    // wouldn't advance.
    for (size_t i = 0; i < city.roadSpawnPoints.size() && made.calls < calls.count;
         i += static_cast<size_t>(calls.stride)) {
        const CityPlacement& at = city.roadSpawnPoints[i];
        if (glm::distance(at.position, city.playerStart.position) < calls.nearest)
            continue;
        GameObject* call = TriggerVolume(engine, root->transform(), "CallVolume", "Call",
                                         at.position + Vec3(0.0f, calls.lift, 0.0f), calls.size);
        GameObject* ring =
            CreatePrimitive(engine, PrimitiveType::Cylinder, &call->transform(), kCallLook);
        ring->SetName("Ring");
        // The volume's centre is `lift` above the road and the ring is its child, so subtracting
        // the lift brings the ring back to 0.05 above the road.
        ring->transform().SetLocalPosition(Vec3(0.0f, 0.05f - calls.lift, 0.0f));
        ring->transform().SetLocalScale(Vec3(calls.size.x, 0.05f, calls.size.z));
        ++made.calls;
    }

    // Anything that falls off the world lands here.
    const Bounds& world = city.bounds;
    const CatchPlacements& fall = place.fallCatch;
    // The margin is added to the full width and depth, so half of it sticks out on each side: 100
    // gives 50 beyond each edge of the city.
    made.failVolume = TriggerVolume(
        engine, root->transform(), "FailVolume", "Fail",
        Vec3(world.center.x, world.min().y - fall.below, world.center.z),
        Vec3(world.size().x + fall.margin, fall.height, world.size().z + fall.margin));
    return made;
}

}  // namespace citydrive::content
