#pragma once

#include "engine/graphics/Mesh.h"
#include "engine/math/Math.h"

#include <memory>
#include <string>

namespace citydrive::content {

// Road paint gathered into one mesh per colour: thin quads lying a little above the road,
// facing up. One mesh for a whole city keeps the object count and the draw calls down.
class CityMarkings {
  public:
    // A strip centred on `centre`, `length` along the ground direction `along`, `width` across.
    void AddStrip(engine::Vec3 centre, engine::Vec3 along, float length, float width);
    // Strips of `dash` metres every `dash + gap` metres from `from` to `to`.
    void AddDashes(engine::Vec3 from, engine::Vec3 to, float width, float dash, float gap);
    size_t stripCount() const { return mesh_ ? mesh_->triangles.size() / 6 : 0; }
    // The mesh so far (null when nothing was added), bounds and revision brought up to date.
    std::shared_ptr<engine::Mesh> Finish(std::string name);

  private:
    static constexpr float kLift = 0.02f;  // above the road, clear of its surface
    std::shared_ptr<engine::Mesh> mesh_;
};

}  // namespace citydrive::content
