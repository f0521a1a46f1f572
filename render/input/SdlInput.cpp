/*
 * Turns SDL events into calls on the engine's Input. Translate() takes one event at a time and
 * records what is held: keys, the left mouse button, fingers and the one open gamepad.
 * ReleaseAll() uses that record to let go of keys, pointer and touches without waiting for their
 * events, and Close() gives up the gamepad. Positions depend on the sizes given to
 * SetWindowSize(), so it has to be called again when the window changes.
 */
#include "render/input/SdlInput.h"

#include "engine/input/Input.h"
#include "engine/input/KeyCode.h"
#include "engine/log/Log.h"

#include <optional>

namespace engine::render {
namespace {

// Keys with no counterpart give nullopt, which Translate() reports as an event it did not use.
std::optional<KeyCode> FromSdl(SDL_Keycode key) {
    // Letters, digits and the ASCII keys share their numbers with the classic codes.
    if ((key >= SDLK_a && key <= SDLK_z) || (key >= SDLK_0 && key <= SDLK_9))
        return static_cast<KeyCode>(key);
    switch (key) {
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return KeyCode::Return;
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_DELETE:
            return KeyCode::Delete;
        case SDLK_UP:
            return KeyCode::Up;
        case SDLK_DOWN:
            return KeyCode::Down;
        case SDLK_RIGHT:
            return KeyCode::Right;
        case SDLK_LEFT:
            return KeyCode::Left;
        case SDLK_INSERT:
            return KeyCode::Insert;
        case SDLK_HOME:
            return KeyCode::Home;
        case SDLK_END:
            return KeyCode::End;
        case SDLK_PAGEUP:
            return KeyCode::PageUp;
        case SDLK_PAGEDOWN:
            return KeyCode::PageDown;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        default:
            break;
    }
    // Counts on F1 to F12 being consecutive in both enums: F3 is 2 past SDLK_F1, so it becomes
    // KeyCode::F1 + 2.
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
    return std::nullopt;
}

std::optional<GamepadAxis> AxisFromSdl(uint8_t axis) {
    switch (axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
            return GamepadAxis::LeftX;
        case SDL_CONTROLLER_AXIS_LEFTY:
            return GamepadAxis::LeftY;
        case SDL_CONTROLLER_AXIS_RIGHTX:
            return GamepadAxis::RightX;
        case SDL_CONTROLLER_AXIS_RIGHTY:
            return GamepadAxis::RightY;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
            return GamepadAxis::LeftTrigger;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
            return GamepadAxis::RightTrigger;
        default:
            return std::nullopt;
    }
}

// Buttons are named by their place on the pad, not their letter. Those not listed, such as the
// d-pad and the stick clicks, give nullopt.
std::optional<GamepadButton> ButtonFromSdl(uint8_t button) {
    switch (button) {
        case SDL_CONTROLLER_BUTTON_A:
            return GamepadButton::South;
        case SDL_CONTROLLER_BUTTON_B:
            return GamepadButton::East;
        case SDL_CONTROLLER_BUTTON_X:
            return GamepadButton::West;
        case SDL_CONTROLLER_BUTTON_Y:
            return GamepadButton::North;
        case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
            return GamepadButton::LeftShoulder;
        case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
            return GamepadButton::RightShoulder;
        case SDL_CONTROLLER_BUTTON_BACK:
            return GamepadButton::Back;
        case SDL_CONTROLLER_BUTTON_START:
            return GamepadButton::Start;
        default:
            return std::nullopt;
    }
}

}  // namespace

// The floor of 1 keeps ToScreen() from dividing by zero when a size is reported as 0.
void SdlInput::SetWindowSize(Vec2 windowSize, Vec2 drawableSize) {
    windowSize_ = glm::max(windowSize, Vec2(1.0f));
    drawableSize_ = glm::max(drawableSize, Vec2(1.0f));
}

// Goes from window units, y down, to drawable pixels, y up. In an 800x600 window with a 1600x1200
// drawable, (100, 50) becomes (200, 1100).
Vec2 SdlInput::ToScreen(float x, float y) const {
    const Vec2 scale = drawableSize_ / windowSize_;
    return Vec2(x * scale.x, drawableSize_.y - y * scale.y);
}

// SDL gives fingers as fractions of the window, so the window size plays no part: (0.25, 0.25) on
// 1600x1200 is (400, 900).
Vec2 SdlInput::FingerToScreen(float nx, float ny) const {
    return Vec2(nx * drawableSize_.x, (1.0f - ny) * drawableSize_.y);
}

// Only a finger going down may allocate. A motion or release from a finger not in the map gets -1
// and is dropped, as happens to fingers still on the glass after ReleaseAll().
int SdlInput::FingerId(SDL_FingerID id, bool allocate) {
    if (auto it = fingers_.find(id); it != fingers_.end())
        return it->second;
    if (!allocate)
        return -1;
    // The mouse is finger 0; screen fingers take the smallest free number from 1.
    auto used = [this](int n) {
        for (const auto& [sdl, ours] : fingers_)
            if (ours == n)
                return true;
        return false;
    };
    // Numbers are reused: with 1 and 2 down, lifting 1 makes the next new finger 1 again.
    int next = 1;
    while (used(next))
        ++next;
    fingers_[id] = next;
    return next;
}

// Returns true when the event was taken, even if it changed nothing. pointerOverDeveloperUi holds
// back only mouse presses and the wheel; keys, touches and the gamepad pass regardless.
bool SdlInput::Translate(const SDL_Event& e, Input& input, bool pointerOverDeveloperUi) {
    switch (e.type) {
        case SDL_KEYDOWN:
        case SDL_KEYUP:
            // The key is already down, so a repeat is swallowed without setting it again.
            if (e.key.repeat)
                return true;
            if (auto code = FromSdl(e.key.keysym.sym)) {
                const bool down = e.type == SDL_KEYDOWN;
                input.SetKey(*code, down);
                if (down)
                    heldKeys_.insert(*code);
                else
                    heldKeys_.erase(*code);
                return true;
            }
            return false;
        case SDL_TEXTINPUT:
            input.AddTextInput(e.text.text);
            return true;
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID)
                return false;  // the same touch arrives as a finger
            // Motion passes on the button state too, so a drag stays down while it moves.
            input.SetPointer(ToScreen(float(e.motion.x), float(e.motion.y)), mouseDown_);
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID)
                return false;
            if (e.button.button == SDL_BUTTON_RIGHT) {
                // The look button: held, the mouse's movement turns the view; it is no finger.
                const bool down = e.type == SDL_MOUSEBUTTONDOWN && !pointerOverDeveloperUi;
                // A press over the overlay is written as up, and a release clears the key wherever
                // the pointer is.
                input.SetKey(KeyCode::Mouse1, down);
                if (down)
                    heldKeys_.insert(KeyCode::Mouse1);
                else
                    heldKeys_.erase(KeyCode::Mouse1);
                return true;
            }
            if (e.button.button != SDL_BUTTON_LEFT)
                return false;
            // A press on the developer overlay is its own; its release still goes through so a
            // finger held from the game is never left down.
            if (e.type == SDL_MOUSEBUTTONDOWN && pointerOverDeveloperUi)
                return false;
            // Reached by presses outside the overlay and by every left release, so mouseDown_
            // cannot stay set once the button is let go.
            mouseDown_ = e.type == SDL_MOUSEBUTTONDOWN;
            input.SetPointer(ToScreen(float(e.button.x), float(e.button.y)), mouseDown_);
            return true;
        case SDL_MOUSEWHEEL: {
            // A notch is a press and a release, which the input spreads over two frames.
            if (e.wheel.which == SDL_TOUCH_MOUSEID || e.wheel.y == 0 || pointerOverDeveloperUi)
                return false;
            // Flipped scrolling reports the opposite sign, undone here: a flipped -1 counts as 1
            // and gives WheelUp. One event makes one notch, however large y is.
            const int y = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y;
            const KeyCode notch = y > 0 ? KeyCode::WheelUp : KeyCode::WheelDown;
            input.SetKey(notch, true);
            input.SetKey(notch, false);
            return true;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            const bool up = e.type == SDL_FINGERUP;
            const int id = FingerId(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
            if (id < 0)
                return false;
            // The release is passed on under the finger's number before the erase below frees that
            // number for another finger.
            input.SetTouch(id, FingerToScreen(e.tfinger.x, e.tfinger.y), !up);
            if (up)
                fingers_.erase(e.tfinger.fingerId);
            return true;
        }
        case SDL_CONTROLLERDEVICEADDED:
            // The first gamepad is kept and others are ignored while it is open. Here `which` is a
            // device index, but later events carry an instance id, so that id is looked up and
            // stored for comparison.
            if (!pad_) {
                pad_ = SDL_GameControllerOpen(e.cdevice.which);
                if (pad_) {
                    padId_ = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad_));
                    log::Info("render: gamepad '{}' connected", SDL_GameControllerName(pad_));
                }
            }
            return true;
        case SDL_CONTROLLERDEVICEREMOVED:
            if (pad_ && e.cdevice.which == padId_) {
                SDL_GameControllerClose(pad_);
                pad_ = nullptr;
                padId_ = -1;
                // No more motion will come from this pad, so its axes are centred here; otherwise
                // a stick held over at removal would stay there.
                for (int a = 0; a < static_cast<int>(kGamepadAxisCount); ++a)
                    input.SetGamepadAxis(static_cast<GamepadAxis>(a), 0.0f);
            }
            return true;
        case SDL_CONTROLLERAXISMOTION:
            if (e.caxis.which != padId_)
                return false;
            if (auto axis = AxisFromSdl(e.caxis.axis)) {
                // SDL's range is -32768 to 32767, so the lowest value divides to slightly under -1
                // and needs the clamp.
                float v = math::Clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
                // The device's sticks read down as positive; ours read up.
                if (*axis == GamepadAxis::LeftY || *axis == GamepadAxis::RightY)
                    v = -v;
                input.SetGamepadAxis(*axis, v);
                return true;
            }
            return false;
        case SDL_CONTROLLERBUTTONDOWN:
        case SDL_CONTROLLERBUTTONUP:
            if (e.cbutton.which != padId_)
                return false;
            if (auto button = ButtonFromSdl(e.cbutton.button)) {
                input.SetGamepadButton(*button, e.type == SDL_CONTROLLERBUTTONDOWN);
                return true;
            }
            return false;
        default:
            return false;
    }
}

void SdlInput::ReleaseAll(Input& input) {
    for (KeyCode key : heldKeys_)
        input.SetKey(key, false);
    heldKeys_.clear();
    // The pointer is released where it last was, so letting go does not also move it.
    if (mouseDown_)
        input.SetPointer(input.pointerPosition(), false);
    input.CancelTouches();
    // Forgetting the fingers makes their later motion and release events fall out in FingerId().
    fingers_.clear();
    mouseDown_ = false;
}

// Clearing both fields lets a second call do nothing and a later device-added event open a gamepad
// again.
void SdlInput::Close() {
    if (pad_)
        SDL_GameControllerClose(pad_);
    pad_ = nullptr;
    padId_ = -1;
}

}  // namespace engine::render
