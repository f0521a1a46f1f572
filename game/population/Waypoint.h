#pragma once

#include "engine/core/Component.h"

namespace citydrive {

// An invisible marker: its renderer, when it has one, is hidden when it first runs.
class Waypoint : public engine::Behaviour {
  protected:
    void Start() override;
};

// A marker with no behaviour, kept where the scene places spawners.
class ObjectSpawner : public engine::Behaviour {};

}  // namespace citydrive
