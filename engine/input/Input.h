#pragma once

#include "engine/core/StringHash.h"
#include "engine/core/Types.h"
#include "engine/input/DigitalAxis.h"
#include "engine/input/Gamepad.h"
#include "engine/input/InputEvent.h"
#include "engine/input/KeyCode.h"
#include "engine/input/Touch.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace engine {

// The frame's input state. The desktop presentation, scripts and tests all write it the
// same way (key down/up, axis values, pointer and touches, gamepad); the game only reads
// it. Writes take effect at the next frame, except SetAxis and SetScreenSize, which hold at
// once. A press and release that both arrive between two frames are spread over two frames,
// so a quick tap is never lost.
//
// Positions are screen pixels, origin at the bottom-left corner, y up.
class Input {
  public:
    static constexpr float kAxisSensitivity = 3.0f;  // keyboard axes, units per second
    static constexpr float kAxisGravity = 3.0f;
    static constexpr float kStickDeadZone = 0.19f;
    static constexpr float kMouseAxisScale = 0.1f;  // "Mouse X"/"Mouse Y" per pixel moved

    Input();

    // ---- Writers -----------------------------------------------------------------------
    // Keys by the names scripts use ("W", "Space", "LeftShift", "PageUp", "F1"...; case and
    // the older spellings such as "left shift" are understood) or by code.
    void SetKey(std::string_view key, bool down);
    void SetKey(KeyCode key, bool down);
    // A script's or test's value for an axis. It holds until set again; 0 hands the axis
    // back to the keys, stick and pointer.
    void SetAxis(std::string_view axis, float value);
    // The mouse, which is touch 0 while a button is down.
    void SetPointer(Vec2 position, bool down);
    // Any finger; scripts use 0 and 1 for a pinch.
    void SetTouch(int fingerId, Vec2 position, bool down);
    // A press and a release at `position` on the next two frames, kept apart from any later
    // pointer movement (how the UI driver clicks).
    void QueuePointerClick(Vec2 position);
    // Every finger still down ends as Canceled on the next frame (the app lost focus).
    void CancelTouches();
    void SetGamepadAxis(GamepadAxis axis, float value);
    void SetGamepadButton(GamepadButton button, bool down);
    // Typed text (UTF-8), for focused input fields.
    void AddTextInput(std::string_view utf8);
    // The screen the pointer positions are measured on; the desktop sets it from the window.
    void SetScreenSize(Vec2 size);
    // The player pressed an overlay's close button; the engine passes it on at the next frame.
    void RequestOverlayClose(uint64_t overlayId);
    // A developer control pressed (the F1 overlay's buttons); the engine runs it next frame.
    void RequestDeveloperAction(std::string name);
    // The application went to the background or came back. Input keeps nothing of it; the
    // engine reports it here so a listener sees it in order with the rest.
    void ReportAppPause(bool paused);

    // Makes the write `event` stands for, as its writer would have (AppPause only reports).
    void Apply(const InputEvent& event);
    // Sees every write as it is made, after key names are made canonical; empty for none.
    void SetListener(std::function<void(const InputEvent&)> listener) {
        listener_ = std::move(listener);
    }

    // ---- Readers -----------------------------------------------------------------------
    bool GetKey(std::string_view key) const;
    bool GetKeyDown(std::string_view key) const;  // went down this frame
    bool GetKeyUp(std::string_view key) const;    // went up this frame
    bool GetKey(KeyCode key) const;
    bool GetKeyDown(KeyCode key) const;
    bool GetKeyUp(KeyCode key) const;
    bool anyKey() const { return !held_.empty(); }
    bool anyKeyDown() const;

    // Buttons: "Jump" (Space, gamepad south), "Submit" (Return), "Cancel" (Escape),
    // "Fire1" (LeftControl). Unknown names read as not held.
    bool GetButton(std::string_view button) const;
    bool GetButtonDown(std::string_view button) const;
    bool GetButtonUp(std::string_view button) const;

    // "Horizontal" and "Vertical" (A/D and S/W, the arrows, the left stick), "Mouse X" and
    // "Mouse Y" (the mouse's movement, or the first moving finger's on a touch screen, in
    // pixels times kMouseAxisScale), and any axis a script set. When several sources drive
    // an axis, the one furthest from 0 wins.
    float GetAxis(std::string_view axis) const;
    // The same without keyboard smoothing: keys read -1, 0 or 1.
    float GetAxisRaw(std::string_view axis) const;

    Vec2 pointerPosition() const;
    Vec2 pointerDelta() const { return pointerDelta_; }
    bool pointerHeld() const;
    bool pointerPressedThisFrame() const;
    bool pointerReleasedThisFrame() const;

    // Fingers down this frame, and those that ended or were canceled this frame, by id.
    int touchCount() const { return static_cast<int>(touches_.size()); }
    const Touch& GetTouch(int index) const { return touches_.at(static_cast<size_t>(index)); }
    const std::vector<Touch>& touches() const { return touches_; }
    const Touch* FindTouch(int fingerId) const;

    float GetGamepadAxis(GamepadAxis axis) const { return gamepad_[Index(axis)]; }
    const std::string& inputString() const { return inputString_; }
    Vec2 screenSize() const { return screenSize_; }
    // Close requests for the engine to pass on this frame.
    const std::vector<uint64_t>& overlayCloses() const { return overlayCloses_; }
    const std::vector<std::string>& developerActions() const { return developerActions_; }

    // The engine calls this at the start of each frame with the real frame time: changes
    // made since the last frame become this frame's downs and ups, and the keyboard axes
    // glide on.
    void BeginFrame(float deltaTime = 0.0f);

  private:
    struct Sample {
        Vec2 position{0.0f};
        bool down = false;
        bool pinned = false;  // a scripted step: later movement does not merge into it
    };
    struct Finger {
        std::deque<Sample> queue;
        Vec2 position{0.0f};
        Vec2 pressPosition{0.0f};
        bool down = false;
        bool cancel = false;
    };
    struct KeyAxis {
        std::string name;
        std::array<std::string_view, 2> positive, negative;
        GamepadAxis stick;
        DigitalAxis smoothing;
        float raw = 0.0f;
    };

    static size_t Index(GamepadAxis axis) { return static_cast<size_t>(axis); }
    static std::string Canonical(std::string_view key);
    void PushSample(int fingerId, Sample sample);
    void Notify(InputEvent event) const {
        if (listener_)
            listener_(event);
    }
    void StepFingers(float deltaTime);
    // Whether any key of the button is held this frame, and whether one was the frame before.
    std::pair<bool, bool> ButtonHeldNowAndBefore(std::string_view button) const;
    const KeyAxis* FindKeyAxis(std::string_view axis) const;
    float OverrideOf(std::string_view axis) const;
    float StickValue(GamepadAxis axis) const;
    float DeviceAxis(std::string_view axis, bool smoothed) const;

    std::unordered_set<std::string, StringHash, std::equal_to<>> held_, pending_, previous_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> releaseNextFrame_;
    std::unordered_map<std::string, float, StringHash, std::equal_to<>> axes_;
    std::vector<KeyAxis> keyAxes_;
    std::map<int, Finger> fingers_;
    std::vector<Touch> touches_;
    Vec2 pointerDelta_{0.0f};
    std::array<float, kGamepadAxisCount> gamepad_{}, pendingGamepad_{};
    std::string inputString_, pendingText_;
    Vec2 screenSize_{1920.0f, 1080.0f};
    std::vector<uint64_t> overlayCloses_, pendingOverlayCloses_;
    std::vector<std::string> developerActions_, pendingDeveloperActions_;
    std::function<void(const InputEvent&)> listener_;
};

}  // namespace engine
