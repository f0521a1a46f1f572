/*
 * Holds the components of one scene object and finds them by C++ type, on the object itself, down
 * its subtree or up its parent chain. AddComponent builds a component and hands it to Attach,
 * while the lookups return raw pointers that the caller does not own. Downward searches follow the
 * transform's child links and recurse through the child's game object. The Component templates at
 * the end forward to the same searches, so a component can start one from its own object.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class Scene;

// A scene object: a name, a tag, a layer, an active flag, a transform and components.
// Created through the engine (Engine::CreateGameObject, Instantiate, scene builders).
class GameObject final : public Object {
  public:
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    // Exact, case-sensitive comparison that builds no temporary string.
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    int layer() const { return layer_; }
    void SetLayer(int layer);

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    Scene& scene() const { return *scene_; }
    Engine& engine() const { return *engine_; }

    // Adds a component; a behaviour on an active object gets Awake and OnEnable at once.
    template <typename T, typename... Args>
    T* AddComponent(Args&&... args) {
        static_assert(std::is_base_of_v<Component, T>);
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        // Taken before the move, which leaves component null; ownership passes to Attach and the
        // caller gets a plain pointer.
        T* raw = component.get();
        Attach(std::move(component));
        return raw;
    }

    // Returns the first match in list order. The dynamic_cast lets T be a base class or interface,
    // and a component already marked for destruction is passed over even though it still exists.
    template <typename T>
    T* GetComponent() const {
        if constexpr (std::is_same_v<T, Transform>) {
            // The transform is a member and not an entry of components_, so the loop below could
            // not find it.
            return const_cast<Transform*>(&transform_);
        } else {
            for (const auto& c : components_)
                if (!c->IsPendingDestroy())
                    if (T* match = dynamic_cast<T*>(c.get()))
                        return match;
            return nullptr;
        }
    }
    template <typename T>
    bool TryGetComponent(T*& out) const {
        // On failure out is overwritten with null, so a pointer the caller held there before is
        // lost.
        out = GetComponent<T>();
        return out != nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> found;
        CollectComponents(found);
        return found;
    }
    // The same into a list the caller keeps (cleared first), for per-frame callers.
    template <typename T>
    void GetComponents(std::vector<T*>& out) const {
        out.clear();
        CollectComponents(out);
    }
    // This object first, then its descendants depth-first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        // An inactive object ends the search for its whole subtree, not just for itself.
        if (!includeInactive && !activeInHierarchy_)
            return nullptr;
        if (T* own = GetComponent<T>())
            return own;
        for (Transform* child : transform_.children_)
            if (T* found = child->gameObject().GetComponentInChildren<T>(includeInactive))
                return found;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    // The same into a list the caller keeps (cleared first), for per-frame callers.
    template <typename T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        out.clear();
        CollectInChildren(out, includeInactive);
    }
    // This object first, then up the parent chain.
    template <typename T>
    T* GetComponentInParent() const {
        // Starts at this object and ignores active state, so a component on an inactive parent is
        // found too.
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* found = t->gameObject().GetComponent<T>())
                return found;
        return nullptr;
    }

    // Includes components marked for destruction, unlike the lookups above, so a caller walking
    // this list must test IsPendingDestroy itself.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class Engine;
    GameObject(Engine& engine, Scene& scene, std::string name);

    void Attach(std::unique_ptr<Component> component);
    template <typename T>
    void CollectComponents(std::vector<T*>& out) const {
        // Appends without clearing, which lets CollectInChildren gather a whole subtree into one
        // list; the public callers start from an empty one.
        for (const auto& c : components_)
            if (!c->IsPendingDestroy())
                if (T* match = dynamic_cast<T*>(c.get()))
                    out.push_back(match);
    }
    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_)
            return;
        if constexpr (std::is_same_v<T, Transform>)
            out.push_back(const_cast<Transform*>(&transform_));
        else
            CollectComponents(out);
        for (Transform* child : transform_.children_)
            child->gameObject().CollectInChildren(out, includeInactive);
    }

    Engine* engine_;
    Scene* scene_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    // Starts false although activeSelf_ starts true. While it is false, a downward search without
    // includeInactive finds nothing here or below.
    bool activeInHierarchy_ = false;
    bool constructing_ = false;  // built by a prefab or scene builder; activates afterwards
    bool everActive_ = false;
    size_t storeIndex_ = 0;
    // Declared before components_, because members are destroyed in reverse order: components
    // still in the list go while the transform exists.
    Transform transform_;
    std::vector<std::unique_ptr<Component>> components_;
};

// Defined here because the bodies need the complete GameObject type.
template <typename T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <typename T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <typename T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

}  // namespace engine
