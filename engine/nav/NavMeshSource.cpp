/*
 * Resolves a source's area name to its index and adds its box or triangles to the bake geometry,
 * placed by the object's world matrix.
 */
#include "engine/nav/NavMeshSource.h"

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"
#include "engine/nav/NavAreas.h"
#include "engine/nav/NavGeometry.h"

namespace engine {

bool NavMeshSource::AppendTo(NavGeometry& geometry, const NavAreas& areas) const {
    const int index = areas.GetAreaFromName(area);
    // A negative index marks an unknown name, and nothing has been added to the geometry yet.
    if (index < 0) {
        log::Warn("Navigation: {} names the unknown area '{}'; left out", name(), area);
        return false;
    }
    const Mat4& toWorld = transform().localToWorldMatrix();
    if (const auto* box = std::get_if<NavBoxShape>(&shape))
        return geometry.AddBox(box->center, box->size, index, toWorld, name());
    const auto& mesh = std::get<NavMeshShape>(shape);
    return geometry.AddTriangles(mesh.vertices, mesh.indices, index, toWorld, name());
}

}  // namespace engine
