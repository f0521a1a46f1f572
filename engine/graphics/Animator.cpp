#include "engine/graphics/Animator.h"

#include "engine/log/Log.h"
#include "engine/time/Time.h"

#include <cmath>

namespace engine {

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    controller_ = std::move(controller);
    values_.clear();
    warned_.clear();
    state_.clear();
    normalizedTime_ = 0.0f;
    if (!controller_)
        return;
    for (const AnimatorParameter& p : controller_->parameters())
        values_[p.name] = Value{p.type, p.defaultFloat, p.defaultInt, p.defaultBool};
    if (!controller_->defaultState().empty())
        Enter(controller_->defaultState(), 0.0f);
}

Animator::Value* Animator::Writable(std::string_view name, AnimatorParameterType type) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        if (controller_ && warned_.emplace(name).second)
            log::Warn("Animator '{}': parameter '{}' does not exist in '{}'", this->name(), name,
                      controller_->name);
        it = values_.emplace(std::string(name), Value{type}).first;
    }
    const bool bothBoolish =
        (it->second.type == AnimatorParameterType::Bool ||
         it->second.type == AnimatorParameterType::Trigger) &&
        (type == AnimatorParameterType::Bool || type == AnimatorParameterType::Trigger);
    if (it->second.type != type && !bothBoolish) {
        if (warned_.emplace(name).second)
            log::Warn("Animator '{}': parameter '{}' has another type", this->name(), name);
        return nullptr;
    }
    return &it->second;
}

const Animator::Value* Animator::Find(std::string_view name) const {
    auto it = values_.find(name);
    return it != values_.end() ? &it->second : nullptr;
}

void Animator::SetBool(std::string_view name, bool value) {
    if (Value* v = Writable(name, AnimatorParameterType::Bool))
        v->b = value;
}

bool Animator::GetBool(std::string_view name) const {
    const Value* v = Find(name);
    return v && v->b;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (Value* v = Writable(name, AnimatorParameterType::Float))
        v->f = value;
}

float Animator::GetFloat(std::string_view name) const {
    const Value* v = Find(name);
    return v ? v->f : 0.0f;
}

void Animator::SetInteger(std::string_view name, int value) {
    if (Value* v = Writable(name, AnimatorParameterType::Int))
        v->i = value;
}

int Animator::GetInteger(std::string_view name) const {
    const Value* v = Find(name);
    return v ? v->i : 0;
}

void Animator::SetTrigger(std::string_view name) {
    if (Value* v = Writable(name, AnimatorParameterType::Trigger))
        v->b = true;
}

void Animator::ResetTrigger(std::string_view name) {
    if (Value* v = Writable(name, AnimatorParameterType::Trigger))
        v->b = false;
}

bool Animator::HasParameter(std::string_view name) const {
    return Find(name) != nullptr;
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!controller_) {
        Enter(std::string(stateName), normalizedTime);
        return;
    }
    const AnimatorState* state = controller_->FindState(stateName);
    if (!state) {
        // "Layer.State" names the state after the layer's name.
        if (const size_t dot = stateName.find('.'); dot != std::string_view::npos)
            state = controller_->FindState(stateName.substr(dot + 1));
    }
    if (!state) {
        log::Warn("Animator '{}': no state named '{}' in '{}'", name(), stateName,
                  controller_->name);
        return;
    }
    Enter(state->name, normalizedTime);
}

void Animator::Enter(const std::string& state, float normalizedTime) {
    state_ = state;
    normalizedTime_ = normalizedTime;
}

bool Animator::Holds(const AnimatorCondition& c) const {
    const Value* v = Find(c.parameter);
    if (!v)
        return false;
    const float number = v->type == AnimatorParameterType::Int ? float(v->i) : v->f;
    switch (c.mode) {
        case AnimatorConditionMode::If:
            return v->b;
        case AnimatorConditionMode::IfNot:
            return !v->b;
        case AnimatorConditionMode::Greater:
            return number > c.threshold;
        case AnimatorConditionMode::Less:
            return number < c.threshold;
        case AnimatorConditionMode::Equals:
            return number == c.threshold;
        case AnimatorConditionMode::NotEqual:
            return number != c.threshold;
    }
    return false;
}

void Animator::Step(float dt) {
    if (!controller_ || state_.empty())
        return;
    const AnimatorState* current = controller_->FindState(state_);
    if (current && dt > 0.0f) {
        const float length = current->length > 0.0f ? current->length : 1.0f;
        normalizedTime_ += dt * speed * current->speed / length;
        if (!current->loop)
            normalizedTime_ = std::fmin(normalizedTime_, 1.0f);
    }
    // Transitions from any state are looked at first, then the current state's, in the order
    // they were added; the first that holds is taken.
    for (int pass = 0; pass < 2; ++pass)
        for (const AnimatorTransition& t : controller_->transitions()) {
            const bool fromAny = t.from.empty();
            if (fromAny != (pass == 0))
                continue;
            if (fromAny ? t.to == state_ : t.from != state_)
                continue;
            if (t.hasExitTime && normalizedTime_ < t.exitTime)
                continue;
            bool holds = true;
            for (const AnimatorCondition& c : t.conditions)
                holds = holds && Holds(c);
            if (!holds)
                continue;
            for (const AnimatorCondition& c : t.conditions)
                if (auto it = values_.find(c.parameter);
                    it != values_.end() && it->second.type == AnimatorParameterType::Trigger)
                    it->second.b = false;  // a trigger is spent by the transition it fired
            Enter(t.to, 0.0f);
            return;
        }
}

void Animator::Update() {
    Step(time().deltaTime);
}

}  // namespace engine
