#pragma once

#include "engine/graphics/Renderer.h"
#include "engine/ui/Color.h"

#include <span>
#include <vector>

namespace engine {

// A strip through a list of points, drawn as a ribbon that faces the camera.
class LineRenderer : public Renderer {
  public:
    int positionCount() const { return static_cast<int>(positions_.size()); }
    // Grows with points at the origin, or drops points from the end.
    void SetPositionCount(int count);
    // An index outside 0..positionCount-1 is refused with an error line.
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;
    // Replaces every point (and the count).
    void SetPositions(std::span<const Vec3> positions);
    const std::vector<Vec3>& positions() const { return positions_; }
    // The points in world space, whichever space they are kept in.
    std::vector<Vec3> WorldPositions() const;

    float startWidth = 1.0f;
    float endWidth = 1.0f;
    float widthMultiplier = 1.0f;
    Color startColor = colors::kWhite;
    Color endColor = colors::kWhite;
    bool useWorldSpace = true;  // false: the points are in the object's local space
    bool loop = false;          // joins the last point back to the first

    Bounds bounds() const override;

  private:
    std::vector<Vec3> positions_;
};

}  // namespace engine
