#pragma once

// Delivery of contact callbacks to the behaviours of an object, shared by the 3D and 2D
// systems. Only the physics sources include this.

#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <exception>
#include <vector>

namespace engine::physics {

// Runs `call` on each behaviour of an active object, disabled ones included (so a callback
// can switch a behaviour on). A failing one is logged and the others still run.
template <typename F>
void SendTo(GameObject* go, const char* hook, F&& call) {
    if (!go || !go->activeInHierarchy())
        return;
    // Handles first (a callback may destroy its neighbours), in a small buffer on the stack:
    // objects with more behaviours than it holds are rare and take a list.
    constexpr size_t kOnStack = 16;
    Ref<Behaviour> nearby[kOnStack];
    std::vector<Ref<Behaviour>> more;
    size_t count = 0;
    for (const auto& component : go->components())
        if (auto* b = dynamic_cast<Behaviour*>(component.get()); b && !b->IsPendingDestroy()) {
            if (count < kOnStack)
                nearby[count] = b;
            else
                more.emplace_back(b);
            ++count;
        }
    for (size_t i = 0; i < count; ++i) {
        Behaviour* b = (i < kOnStack ? nearby[i] : more[i - kOnStack]).Get();
        if (!b)
            continue;
        try {
            call(*b);
        } catch (const std::exception& e) {
            log::Error("{} of '{}' failed: {}", hook, go->name(), e.what());
        }
    }
}

// The collider's own object and, when it is another one, the object of its body.
template <typename F>
void SendToBoth(Component& collider, Component* body, const char* hook, F&& call) {
    GameObject* own = &collider.gameObject();
    SendTo(own, hook, call);
    if (body && &body->gameObject() != own)
        SendTo(&body->gameObject(), hook, call);
}

}  // namespace engine::physics
