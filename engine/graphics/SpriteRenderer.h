#pragma once

#include "engine/graphics/Renderer.h"
#include "engine/ui/Color.h"

#include <string>

namespace engine {

// A flat picture in the object's XY plane, facing -Z like a quad.
class SpriteRenderer : public Renderer {
  public:
    std::string sprite;  // the picture by name; empty draws a plain tinted rectangle
    Color color = colors::kWhite;
    bool flipX = false;
    bool flipY = false;
    Vec2 size{1.0f, 1.0f};  // in local units

    Bounds bounds() const override;
};

}  // namespace engine
