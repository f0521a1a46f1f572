#pragma once

#include "content/city/CityLayout.h"

namespace kit {
class MinimapCanvas;
}

namespace citydrive::content {

// Draws the city on the minimap and the full map: the water, the roads and the bridge, with
// the full map spanning the whole world.
void DrawCityMap(const CityLayout& city, kit::MinimapCanvas& map);

}  // namespace citydrive::content
