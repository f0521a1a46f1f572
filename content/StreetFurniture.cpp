#include "content/StreetFurniture.h"

#include "content/ContentData.h"
#include "content/Models.h"
#include "content/Scenery.h"
#include "content/city/CityLayout.h"
#include "engine/core/Engine.h"
#include "engine/graphics/MeshBuilder.h"
#include "engine/graphics/MeshFilter.h"
#include "engine/graphics/MeshRenderer.h"

#include <fmt/format.h>
#include <glm/gtc/matrix_transform.hpp>

#include <cmath>
#include <map>
#include <memory>

namespace citydrive::content {

using namespace engine;

namespace {

// One block's furniture, centred on the pavement's top: the same for every block of a size.
std::shared_ptr<const Mesh> BlockFurniture(float size, const FurniturePlacements& place) {
    static std::map<std::string, std::shared_ptr<const Mesh>> made;
    const std::string key = fmt::format("{} {} {} {} {}", size, place.lampSpacing, place.kerbInset,
                                        place.benchInset, place.treeScale);
    if (auto it = made.find(key); it != made.end())
        return it->second;
    MeshBuilder m("StreetFurniture");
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
            m.Add(*StreetLampModel(), at(kerb + along * t, heading));
            // A tree halfway to the next lamp.
            if (i + 1 < lamps) {
                const Vec3 spot = kerb + along * (t + step * 0.5f);
                m.Add(*TreeTrunkModel(),
                      glm::translate(Mat4(1.0f), spot + Vec3(0.0f, 1.3f * tree * 2.0f, 0.0f)) *
                          glm::scale(Mat4(1.0f), Vec3(0.35f, 1.3f * tree * 2.0f, 0.35f)));
                m.Add(*TreeCrownModel(),
                      glm::translate(Mat4(1.0f), spot + Vec3(0.0f, 5.2f * tree * 1.6f, 0.0f)) *
                          glm::scale(Mat4(1.0f), Vec3(4.0f * tree * 1.6f)));
            }
        }
        // A hydrant near one corner, and a bench with its bin by the shop fronts mid-side.
        m.Add(*HydrantModel(), at(kerb + along * (usable * 0.5f + 2.0f), heading));
        const Vec3 front = out * (half - place.benchInset);
        m.Add(*BenchModel(), at(front + along * 1.5f, heading));
        m.Add(*BinModel(), at(front - along * 0.2f, heading));
    }
    auto mesh = std::shared_ptr<const Mesh>(m.Build());
    made.emplace(key, mesh);
    return mesh;
}

}  // namespace

void PlaceStreetFurniture(Engine& engine, const CityLayout& city) {
    const FurniturePlacements& place = Content().placements.furniture;
    GameObject* root = engine.CreateGameObject("StreetFurniture");
    int index = 0;
    for (const CityPiece& piece : city.pieces) {
        if (piece.kind != CityPieceKind::Pavement)
            continue;
        const Vec3 size = piece.bounds.size();
        // Blocks' square rings only: the bridge's footways are long strips.
        if (std::abs(size.x - size.z) > 0.5f || size.x < 20.0f)
            continue;
        GameObject* block =
            engine.CreateGameObject(fmt::format("Furniture{}", index++), &root->transform());
        block->transform().SetPosition(
            Vec3(piece.bounds.center.x, piece.bounds.max().y, piece.bounds.center.z));
        // Drawn as near as the city's other small pieces are.
        block->SetLayer(kCitySceneryLayer);
        block->AddComponent<MeshFilter>(BlockFurniture(size.x, place));
        block->AddComponent<MeshRenderer>();
    }
}

}  // namespace citydrive::content
