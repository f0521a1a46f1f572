#include "engine/input/Input.h"

namespace engine {

void Input::SetKey(std::string_view key, bool down) {
    if (down)
        pending_.emplace(key);
    else if (auto it = pending_.find(key); it != pending_.end())
        pending_.erase(it);
}

void Input::SetAxis(std::string_view axis, float value) {
    if (auto it = axes_.find(axis); it != axes_.end())
        it->second = value;
    else
        axes_.emplace(std::string(axis), value);
}

void Input::SetPointer(Vec2 position, bool down) {
    pendingPointer_ = position;
    pendingPointerDown_ = down;
}

bool Input::GetKey(std::string_view key) const {
    return held_.find(key) != held_.end();
}

bool Input::GetKeyDown(std::string_view key) const {
    return GetKey(key) && previous_.find(key) == previous_.end();
}

bool Input::GetKeyUp(std::string_view key) const {
    return !GetKey(key) && previous_.find(key) != previous_.end();
}

float Input::GetAxis(std::string_view axis) const {
    auto it = axes_.find(axis);
    return it == axes_.end() ? 0.0f : it->second;
}

void Input::BeginFrame() {
    previous_ = held_;
    held_ = pending_;
    pointerWasDown_ = pointerDown_;
    pointerDown_ = pendingPointerDown_;
    pointer_ = pendingPointer_;
}

}  // namespace engine
