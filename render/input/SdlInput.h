#pragma once

#include "engine/input/KeyCode.h"
#include "engine/math/Math.h"

#include <SDL.h>

#include <cstdint>
#include <map>
#include <set>

namespace engine {
class Input;
}

namespace engine::render {

// Turns SDL events into the engine's Input: keys by their classic codes, typed text, the mouse
// as touch 0, touch-screen fingers from 1, and the first gamepad's sticks, triggers and
// buttons. Positions become screen pixels from the bottom-left, in drawable pixels.
class SdlInput {
  public:
    // The window's size in window units and in drawable pixels (they differ on dense displays).
    void SetWindowSize(Vec2 windowSize, Vec2 drawableSize);
    // Returns true when the event was input and went to the engine.
    bool Translate(const SDL_Event& event, Input& input, bool pointerOverDeveloperUi);
    // The window lost focus: fingers and held keys would never see their release.
    void ReleaseAll(Input& input);
    void Close();

  private:
    Vec2 ToScreen(float windowX, float windowY) const;
    Vec2 FingerToScreen(float normalizedX, float normalizedY) const;
    int FingerId(SDL_FingerID id, bool allocate);

    Vec2 windowSize_{1.0f}, drawableSize_{1.0f};
    bool mouseDown_ = false;
    std::set<KeyCode> heldKeys_;
    std::map<SDL_FingerID, int> fingers_;
    SDL_GameController* pad_ = nullptr;
    SDL_JoystickID padId_ = -1;
};

}  // namespace engine::render
