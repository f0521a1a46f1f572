#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <string>

namespace citydrive {

// Gives its object the tag that the vehicle entry prompts look for, whenever it is enabled.
class ChangeTag : public engine::Behaviour {
  public:
    std::string Tag = "TPSTrigger";

  protected:
    void OnEnable() override;
};

// The helicopter's entry trigger.
class ChangeTagForHeli : public engine::Behaviour {
  public:
    std::string Tag = "HeliTrigger";

  protected:
    void OnEnable() override;
};

// A vehicle entered only after a rewarded video.
class ChangeTagForvideo : public engine::Behaviour {
  public:
    std::string tag = "TPSTriggerForVideo";

  protected:
    void OnEnable() override;
};

// A helicopter's entry data: where the character is put when leaving it, and whether it may be
// entered without watching a video.
class HeliTrigger : public engine::Behaviour {
  public:
    engine::Ref<engine::Transform> TPSPositionForHeli;
    bool isNotShowRewardedForSit = false;
};

}  // namespace citydrive
