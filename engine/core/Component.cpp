/*
 * Connects a component to its engine through the game object that owns it, so none of these calls
 * may be made before the component has joined an object. Coroutines and scheduled calls are kept
 * by the engine under the behaviour's handle, which lets them be stopped by owner; only the table
 * of named operations lives in the behaviour itself.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

namespace engine {

Transform& Component::transform() const {
    return gameObject_->transform();
}
Engine& Component::engine() const {
    return gameObject_->engine();
}
const Time& Component::time() const {
    return gameObject_->engine().time();
}
const std::string& Component::name() const {
    return gameObject_->name();
}
bool Component::CompareTag(std::string_view tag) const {
    return gameObject_->CompareTag(tag);
}

Behaviour::~Behaviour() = default;

void Behaviour::SetEnabled(bool enabled) {
    if (enabled_ == enabled)
        return;
    // Set before the engine is told, because BehaviourEnabledChanged reads the flag to choose
    // between bringing the behaviour live and taking it down. The early return above keeps a
    // repeated value from reaching it.
    enabled_ = enabled;
    engine().BehaviourEnabledChanged(*this);
}

TaskHandle Behaviour::StartCoroutine(Task task) {
    if (!gameObject().activeInHierarchy()) {
        log::Warn("Coroutine couldn't be started because the game object '{}' is inactive", name());
        return {};
    }
    // The handle marks this behaviour as the owner, which is what StopAllCoroutines and the
    // engine's deactivation walk stop tasks by.
    return engine().tasks().Start(std::move(task), handle());
}

void Behaviour::StopCoroutine(TaskHandle handle) {
    engine().tasks().Stop(handle);
}

void Behaviour::StopAllCoroutines() {
    engine().tasks().StopOwnedBy(handle());
}

void Behaviour::Invoke(std::string_view method, float seconds) {
    engine().invoker().Schedule(handle(), std::string(method), seconds);
}

void Behaviour::InvokeRepeating(std::string_view method, float seconds, float repeatRate) {
    engine().invoker().Schedule(handle(), std::string(method), seconds, repeatRate);
}

void Behaviour::CancelInvoke() {
    engine().invoker().Cancel(handle());
}

void Behaviour::CancelInvoke(std::string_view method) {
    engine().invoker().Cancel(handle(), method);
}

bool Behaviour::IsInvoking() const {
    return engine().invoker().IsScheduled(handle());
}

bool Behaviour::IsInvoking(std::string_view method) const {
    return engine().invoker().IsScheduled(handle(), method);
}

void Behaviour::Method(std::string name, std::function<void()> operation) {
    // Registering a name again replaces its operation.
    methods_[std::move(name)] = std::move(operation);
}

bool Behaviour::CallMethod(std::string_view name) {
    auto it = methods_.find(name);
    // An unknown name is reported only through the return value; nothing is logged.
    if (it == methods_.end())
        return false;
    auto operation = it->second;  // the call may replace the table entry
    operation();
    return true;
}

}  // namespace engine
