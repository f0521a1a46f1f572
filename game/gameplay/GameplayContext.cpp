#include "game/gameplay/GameplayContext.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Inspectable.h"

namespace citydrive {

using namespace engine;

namespace {

// The one thing the accessors keep between scenes: a weak reference, which reads empty once
// the context's scene has unloaded.
Ref<GameplayContext>& CurrentContext() {
    static Ref<GameplayContext> current;
    return current;
}

}  // namespace

// Current from its creation, not its waking: the managers built beside it in the same scene
// builder wake in their own order and must all find it.
GameplayContext::GameplayContext() {
    CurrentContext() = this;
}

GameplayContext* GameplayContext::Current() {
    return CurrentContext().Get();
}

GameplayContext& GameplayContext::For(Engine& engine) {
    if (GameplayContext* context = Current(); context && &context->engine() == &engine)
        return *context;
    return *engine.CreateGameObject("GameplayContext")->AddComponent<GameplayContext>();
}

void GameplayContext::OnDestroy() {
    if (CurrentContext().Get() == this)
        CurrentContext().Reset();
}

const InspectableType* GameplayContext::inspectable() const {
    static const InspectableType type{
        "GameplayContext",
        {Field<GameplayContext>("isTimeOver",
                                [](const GameplayContext& c) { return c.isTimeOver; }),
         Field<GameplayContext>("isGamePaused",
                                [](const GameplayContext& c) { return c.isGamePaused; }),
         Field<GameplayContext>(
             "vehicleListeners",
             [](const GameplayContext& c) { return c.OnVehicleInteraction.listenerCount(); }),
         Field<GameplayContext>("panelListeners", [](const GameplayContext& c) {
             return c.OnPanelAppear.listenerCount();
         })}};
    return &type;
}

namespace context_detail {

GameplayContext& ContextOf(const Component& owner) {
    return GameplayContext::For(owner.engine());
}

GameplayContext* ContextOfOwner(const Object* owner) {
    if (const auto* component = dynamic_cast<const Component*>(owner))
        return &ContextOf(*component);
    if (const auto* object = dynamic_cast<const GameObject*>(owner))
        return &GameplayContext::For(object->engine());
    return nullptr;
}

}  // namespace context_detail

}  // namespace citydrive
