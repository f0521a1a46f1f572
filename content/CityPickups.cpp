#include "content/CityPickups.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/graphics/Material.h"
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

constexpr float kCoinSpacing = 14.0f;   // metres between coins along a lane
constexpr float kCoinReach = 160.0f;    // lanes that start this close to the player get coins
constexpr float kCoinHeight = 0.9f;     // above the road, in a car's way
constexpr int kIgnoreRaycastLayer = 2;  // volumes never stop a ground ray or a camera

std::shared_ptr<Material> Look(const char* name, Color color, bool transparent = false) {
    auto m = std::make_shared<Material>(name);
    m->color = color;
    if (transparent)
        m->blendMode = BlendMode::Transparent;
    return m;
}

GameObject* Volume(Engine& engine, Transform& parent, std::string name, std::string tag,
                   Vec3 centre, Vec3 size) {
    GameObject* volume = engine.CreateGameObject(std::move(name), &parent);
    volume->SetTag(std::move(tag));
    volume->SetLayer(kIgnoreRaycastLayer);
    volume->transform().SetPosition(centre);
    auto* box = volume->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetTrigger(true);
    return volume;
}

constexpr float kCoinRadius = 0.9f;

int BuildCoins(Engine& engine, Transform& root, const CityLayout& city,
               std::vector<Ref<GameObject>>& coins) {
    static const auto kGold = Look("Coin", Color(1.0f, 0.82f, 0.15f, 1.0f));
    int made = 0;
    for (const LaneSegment& lane : city.lanes) {
        if (glm::distance(lane.start, city.playerStart.position) > kCoinReach)
            continue;
        const float length = glm::distance(lane.start, lane.end);
        // Every other lane of a road, so a driver can choose to pick them up or not.
        if (lane.lane != 0 || length < kCoinSpacing * 2.0f)
            continue;
        for (float along = kCoinSpacing; along < length - kCoinSpacing * 0.5f;
             along += kCoinSpacing) {
            const Vec3 at = lane.start + lane.direction * along + Vec3(0.0f, kCoinHeight, 0.0f);
            GameObject* coin = engine.CreateGameObject("Coin", &root);
            coin->SetTag("Coin");
            coin->SetLayer(kIgnoreRaycastLayer);
            coin->transform().SetPosition(at);
            auto* sphere = coin->AddComponent<SphereCollider>();
            sphere->SetRadius(kCoinRadius);
            sphere->SetTrigger(true);
            GameObject* face =
                CreatePrimitive(engine, PrimitiveType::Cylinder, &coin->transform(), kGold);
            face->SetName("Face");
            face->transform().SetLocalScale(Vec3(0.8f, 0.06f, 0.8f));
            face->transform().SetLocalEulerAngles(Vec3(90.0f, math::Heading(lane.direction), 0.0f));
            coins.emplace_back(coin);
            ++made;
        }
    }
    return made;
}

bool Clear(const CityLayout& city, const Bounds& spot) {
    if (glm::distance(spot.center, city.helipad.position) < 14.0f)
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
    const Bounds& plaza = city.plaza;
    if (plaza.size().x <= 0.0f)
        return spots;
    const float y = plaza.max().y;
    // Along the plaza's near edge, nose towards its middle.
    for (float x = plaza.min().x + 5.0f; x < plaza.max().x - 5.0f && int(spots.size()) < count;
         x += 6.0f) {
        for (float z : {plaza.min().z + 5.0f, plaza.max().z - 5.0f}) {
            const Vec3 at(x, y, z);
            if (!Clear(city, Bounds(at + Vec3(0.0f, 1.0f, 0.0f), Vec3(4.0f, 2.0f, 6.5f))))
                continue;
            bool apart = true;
            for (const CityPlacement& other : spots)
                apart = apart && glm::distance(other.position, at) > 5.5f;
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
    std::erase_if(pickups.coinObjects, [&](const Ref<GameObject>& coin) {
        if (!coin)
            return true;
        const Bounds reach(coin->transform().position(), Vec3(kCoinRadius * 2.0f));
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
    CityPickups made;
    GameObject* root = engine.CreateGameObject("Pickups");
    made.coins = BuildCoins(engine, root->transform(), city, made.coinObjects);

    // Over each ramp's high end, where a car leaves it.
    for (const CityPiece* ramp : city.PiecesOf(CityPieceKind::Ramp)) {
        const Bounds& b = ramp->bounds;
        Volume(engine, root->transform(), "StuntVolume", "Stunt",
               Vec3(b.center.x, b.max().y + 1.5f, b.center.z), Vec3(b.size().x, 3.0f, b.size().z));
        ++made.stunts;
    }

    // Mission calls: a glowing ring on a few roads, a short drive from the start.
    static const auto kCallLook = Look("CallRing", Color(0.65f, 0.2f, 1.0f, 0.45f), true);
    for (size_t i = 0; i < city.roadSpawnPoints.size() && made.calls < 3; i += 37) {
        const CityPlacement& at = city.roadSpawnPoints[i];
        if (glm::distance(at.position, city.playerStart.position) < 60.0f)
            continue;
        GameObject* call = Volume(engine, root->transform(), "CallVolume", "Call",
                                  at.position + Vec3(0.0f, 1.5f, 0.0f), Vec3(4.0f, 3.0f, 4.0f));
        GameObject* ring =
            CreatePrimitive(engine, PrimitiveType::Cylinder, &call->transform(), kCallLook);
        ring->SetName("Ring");
        ring->transform().SetLocalPosition(Vec3(0.0f, -1.45f, 0.0f));
        ring->transform().SetLocalScale(Vec3(4.0f, 0.05f, 4.0f));
        ++made.calls;
    }

    // Anything that falls off the world lands here.
    const Bounds& world = city.bounds;
    Volume(engine, root->transform(), "FailVolume", "Fail",
           Vec3(world.center.x, world.min().y - 20.0f, world.center.z),
           Vec3(world.size().x + 200.0f, 10.0f, world.size().z + 200.0f));
    return made;
}

}  // namespace citydrive::content
