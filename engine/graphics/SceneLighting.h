#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Color.h"

namespace engine {

enum class FogMode { Linear, Exponential, ExponentialSquared };

// The scene-wide look: ambient light, sky and fog. A scene puts one on any object; when several
// are enabled the presentation uses the first it finds, and without one it draws no fog.
class SceneLighting : public Behaviour {
  public:
    Color ambientColor = Color(0.35f, 0.38f, 0.45f, 1.0f);
    Color skyColor =
        Color(0.52f, 0.70f, 0.90f, 1.0f);  // cleared to behind cameras that show the sky
    bool fog = false;
    FogMode fogMode = FogMode::Linear;
    Color fogColor = Color(0.60f, 0.70f, 0.80f, 1.0f);
    float fogDensity = 0.01f;        // the exponential modes
    float fogStartDistance = 50.0f;  // the linear mode
    float fogEndDistance = 300.0f;

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class GraphicsWorld;
    int worldIndex_ = -1;
};

}  // namespace engine
