#pragma once

#include "engine/core/StringHash.h"
#include "engine/core/Types.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// The frame's input state. The desktop presentation, scripts and tests all write it the
// same way (key down/up, axis values, pointer); the game only reads it.
class Input {
  public:
    // Writers.
    void SetKey(std::string_view key, bool down);
    void SetAxis(std::string_view axis, float value);
    void SetPointer(Vec2 position, bool down);

    // Readers (names as the scripts spell them: "W", "Space", "LeftShift", "Escape", ...).
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;  // went down this frame
    bool GetKeyUp(std::string_view key) const;    // went up this frame
    float GetAxis(std::string_view axis) const;
    Vec2 pointerPosition() const { return pointer_; }
    bool pointerHeld() const { return pointerDown_; }
    bool pointerPressedThisFrame() const { return pointerDown_ && !pointerWasDown_; }
    bool pointerReleasedThisFrame() const { return !pointerDown_ && pointerWasDown_; }

    // The engine calls this at the start of each frame: changes made since the last frame
    // become this frame's downs and ups.
    void BeginFrame();

  private:
    std::unordered_set<std::string, StringHash, std::equal_to<>> held_, pending_, previous_;
    std::unordered_map<std::string, float, StringHash, std::equal_to<>> axes_;
    Vec2 pointer_{0.0f}, pendingPointer_{0.0f};
    bool pointerDown_ = false, pendingPointerDown_ = false, pointerWasDown_ = false;
};

}  // namespace engine
