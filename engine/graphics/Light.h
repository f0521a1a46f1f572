#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace engine {

enum class LightType { Directional, Point, Spot };

// A light in the scene. Directional lights shine along the object's forward (+Z); point and
// spot lights fall off to nothing at `range`.
class Light : public Behaviour {
  public:
    LightType type = LightType::Directional;
    Color color = colors::kWhite;
    float intensity = 1.0f;
    float range = 10.0f;
    float spotAngle = 30.0f;  // full cone angle in degrees
    // A directional light's shadows: off, or how much of its light they take away (0..1;
    // the sky still lights what lies in shadow). The strongest such light casts them.
    bool shadows = false;
    float shadowStrength = 1.0f;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class GraphicsWorld;
    int worldIndex_ = -1;
};

}  // namespace engine
