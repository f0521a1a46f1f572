#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace citydrive {

// The orbit a garage car is shown at (the garage camera's angles and zoom limits for it) and
// the rewarded videos that unlock it. The videos watched so far are saved per car, so a count
// survives browsing away, closing the garage and a restart.
class SetDistance : public engine::Behaviour {
  public:
    const engine::InspectableType* inspectable() const override;

    float maxDistance = 20.0f;
    float minDistance = 0.6f;
    float xDeg = 0.0f;  // yaw, degrees
    float yDeg = 0.0f;  // pitch, degrees
    int TotalVideos = 0;
    int CurrentVideo = 0;
    int garageIndex = -1;  // which garage car this is: keys its saved video count
    engine::Ref<engine::Text> videoCountText;  // the garage's video label

    // Reads the saved count again and shows it on the garage's video label.
    void Refresh();

  protected:
    void OnEnable() override { Refresh(); }
};

}  // namespace citydrive
