#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/UiEvent.h"
#include "game/core/PlayerStatus.h"
#include "kit/driving/DriveControls.h"

#include <stdexcept>
#include <utility>

namespace engine {
class Engine;
}

namespace citydrive {

class GameManager;
class GarageHandler;
class LevelManager_ZQ;
class OpenWorldManager;
class TimeController;
class UiManagerObject_ZQ;

// Everything one gameplay scene's managers share: the managers themselves, the flags the
// mission timer keeps, and the mode-switch and panel-appear events. Content builds one per
// gameplay scene, first of all its objects; it dies with the scene, and with it every flag
// and every listener, so the next load starts from nothing. The managers' familiar names
// (`GameManager::Instance`, `TimeController::isTimeOver`, ...) are small accessors below that
// read the current context, and read empty where there is none (the menu).
//
// A later manager of the scene (the garage, the spawners, the dog) gets a slot here and an
// accessor beside its class, in the same two lines as the ones below.
class GameplayContext : public engine::Behaviour {
  public:
    GameplayContext();

    // The newest live context, or null: the one the accessors read.
    static GameplayContext* Current();
    // The current context of `engine`; one is made in its active scene when there is none (a
    // scene or a test that builds managers without one still gets a context of its own).
    static GameplayContext& For(engine::Engine& engine);

    // The scene's managers, registered by each as it wakes.
    engine::Ref<GameManager> game;
    engine::Ref<LevelManager_ZQ> level;
    engine::Ref<UiManagerObject_ZQ> screens;
    engine::Ref<OpenWorldManager> openWorld;
    engine::Ref<TimeController> timer;
    engine::Ref<GarageHandler> garage;

    // The mission timer's flags: expiry handled, and the countdown held.
    bool isTimeOver = false;
    bool isGamePaused = false;

    // The player changed mode; and a panel or popup took the screen.
    engine::UiEvent<PlayerStatus> OnVehicleInteraction;
    engine::UiEvent<> OnPanelAppear;
    // The player's controls record (the game manager's shared driving inputs).
    kit::DriveControls playerControls;

    const engine::InspectableType* inspectable() const override;

  protected:
    void OnDestroy() override;
};

namespace context_detail {
// The context an accessor writes to: `owner`'s engine's, made when missing. Outside the
// template so the header needs no more than a forward declaration of the managers.
GameplayContext& ContextOf(const engine::Component& owner);
// The same for a listener's owner, a component or a game object; null for anything else.
GameplayContext* ContextOfOwner(const engine::Object* owner);
}  // namespace context_detail

// A manager of the current scene, by its old static name: `GameManager::Instance->X`,
// `if (GameManager::Instance)`, `GameManager::Instance.Get()`. Assigning a manager registers
// it in its engine's context; assigning null clears the slot while that manager holds it.
template <typename T, engine::Ref<T> GameplayContext::*Slot>
class SceneInstance {
  public:
    T* Get() const {
        GameplayContext* context = GameplayContext::Current();
        return context ? (context->*Slot).Get() : nullptr;
    }
    explicit operator bool() const { return Get() != nullptr; }
    T* operator->() const {
        T* manager = Get();
        if (!manager)
            throw std::logic_error("no such manager in the current gameplay scene");
        return manager;
    }
    T& operator*() const { return *operator->(); }

    SceneInstance& operator=(T* manager) {
        if (manager)
            context_detail::ContextOf(*manager).*Slot = manager;
        else if (GameplayContext* context = GameplayContext::Current())
            (context->*Slot).Reset();
        return *this;
    }
    SceneInstance& operator=(std::nullptr_t) { return *this = static_cast<T*>(nullptr); }
};

// A flag of the current scene, by its old static name. It reads false where there is no
// context, and a write there goes nowhere (nothing is left to read it).
template <bool GameplayContext::*Slot>
class SceneFlag {
  public:
    operator bool() const {
        GameplayContext* context = GameplayContext::Current();
        return context && context->*Slot;
    }
    SceneFlag& operator=(bool value) {
        if (GameplayContext* context = GameplayContext::Current())
            context->*Slot = value;
        return *this;
    }
};

// An event of the current scene, by its old static name. Listeners added where there is no
// context are dropped (there is nothing to raise it), unless the listener has an owner (a
// component or a game object), whose engine then gets its context. RemoveListener and Invoke
// without a context do nothing.
template <typename Event, Event GameplayContext::*Slot>
class SceneEvent;

template <typename... Args, engine::UiEvent<Args...> GameplayContext::*Slot>
class SceneEvent<engine::UiEvent<Args...>, Slot> {
  public:
    using Event = engine::UiEvent<Args...>;
    using ListenerId = typename Event::ListenerId;

    ListenerId AddListener(typename Event::Listener listener,
                           const engine::Object* owner = nullptr) {
        GameplayContext* context = GameplayContext::Current();
        if (!context)
            context = context_detail::ContextOfOwner(owner);
        return context ? (context->*Slot).AddListener(std::move(listener), owner) : 0;
    }
    void RemoveListener(ListenerId id) {
        if (GameplayContext* context = GameplayContext::Current())
            (context->*Slot).RemoveListener(id);
    }
    void Invoke(Args... args) {
        if (GameplayContext* context = GameplayContext::Current())
            (context->*Slot).Invoke(args...);
    }
    size_t listenerCount() const {
        GameplayContext* context = GameplayContext::Current();
        return context ? (context->*Slot).listenerCount() : 0;
    }
    // The current context's event and the context that owns it (both null without one), for
    // a listener that holds on to the event itself.
    Event* event() const {
        GameplayContext* context = GameplayContext::Current();
        return context ? &(context->*Slot) : nullptr;
    }
    const engine::Object* owner() const { return GameplayContext::Current(); }
};

}  // namespace citydrive
