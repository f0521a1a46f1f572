#include "content/city/CityMap.h"

#include "kit/minimap/MinimapCanvas.h"

#include <algorithm>
#include <cmath>

namespace citydrive::content {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

void DrawCityMap(const CityLayout& city, kit::MinimapCanvas& map) {
    map.worldMin = Vec2(city.bounds.min().x, city.bounds.min().z);
    map.worldMax = Vec2(city.bounds.max().x, city.bounds.max().z);
    // The lake in narrow strips under the roads: strokes are cut at the minimap's rim along
    // their length only, so a broad one would spill over it.
    const engine::Bounds& lake = city.lake;
    constexpr float kStrip = 10.0f;
    const int strips = std::max(1, static_cast<int>(std::ceil(lake.size().x / kStrip)));
    const float width = lake.size().x / float(strips);
    for (int i = 0; i < strips; ++i) {
        const float x = lake.min().x + (float(i) + 0.5f) * width;
        map.AddStroke(Vec3(x, 0.0f, lake.min().z), Vec3(x, 0.0f, lake.max().z), width,
                      Color(0.13f, 0.32f, 0.55f, 1.0f));
    }
    for (const RoadSegment& road : city.roads)
        map.AddStroke(
            road.from, road.to, road.width,
            road.bridge ? Color(0.75f, 0.75f, 0.72f, 1.0f) : Color(0.50f, 0.50f, 0.55f, 1.0f));
}

}  // namespace citydrive::content
