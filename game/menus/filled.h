#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Image;
}

namespace citydrive {

// A stat bar: its first child's filled image grows at 60 points (of 100) a second up to the
// value set, and empties when the bar is hidden.
class filled : public engine::Behaviour {
  public:
    float endpoint = 50.0f;  // points to fill to; 100 is a full bar

    void SetEndpoint(int endpoint);
    float stratpointNow() const { return stratpoint; }

    static constexpr float kPointsPerSecond = 60.0f;

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

  private:
    engine::Image* Bar();

    float stratpoint = 0.0f;
    engine::Ref<engine::Image> image;
};

}  // namespace citydrive
