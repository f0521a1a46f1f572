#pragma once

#include "engine/core/Component.h"
#include "engine/math/Math.h"

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace engine {

class NavAreas;
class NavGeometry;

// A box in the object's local space.
struct NavBoxShape {
    Vec3 center{0.0f};
    Vec3 size{1.0f};
};

// Triangles in the object's local space, three indices each (see NavGeometry for facing).
struct NavMeshShape {
    std::vector<Vec3> vertices;
    std::vector<uint32_t> indices;
};

// Static scene geometry that the navigation mesh is baked from, in its object's world pose
// at bake time. The area is a name from NavAreas; "Not Walkable" makes the shape an
// obstacle that agents walk around.
class NavMeshSource : public Component {
  public:
    NavMeshSource() = default;
    explicit NavMeshSource(NavBoxShape box, std::string area = "Walkable")
        : shape(box), area(std::move(area)) {}
    explicit NavMeshSource(NavMeshShape mesh, std::string area = "Walkable")
        : shape(std::move(mesh)), area(std::move(area)) {}

    std::variant<NavBoxShape, NavMeshShape> shape;
    std::string area = "Walkable";

    // Adds the shape to `geometry`; false, with a warning naming the object, when the area is
    // unknown or the shape is refused.
    bool AppendTo(NavGeometry& geometry, const NavAreas& areas) const;
};

}  // namespace engine
