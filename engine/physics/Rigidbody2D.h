#pragma once

#include "engine/core/Component.h"

namespace engine {

// Marks the 2D colliders on its object and below as one moving body. The 2D system only
// tests overlaps and does not move it: its transform is driven by the game (a turning wheel,
// a pointer).
class Rigidbody2D final : public Component {};

}  // namespace engine
