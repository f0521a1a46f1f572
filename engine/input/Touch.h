#pragma once

#include "engine/core/Types.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// One finger on the screen for this frame. Positions are screen pixels with the origin at
// the bottom-left corner and y up, like the UI's rects. The mouse is finger 0 while a button
// is held.
struct Touch {
    int fingerId = 0;
    Vec2 position{0.0f};
    Vec2 deltaPosition{0.0f};  // movement since the last frame
    Vec2 pressPosition{0.0f};  // where the finger came down
    float deltaTime = 0.0f;    // the frame time the movement happened in
    TouchPhase phase = TouchPhase::Began;
    int tapCount = 1;
};

}  // namespace engine
