/*
 * Collects input from the writers between frames and turns it into a steady snapshot for the
 * readers. Writers report to the listener, if one is set, and store most of what arrives as
 * pending state, which BeginFrame then publishes; axis overrides and the screen size take effect
 * at once. Press and release edges come from comparing the key sets of two successive frames, so
 * BeginFrame has to run once per frame, before the readers. Apply turns an event back into the
 * matching writer call.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// A virtual button and up to two keys that work it; an empty entry means there is no second key.
struct ButtonKeys {
    std::string_view button;
    std::array<std::string_view, 2> keys;
};

constexpr std::array kButtons = {
    ButtonKeys{"Jump", {"Space", "JoystickButton0"}},
    ButtonKeys{"Submit", {"Return", "JoystickButton0"}},
    ButtonKeys{"Cancel", {"Escape", "JoystickButton1"}},
    ButtonKeys{"Fire1", {"LeftControl", ""}},
};

const ButtonKeys* FindButton(std::string_view name) {
    for (const ButtonKeys& b : kButtons)
        if (b.button == name)
            return &b;
    return nullptr;
}

// Picks the value further from rest, with its sign. On a tie the first wins, so 0.5 and -0.5 give
// 0.5.
float Furthest(float a, float b) {
    return std::abs(b) > std::abs(a) ? b : a;
}

}  // namespace

Input::Input() {
    // BeginFrame looks these key names up in held_ as they stand, so each key must be spelled as
    // Canonical() returns it. The positive pair comes before the negative one.
    keyAxes_.push_back(KeyAxis{"Horizontal",
                               {"D", "Right"},
                               {"A", "Left"},
                               GamepadAxis::LeftX,
                               DigitalAxis{kAxisSensitivity, kAxisGravity, true, 0.0f}});
    keyAxes_.push_back(KeyAxis{"Vertical",
                               {"W", "Up"},
                               {"S", "Down"},
                               GamepadAxis::LeftY,
                               DigitalAxis{kAxisSensitivity, kAxisGravity, true, 0.0f}});
    // A phone's sideways tilt, for the tilt steering scheme: E and Q, or the right stick.
    keyAxes_.push_back(KeyAxis{"Tilt",
                               {"E", ""},
                               {"Q", ""},
                               GamepadAxis::RightX,
                               DigitalAxis{kAxisSensitivity, kAxisGravity, true, 0.0f}});
}

// Rewrites a name that has a key code to the name KeyName gives that code, so different spellings
// of one key share an entry in the key sets. Names without a code are kept as they are and still
// work as keys.
std::string Input::Canonical(std::string_view key) {
    if (auto code = KeyCodeFromName(key))
        if (std::string_view name = KeyName(*code); !name.empty())
            return std::string(name);
    return std::string(key);
}

// ---- Writers ---------------------------------------------------------------------------

void Input::SetKey(std::string_view key, bool down) {
    std::string name = Canonical(key);
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::Key, down, 0, 0.0f, Vec2(0.0f), name));
    if (down) {
        // A new press calls off a release still waiting from a quick tap, so down, up, down within
        // one frame leaves the key held.
        releaseNextFrame_.erase(name);
        pending_.insert(std::move(name));
        return;
    }
    // A tap that fits between two frames is held for one: the release leaves the name in pending_
    // and notes it in releaseNextFrame_, the next BeginFrame shows it held, and the one after that
    // shows it released.
    auto it = pending_.find(name);
    if (it == pending_.end())
        return;
    // Pressed since the last frame and not yet seen by one: let that frame see it first.
    if (held_.find(name) == held_.end())
        releaseNextFrame_.insert(std::move(name));
    else
        pending_.erase(it);
}

// Keys without a name are dropped, as the key sets are indexed by name.
void Input::SetKey(KeyCode key, bool down) {
    std::string_view name = KeyName(key);
    if (!name.empty())
        SetKey(name, down);
}

void Input::SetAxis(std::string_view axis, float value) {
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::Axis, false, 0, value, Vec2(0.0f),
                                std::string(axis)));
    // The value stays until the next SetAxis for the same name, so a caller has to send 0 to let
    // go of the axis.
    if (auto it = axes_.find(axis); it != axes_.end())
        it->second = value;
    else
        axes_.emplace(std::string(axis), value);
}

void Input::SetPointer(Vec2 position, bool down) {
    SetTouch(0, position, down);
}

void Input::SetTouch(int fingerId, Vec2 position, bool down) {
    // The id passes through uint32_t to avoid sign extension: finger -1 travels as 4294967295, and
    // Apply's casts bring back -1.
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::Touch, down,
                                static_cast<uint64_t>(static_cast<uint32_t>(fingerId)), 0.0f,
                                position, {}));
    PushSample(fingerId, Sample{position, down, false});
}

void Input::QueuePointerClick(Vec2 position) {
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::Click, false, 0, 0.0f, position, {}));
    // StepFingers takes at most one change of state per frame, so on an idle pointer the press
    // shows in one frame and the release in the next. Pinning keeps later movement from being
    // merged into either sample and shifting the click.
    PushSample(0, Sample{position, true, true});
    PushSample(0, Sample{position, false, true});
}

// The first sample for an id creates its finger. Merging keeps a long drag between two frames down
// to one queued entry, while changes of the down state keep their order.
void Input::PushSample(int fingerId, Sample sample) {
    std::deque<Sample>& queue = fingers_[fingerId].queue;
    // Movement without a change of the down state only updates where the finger is.
    if (!queue.empty() && !queue.back().pinned && !sample.pinned &&
        queue.back().down == sample.down)
        queue.back().position = sample.position;
    else
        queue.push_back(sample);
}

// Just flags the fingers; StepFingers ends those that are down with a Canceled touch in the next
// frame.
void Input::CancelTouches() {
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::CancelTouches, false, 0, 0.0f, Vec2(0.0f), {}));
    for (auto& [id, finger] : fingers_)
        finger.cancel = true;
}

void Input::SetGamepadAxis(GamepadAxis axis, float value) {
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::GamepadAxis, false, Index(axis), value,
                                Vec2(0.0f), {}));
    pendingGamepad_[Index(axis)] = value;
}

// Relies on GamepadButton having the same order as the JoystickButton key codes: West is 2 and
// becomes JoystickButton0 + 2. Going through SetKey also means the listener hears of it as a Key
// event.
void Input::SetGamepadButton(GamepadButton button, bool down) {
    SetKey(
        static_cast<KeyCode>(static_cast<int>(KeyCode::JoystickButton0) + static_cast<int>(button)),
        down);
}

void Input::AddTextInput(std::string_view utf8) {
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::Text, false, 0, 0.0f, Vec2(0.0f),
                                std::string(utf8)));
    pendingText_.append(utf8);
}

void Input::SetScreenSize(Vec2 size) {
    // Written as a negated test so that NaN is rejected along with zero and negative sizes. A
    // repeated size stops here too, so the listener hears of changes alone.
    if (!(size.x > 0.0f && size.y > 0.0f) || size == screenSize_)
        return;
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::ScreenSize, false, 0, 0.0f, size, {}));
    screenSize_ = size;
}

void Input::RequestOverlayClose(uint64_t overlayId) {
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::OverlayClose, false, overlayId, 0.0f, Vec2(0.0f),
                                {}));
    pendingOverlayCloses_.push_back(overlayId);
}

void Input::RequestDeveloperAction(std::string name) {
    if (listener_)
        Notify(
            InputEvent::Make(InputEvent::Kind::DeveloperAction, false, 0, 0.0f, Vec2(0.0f), name));
    pendingDeveloperActions_.push_back(std::move(name));
}

// Nothing is stored here: the pause exists for the listener, and without one the call has no
// effect.
void Input::ReportAppPause(bool paused) {
    if (listener_)
        Notify(InputEvent::Make(InputEvent::Kind::AppPause, paused, 0, 0.0f, Vec2(0.0f), {}));
}

// Feeds an event through the public writers, so a listener that is set hears it again.
void Input::Apply(const InputEvent& e) {
    using K = InputEvent::Kind;
    switch (e.kind) {
        case K::Key:
            SetKey(e.text, e.down);
            break;
        case K::Axis:
            SetAxis(e.text, e.value);
            break;
        case K::Touch:
            SetTouch(static_cast<int>(static_cast<uint32_t>(e.id)), e.position, e.down);
            break;
        case K::Click:
            QueuePointerClick(e.position);
            break;
        case K::CancelTouches:
            CancelTouches();
            break;
        case K::GamepadAxis:
            // The id becomes an index into pendingGamepad_, so one beyond the last axis is
            // ignored.
            if (e.id < kGamepadAxisCount)
                SetGamepadAxis(static_cast<GamepadAxis>(e.id), e.value);
            break;
        case K::Text:
            AddTextInput(e.text);
            break;
        case K::ScreenSize:
            SetScreenSize(e.position);
            break;
        case K::AppPause:
            ReportAppPause(e.down);
            break;
        case K::OverlayClose:
            RequestOverlayClose(e.id);
            break;
        case K::DeveloperAction:
            RequestDeveloperAction(e.text);
            break;
    }
}

// ---- Readers ---------------------------------------------------------------------------

bool Input::GetKey(std::string_view key) const {
    // The name as given is tried first, which spares building a canonical string when it already
    // matches.
    if (held_.find(key) != held_.end())
        return true;
    return held_.find(Canonical(key)) != held_.end();
}

bool Input::GetKeyDown(std::string_view key) const {
    // An edge lasts one frame: the key is in this frame's set and absent from the one before.
    std::string name = Canonical(key);
    return held_.find(name) != held_.end() && previous_.find(name) == previous_.end();
}

bool Input::GetKeyUp(std::string_view key) const {
    std::string name = Canonical(key);
    return held_.find(name) == held_.end() && previous_.find(name) != previous_.end();
}

bool Input::GetKey(KeyCode key) const {
    return held_.find(KeyName(key)) != held_.end();
}

bool Input::GetKeyDown(KeyCode key) const {
    std::string_view name = KeyName(key);
    return held_.find(name) != held_.end() && previous_.find(name) == previous_.end();
}

bool Input::GetKeyUp(KeyCode key) const {
    std::string_view name = KeyName(key);
    return held_.find(name) == held_.end() && previous_.find(name) != previous_.end();
}

// Gamepad buttons are stored as keys, so a press on the pad counts here as well.
bool Input::anyKeyDown() const {
    return std::any_of(held_.begin(), held_.end(),
                       [this](const std::string& k) { return previous_.count(k) == 0; });
}

bool Input::GetButton(std::string_view button) const {
    const ButtonKeys* b = FindButton(button);
    return b && std::any_of(b->keys.begin(), b->keys.end(),
                            [this](std::string_view k) { return !k.empty() && GetKey(k); });
}

// Merges a button's keys before edges are taken. With Space held, pressing JoystickButton0 gives
// no second "Jump" press, and letting go of one while the other stays down gives no release.
std::pair<bool, bool> Input::ButtonHeldNowAndBefore(std::string_view button) const {
    const ButtonKeys* b = FindButton(button);
    bool heldNow = false, heldBefore = false;
    if (b)
        for (std::string_view k : b->keys) {
            if (k.empty())
                continue;
            // Looked up without Canonical(), so kButtons has to use canonical key names.
            heldNow |= held_.find(k) != held_.end();
            heldBefore |= previous_.find(k) != previous_.end();
        }
    return {heldNow, heldBefore};
}

bool Input::GetButtonDown(std::string_view button) const {
    const auto [now, before] = ButtonHeldNowAndBefore(button);
    return now && !before;
}

bool Input::GetButtonUp(std::string_view button) const {
    const auto [now, before] = ButtonHeldNowAndBefore(button);
    return !now && before;
}

const Input::KeyAxis* Input::FindKeyAxis(std::string_view axis) const {
    for (const KeyAxis& a : keyAxes_)
        if (a.name == axis)
            return &a;
    return nullptr;
}

// An axis that was never set reads 0, which cannot outweigh the device value in Furthest.
float Input::OverrideOf(std::string_view axis) const {
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second;
}

// Below the dead zone a worn stick reads 0; above it the range is stretched back to 0..1 so
// the value does not jump at the edge.
float Input::StickValue(GamepadAxis axis) const {
    const float v = gamepad_[Index(axis)];
    const float magnitude = std::abs(v);
    if (magnitude < kStickDeadZone)
        return 0.0f;
    // With a dead zone of 0.2, for example, a reading of 0.6 becomes 0.4 / 0.8 = 0.5. The cap
    // holds the result at 1 if the device reports slightly more.
    const float scaled = std::min(1.0f, (magnitude - kStickDeadZone) / (1.0f - kStickDeadZone));
    return std::copysign(scaled, v);
}

float Input::DeviceAxis(std::string_view axis, bool smoothed) const {
    // Keys and stick compete rather than add up, so using both cannot exceed full deflection. The
    // mouse axes further down ignore `smoothed`, and an unknown name reads 0.
    if (const KeyAxis* a = FindKeyAxis(axis))
        return Furthest(smoothed ? a->smoothing.value : a->raw, StickValue(a->stick));
    if (axis == "Mouse X")
        return pointerDelta_.x * kMouseAxisScale;
    if (axis == "Mouse Y")
        return pointerDelta_.y * kMouseAxisScale;
    return 0.0f;
}

float Input::GetAxis(std::string_view axis) const {
    // The stronger source wins whole: a device value of 0.4 against an override of -0.7 gives
    // -0.7.
    return Furthest(DeviceAxis(axis, true), OverrideOf(axis));
}

float Input::GetAxisRaw(std::string_view axis) const {
    return Furthest(DeviceAxis(axis, false), OverrideOf(axis));
}

// The pointer is finger 0; until it has been reported the position is the origin.
Vec2 Input::pointerPosition() const {
    auto it = fingers_.find(0);
    return it == fingers_.end() ? Vec2(0.0f) : it->second.position;
}

bool Input::pointerHeld() const {
    auto it = fingers_.find(0);
    return it != fingers_.end() && it->second.down;
}

bool Input::pointerPressedThisFrame() const {
    const Touch* t = FindTouch(0);
    return t && t->phase == TouchPhase::Began;
}

// A cancelled pointer counts as released, so code waiting for the end of a press is not left
// hanging.
bool Input::pointerReleasedThisFrame() const {
    const Touch* t = FindTouch(0);
    return t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
}

// The result points into touches_, which the next BeginFrame rebuilds, so it must not be kept
// across frames.
const Touch* Input::FindTouch(int fingerId) const {
    for (const Touch& t : touches_)
        if (t.fingerId == fingerId)
            return &t;
    return nullptr;
}

// ---- The frame -------------------------------------------------------------------------

void Input::BeginFrame(float deltaTime) {
    // The old set has to be saved before it is replaced, or no key would show an edge. Deferred
    // releases leave pending_ after the copy, which is what lets this frame still see them held.
    previous_ = held_;
    held_ = pending_;
    for (const std::string& key : releaseNextFrame_)
        pending_.erase(key);
    releaseNextFrame_.clear();

    gamepad_ = pendingGamepad_;
    overlayCloses_ = std::move(pendingOverlayCloses_);
    // A moved-from container may hold anything, so it is cleared before the writers append to it
    // again.
    pendingOverlayCloses_.clear();
    developerActions_ = std::move(pendingDeveloperActions_);
    pendingDeveloperActions_.clear();
    inputString_ = std::move(pendingText_);
    pendingText_.clear();

    for (KeyAxis& a : keyAxes_) {
        auto held = [this](const std::array<std::string_view, 2>& keys) {
            return std::any_of(keys.begin(), keys.end(),
                               [this](std::string_view k) { return held_.find(k) != held_.end(); });
        };
        // Opposite directions held together cancel to 0. This reads held_, so it has to follow the
        // update above.
        a.raw = (held(a.positive) ? 1.0f : 0.0f) - (held(a.negative) ? 1.0f : 0.0f);
        a.smoothing.Step(a.raw, deltaTime);
    }

    StepFingers(deltaTime);
}

// Drains the queue of each finger as far as one change of state, then derives the touch phase from
// whether it was down before and after. Later samples wait: a held finger with a move, a lift and
// a new press queued moves and lifts now, and presses in the next frame.
void Input::StepFingers(float deltaTime) {
    touches_.clear();
    pointerDelta_ = Vec2(0.0f);
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        Finger& f = it->second;
        // Kept from before the queue is drained, as the phase and the movement are both measured
        // against the last frame.
        const Vec2 before = f.position;
        const bool wasDown = f.down;

        // Movement in the current state, then at most one change of state per frame.
        while (!f.queue.empty() && f.queue.front().down == f.down) {
            f.position = f.queue.front().position;
            f.queue.pop_front();
        }
        // What is left at the front differs from the current state, so taking it is this frame's
        // one change.
        if (!f.queue.empty()) {
            f.position = f.queue.front().position;
            f.down = f.queue.front().down;
            f.queue.pop_front();
        }

        Touch t;
        t.fingerId = it->first;
        t.position = f.position;
        t.deltaTime = deltaTime;
        bool present = true;
        // Tested first so that a cancel takes precedence over a lift in the same frame. Clearing
        // the queue keeps samples from before the cancel from starting a new touch.
        if (f.cancel && wasDown) {
            f.down = false;
            f.queue.clear();
            t.phase = TouchPhase::Canceled;
            t.deltaPosition = f.position - before;
        } else if (!wasDown && f.down) {
            // Stays until the next press, so moved and ended touches still tell where they began.
            f.pressPosition = f.position;
            t.phase = TouchPhase::Began;
        } else if (wasDown && f.down) {
            t.deltaPosition = f.position - before;
            t.phase = t.deltaPosition == Vec2(0.0f) ? TouchPhase::Stationary : TouchPhase::Moved;
        } else if (wasDown && !f.down) {
            t.deltaPosition = f.position - before;
            t.phase = TouchPhase::Ended;
        } else {
            // Up before and after: a hovering mouse still updates its position but reports no
            // touch.
            present = false;
        }
        // A cancel applies to one frame, including for a finger that was not down.
        f.cancel = false;
        t.pressPosition = f.pressPosition;
        if (present)
            touches_.push_back(t);
        // A press that lands somewhere new has not dragged anything yet.
        if (it->first == 0 && !(present && t.phase == TouchPhase::Began))
            pointerDelta_ = f.position - before;

        // On a touch screen there is no mouse: the first finger that moves drives the
        // mouse axes instead.
        if (it->first != 0 && present && pointerDelta_ == Vec2(0.0f) &&
            t.phase != TouchPhase::Began)
            pointerDelta_ = t.deltaPosition;

        // A lifted finger other than the mouse is forgotten once nothing more is queued.
        if (it->first != 0 && !f.down && f.queue.empty() && !present)
            it = fingers_.erase(it);
        else
            ++it;
    }
}

}  // namespace engine
