#pragma once

namespace engine {
class Engine;
}

namespace citydrive::content {

struct CityLayout;

// Street lamps, trees, benches, bins and hydrants round every block's pavement, as the
// placements file spaces them. Looks only: they have no colliders, so neither walkers nor
// traffic are changed by them. Each block's furniture is one merged mesh, shared by every
// block of the same size, so the whole city's adds one draw call.
void PlaceStreetFurniture(engine::Engine& engine, const CityLayout& city);

}  // namespace citydrive::content
