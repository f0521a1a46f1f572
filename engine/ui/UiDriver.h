#pragma once

#include "engine/core/Types.h"

#include <string>
#include <string_view>

namespace engine {

class Engine;
class GameObject;

// How scripts and tests operate the UI: by object path, through the same input a player
// gives, so a hidden, covered or locked element refuses exactly as it would for a player.

enum class UiFailure {
    None,
    Missing,          // no object at the path
    Inactive,         // it or an object above it is switched off, or its canvas is disabled
    NotOnCanvas,      // not under any canvas
    NotInteractable,  // a selectable that is switched off, or inside a non-interactable group
    NotTouchable,     // nothing of it takes touches (no raycast target, or a group lets them
                      // through, or it lies off the screen)
    Covered,          // another element lies over its centre
    WrongKind,        // not the kind of element the request needs (an input field to type in)
};

struct UiResult {
    UiFailure failure = UiFailure::None;
    std::string message;  // what went wrong, naming the path
    Vec2 position{0.0f};  // where a click lands (screen pixels)

    bool ok() const { return failure == UiFailure::None; }
    explicit operator bool() const { return ok(); }
};
using ClickResult = UiResult;

// The object at a path of names from a scene root ("Canvas/Pause/Resume"), inactive ones
// included; an active match is preferred over an inactive one of the same path. "Lamp#3"
// names the third of several objects called "Lamp" at that step.
GameObject* FindUiObject(Engine& engine, std::string_view path);

// Whether a player could tap the element now, and where (the centre of its rect).
ClickResult CanClick(Engine& engine, std::string_view path);

// Whether a player can see the element now: it is active, draws something, and no other
// graphic drawn over it (touchable or not, at least half opaque) lies over its centre.
UiResult CheckVisible(Engine& engine, std::string_view path);

// Taps the element: when CanClick allows it, the pointer goes down at its centre on the next
// frame and up on the frame after, so the caller steps two frames for the click to land.
ClickResult Click(Engine& engine, std::string_view path);

// Replaces an input field's text as if the player typed it and left the field: the text
// goes through the field's checks, onValueChanged and then onEndEdit run at once.
UiResult TypeText(Engine& engine, std::string_view path, std::string_view text);

// A point of the 1920x1080 reference canvas on the current screen (scripts' touch, drag and
// pinch coordinates), with the default canvas fitting.
Vec2 ReferenceToScreen(Engine& engine, Vec2 referencePoint);

}  // namespace engine
