/*
 * Stores activation changes and new components on the object first, then reports them to the
 * engine.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

namespace engine {

GameObject::GameObject(Engine& engine, Scene& scene, std::string name)
    : engine_(&engine), scene_(&scene), name_(std::move(name)) {
    transform_.gameObject_ = this;
}

GameObject::~GameObject() = default;

void GameObject::SetLayer(int layer) {
    // A refused layer, such as 32, leaves the old one in place.
    if (layer < 0 || layer >= Layers::kCount) {
        log::Error("Layer {} of '{}' is outside 0..31", layer, name_);
        return;
    }
    layer_ = layer;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active)
        return;
    activeSelf_ = active;
    engine_->ObjectActivationChanged(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component) {
    // Taken before the move empties `component`; it stays valid because only the pointer moves.
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    c.Attached();
    engine_->ComponentAdded(*this, c);
}

}  // namespace engine
