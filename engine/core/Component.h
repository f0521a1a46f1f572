#pragma once

#include "engine/core/Object.h"
#include "engine/core/StringHash.h"

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class GameObject;
class Transform;
struct Time;
struct InspectableType;
class Task;
struct TaskHandle;
class Collider;
struct Collision;
class Collider2D;
struct Collision2D;

// Something attached to a game object. Owned by its object; others hold Refs.
class Component : public Object {
  public:
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;
    Engine& engine() const;
    const Time& time() const;
    const std::string& name() const;
    bool CompareTag(std::string_view tag) const;

    template <typename T>
    T* GetComponent() const;
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <typename T>
    T* GetComponentInParent() const;

    // The fields this component lets scripts, the dump and the developer overlay read (see
    // Inspectable.h); null when it declares none.
    virtual const InspectableType* inspectable() const { return nullptr; }

  protected:
    // Once, as the component joins its object: before Awake, and whether or not the object is
    // active. For registries that must also know components that have never woken.
    virtual void Attached() {}

  private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
};

// A component with a lifecycle. The engine calls the hooks in the order the frame loop
// documents; override only what is needed.
class Behaviour : public Component {
  public:
    ~Behaviour() override;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return live_; }

    // Step-wise tasks. They stop when the object is deactivated or destroyed, not when the
    // behaviour is disabled. Starting one on an inactive object is refused with a warning.
    TaskHandle StartCoroutine(Task task);
    void StopCoroutine(TaskHandle handle);
    void StopAllCoroutines();

    // Calls scheduled by operation name in game time. Operations are registered with
    // Method(); they keep running while the behaviour is disabled or its object inactive.
    void Invoke(std::string_view method, float seconds);
    void InvokeRepeating(std::string_view method, float seconds, float repeatRate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking() const;
    bool IsInvoking(std::string_view method) const;

    // The operations that Invoke can call by name.
    void Method(std::string name, std::function<void()> operation);
    bool CallMethod(std::string_view name);

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void FixedUpdate() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}

  public:
    // Contact callbacks, sent by the physics after each step to the behaviours of both
    // objects involved (and of their rigid bodies' objects).
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerStay(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}
    virtual void OnCollisionStay(const Collision& /*collision*/) {}
    virtual void OnCollisionExit(const Collision& /*collision*/) {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}
    virtual void OnCollisionEnter2D(const Collision2D& /*collision*/) {}

  private:
    friend class Engine;
    friend class GameObject;

    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;          // OnEnable has run and OnDisable has not
    bool pendingStart_ = false;  // queued for Start
    uint32_t liveIndex_ = 0;     // slot in the engine's live list
    std::unordered_map<std::string, std::function<void()>, StringHash, std::equal_to<>> methods_;
};

}  // namespace engine
