#pragma once

#include "engine/core/Types.h"

#include <cstdint>
#include <string>
#include <utility>

namespace engine {

// One write into the frame's input, as a session recorder keeps it and a replay makes it
// again. Each kind matches one of Input's writers; AppPause is the application going to the
// background (down) or coming back, OverlayClose the player pressing an overlay's close
// button, and DeveloperAction a developer pressing one of the developer controls.
struct InputEvent {
    enum class Kind : uint8_t {
        Key,              // text: the key's name; down
        Axis,             // text: the axis; value
        Touch,            // id: the finger (0 is the mouse); position; down
        Click,            // position
        CancelTouches,    //
        GamepadAxis,      // id: the axis; value
        Text,             // text: typed UTF-8
        ScreenSize,       // position: the size
        AppPause,         // down: paused
        OverlayClose,     // id: the overlay
        DeveloperAction,  // text: the action's name
    };
    static constexpr int kKindCount = 11;

    Kind kind = Kind::Key;
    bool down = false;
    uint64_t id = 0;
    float value = 0.0f;
    Vec2 position{0.0f};
    std::string text;

    static InputEvent Make(Kind kind, bool down = false, uint64_t id = 0, float value = 0.0f,
                           Vec2 position = Vec2(0.0f), std::string text = {}) {
        InputEvent e;
        e.kind = kind;
        e.down = down;
        e.id = id;
        e.value = value;
        e.position = position;
        e.text = std::move(text);
        return e;
    }

    bool operator==(const InputEvent&) const = default;
};

}  // namespace engine
