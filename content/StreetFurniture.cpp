#include "content/StreetFurniture.h"

#include "content/ContentData.h"
#include "content/Impacts.h"
#include "content/Models.h"
#include "content/Scenery.h"
#include "content/city/CityLayout.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace citydrive::content {

using namespace engine;

namespace {

// One piece of a block's furniture, placed on the block's pavement top.
struct FurniturePiece {
    const Mesh* model = nullptr;
    Mat4 local{1.0f};
    Vec3 foot{0.0f};                    // where it stands, from the block's centre
    float reach = 0.0f;                 // its half-width round `foot`
    std::optional<FurnitureKind> kind;  // what it is, when it can come loose
    float heading = 0.0f;
};

// One block's furniture, centred on the pavement's top: the same for every block of a size.
std::vector<FurniturePiece> BlockPieces(float size, const FurniturePlacements& place) {
    std::vector<FurniturePiece> pieces;
    const float half = size * 0.5f;
    auto at = [](Vec3 position, float heading, float scale = 1.0f) {
        return glm::translate(Mat4(1.0f), position) *
               glm::rotate(Mat4(1.0f), heading, Vec3(0.0f, 1.0f, 0.0f)) *
               glm::scale(Mat4(1.0f), Vec3(scale));
    };
    const float tree = place.treeScale;
    for (int side = 0; side < 4; ++side) {
        // Along the side, its outward normal and the heading that faces the road.
        const float heading = float(side) * math::kPi * 0.5f;
        const Vec3 out(std::sin(heading), 0.0f, std::cos(heading));
        const Vec3 along(out.z, 0.0f, -out.x);
        const float usable = size - 2.0f * (place.kerbInset + 4.0f);
        const int lamps = std::max(1, int(std::floor(usable / place.lampSpacing)) + 1);
        const float step = lamps > 1 ? usable / float(lamps - 1) : 0.0f;
        const Vec3 kerb = out * (half - place.kerbInset);
        for (int i = 0; i < lamps; ++i) {
            const float t = -usable * 0.5f + step * float(i);
            const Vec3 lamp = kerb + along * t;
            pieces.push_back({StreetLampModel().get(), at(lamp, heading), lamp, 0.3f,
                              FurnitureKind::Lamp, heading});
            // A tree halfway to the next lamp.
            if (i + 1 < lamps) {
                const Vec3 spot = kerb + along * (t + step * 0.5f);
                pieces.push_back(
                    {TreeTrunkModel().get(),
                     glm::translate(Mat4(1.0f), spot + Vec3(0.0f, 1.3f * tree * 2.0f, 0.0f)) *
                         glm::scale(Mat4(1.0f), Vec3(0.35f, 1.3f * tree * 2.0f, 0.35f)),
                     spot, 0.5f, std::nullopt, heading});
                pieces.push_back(
                    {TreeCrownModel().get(),
                     glm::translate(Mat4(1.0f), spot + Vec3(0.0f, 5.2f * tree * 1.6f, 0.0f)) *
                         glm::scale(Mat4(1.0f), Vec3(4.0f * tree * 1.6f)),
                     spot, 0.5f, std::nullopt, heading});
            }
        }
        // A hydrant near one corner, and a bench with its bin by the shop fronts mid-side.
        const Vec3 hydrant = kerb + along * (usable * 0.5f + 2.0f);
        pieces.push_back({HydrantModel().get(), at(hydrant, heading), hydrant, 0.3f,
                          FurnitureKind::Hydrant, heading});
        const Vec3 front = out * (half - place.benchInset);
        pieces.push_back({BenchModel().get(), at(front + along * 1.5f, heading),
                          front + along * 1.5f, 1.0f, FurnitureKind::Bench, heading});
        pieces.push_back({BinModel().get(), at(front - along * 0.2f, heading), front - along * 0.2f,
                          0.4f, FurnitureKind::Bin, heading});
    }
    return pieces;
}

// The shared model a piece draws (the lookup the block builders already made).
std::shared_ptr<const Mesh> ModelOf(FurnitureKind kind) {
    switch (kind) {
        case FurnitureKind::Lamp:
            return StreetLampModel();
        case FurnitureKind::Bin:
            return BinModel();
        case FurnitureKind::Bench:
            return BenchModel();
        case FurnitureKind::Hydrant:
            return HydrantModel();
    }
    return nullptr;
}

std::shared_ptr<const Mesh> Merge(const std::vector<const FurniturePiece*>& pieces) {
    MeshBuilder m("StreetFurniture");
    for (const FurniturePiece* piece : pieces)
        m.Add(*piece->model, piece->local);
    return std::shared_ptr<const Mesh>(m.Build());
}

// Level distance from `p` to the segment `a`-`b`.
float LevelDistance(Vec3 p, Vec3 a, Vec3 b) {
    const glm::vec2 q(p.x, p.z), u(a.x, a.z), v(b.x, b.z);
    const glm::vec2 ab = v - u;
    const float len2 = glm::dot(ab, ab);
    const float t = len2 > 0.0f ? std::clamp(glm::dot(q - u, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::length(q - (u + ab * t));
}

}  // namespace

std::vector<FurnitureClearway> SpawnClearways(const CityLayout& city,
                                              const FurniturePlacements& place) {
    // Each spawn looks ahead and its camera stands behind it: keep both ways clear.
    std::vector<FurnitureClearway> ways;
    auto add = [&](const CityPlacement& spawn) {
        const Vec3 forward = math::Forward(spawn.rotation);
        ways.push_back({spawn.position + forward * place.spawnClearance,
                        spawn.position - forward * place.spawnSightline, place.spawnClearance});
    };
    add(city.playerStart);
    for (const CityPlacement& spot : city.parkingSpots)
        add(spot);
    return ways;
}

void PlaceStreetFurniture(Engine& engine, const CityLayout& city) {
    const FurniturePlacements& place = Content().placements.furniture;
    const std::vector<FurnitureKind>& knockable = Content().impacts.knockable;
    const std::vector<FurnitureClearway> clearways = SpawnClearways(city, place);
    static std::map<std::string, std::shared_ptr<const Mesh>> shared;
    GameObject* root = engine.CreateGameObject("StreetFurniture");
    int index = 0;
    for (const CityPiece& piece : city.pieces) {
        if (piece.kind != CityPieceKind::Pavement)
            continue;
        const Vec3 size = piece.bounds.size();
        // Blocks' square rings only: the bridge's footways are long strips.
        if (std::abs(size.x - size.z) > 0.5f || size.x < 20.0f)
            continue;
        const Vec3 centre(piece.bounds.center.x, piece.bounds.max().y, piece.bounds.center.z);
        const std::vector<FurniturePiece> pieces = BlockPieces(size.x, place);
        std::vector<const FurniturePiece*> kept;
        std::vector<const FurniturePiece*> loose;
        size_t fixedCount = 0;
        for (const FurniturePiece& p : pieces) {
            const bool knocks =
                p.kind && std::find(knockable.begin(), knockable.end(), *p.kind) != knockable.end();
            fixedCount += knocks ? 0 : 1;
            bool clear = true;
            for (const FurnitureClearway& way : clearways)
                clear = clear &&
                        LevelDistance(centre + p.foot, way.from, way.to) >= way.radius + p.reach;
            if (clear)
                (knocks ? loose : kept).push_back(&p);
        }
        // What can come loose stands on its own, a body of its own; the rest is one mesh.
        GameObject* block =
            engine.CreateGameObject(fmt::format("Furniture{}", index++), &root->transform());
        block->transform().SetPosition(centre);
        for (const FurniturePiece* p : loose)
            BuildKnockableProp(engine, block->transform(), *p->kind, ModelOf(*p->kind),
                               centre + Vec3(p->local[3]), p->heading, kCitySceneryLayer);
        std::shared_ptr<const Mesh> mesh;
        if (kept.size() == fixedCount) {
            int loosened = 0;  // the kinds left out of the merge
            for (FurnitureKind k : knockable)
                loosened |= 1 << int(k);
            const std::string key =
                fmt::format("{} {} {} {} {} {}", size.x, place.lampSpacing, place.kerbInset,
                            place.benchInset, place.treeScale, loosened);
            auto it = shared.find(key);
            if (it == shared.end())
                it = shared.emplace(key, Merge(kept)).first;
            mesh = it->second;
        } else {
            // A block by a spawn place gets its own mesh, without what stood in the way.
            mesh = Merge(kept);
        }
        // Drawn as near as the city's other small pieces are.
        block->SetLayer(kCitySceneryLayer);
        block->AddComponent<MeshFilter>(std::move(mesh));
        block->AddComponent<MeshRenderer>();
    }
}

}  // namespace citydrive::content
