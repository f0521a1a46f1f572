#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

namespace engine {
class Text;
}

namespace citydrive {

// Shows "Build ID: N" from the build's settings, or keeps "Build ID: ***" without them.
class BuildIdView : public engine::Behaviour {
  public:
    engine::Ref<engine::Text> text;

  protected:
    void Start() override;
};

}  // namespace citydrive
