/*
 * Runs a state machine over a shared, read-only controller: game code writes parameter values by
 * name, and each step advances the current state's clock and may follow one transition.
 * SetController copies the parameter defaults into values_, then Compile turns the names in the
 * transitions into state indices and pointers into values_, which Step tests without lookups.
 * Compile therefore has to run again when values_ gains a parameter that a transition may name.
 * Enter starts a state for Play, the default state and transitions alike.
 */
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
    // Needs the defaults in values_ first: each test takes a pointer to its parameter's value, and
    // compiled any earlier it would get null and never hold.
    Compile();
    if (!controller_->defaultState().empty())
        Enter(controller_->defaultState(), 0.0f);
}

// Rebuilds both lists from empty, so a repeat call leaves no duplicates; the current state and the
// parameter values are untouched.
void Animator::Compile() {
    anyState_.clear();
    fromState_.clear();
    if (!controller_)
        return;
    const std::vector<AnimatorState>& states = controller_->states();
    auto indexOf = [&states](const std::string& name) {
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == name)
                return int(i);
        return -1;
    };
    fromState_.resize(states.size());
    for (const AnimatorTransition& t : controller_->transitions()) {
        Compiled c;
        c.to = indexOf(t.to);
        c.hasExitTime = t.hasExitTime;
        c.exitTime = t.exitTime;
        for (const AnimatorCondition& condition : t.conditions) {
            auto it = values_.find(condition.parameter);
            // A condition on an unknown parameter is kept with a null slot, not dropped; dropping
            // it would let the transition fire with one test fewer.
            c.tests.push_back(
                {it != values_.end() ? &it->second : nullptr, condition.mode, condition.threshold});
        }
        if (c.to < 0)
            continue;  // a state it does not have is never entered
        if (t.from.empty()) {
            anyState_.push_back(std::move(c));
        } else if (const int from = indexOf(t.from); from >= 0) {
            fromState_[size_t(from)].push_back(std::move(c));
        }
    }
}

// Adds the value when the name is new, so a write without a controller still reads back. On null
// the setters leave the stored value alone. warned_ limits the log to one warning per name until
// the next SetController.
Animator::Value* Animator::Writable(std::string_view name, AnimatorParameterType type) {
    auto it = values_.find(name);
    if (it == values_.end()) {
        if (controller_ && warned_.emplace(name).second)
            log::Warn("Animator '{}': parameter '{}' does not exist in '{}'", this->name(), name,
                      controller_->name);
        it = values_.emplace(std::string(name), Value{type}).first;
        if (controller_)
            Compile();  // a transition may test it
    }
    // Bool and Trigger share the field b, so the setters of either may write both: SetBool on a
    // trigger works, while SetFloat on an Int is refused.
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
    // The whole name is tried first, so a state with a dot in its own name is still found.
    // Otherwise the text up to the first dot is cut: "Base Layer.Run" becomes "Run".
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
    stateIndex_ = -1;
    if (controller_) {
        const std::vector<AnimatorState>& states = controller_->states();
        for (size_t i = 0; i < states.size(); ++i)
            if (states[i].name == state)
                stateIndex_ = int(i);
    }
}

bool Animator::Holds(const Test& test) const {
    const Value* v = test.slot;
    if (!v)
        return false;
    // Thresholds are floats, so an Int of 3 is compared as 3.0 and passes Greater than 2.5. Equals
    // has no tolerance.
    const float number = v->type == AnimatorParameterType::Int ? float(v->i) : v->f;
    switch (test.mode) {
        case AnimatorConditionMode::If:
            return v->b;
        case AnimatorConditionMode::IfNot:
            return !v->b;
        case AnimatorConditionMode::Greater:
            return number > test.threshold;
        case AnimatorConditionMode::Less:
            return number < test.threshold;
        case AnimatorConditionMode::Equals:
            return number == test.threshold;
        case AnimatorConditionMode::NotEqual:
            return number != test.threshold;
    }
    return false;
}

void Animator::Step(float dt) {
    if (!controller_ || state_.empty())
        return;
    const std::vector<AnimatorState>& states = controller_->states();
    const AnimatorState* current = stateIndex_ >= 0 ? &states[size_t(stateIndex_)] : nullptr;
    if (current && dt > 0.0f) {
        // Time counts in cycles, not seconds: with length 2, both speeds 1 and dt 0.5, a step adds
        // 0.25. A length of zero or less counts as one second, which avoids dividing by zero.
        const float length = current->length > 0.0f ? current->length : 1.0f;
        normalizedTime_ += dt * speed * current->speed / length;
        // A looping state counts on past 1, so an exit time of 2.5 means two and a half cycles; a
        // one-shot state is held at 1.
        if (!current->loop)
            normalizedTime_ = std::fmin(normalizedTime_, 1.0f);
    }
    // Transitions from any state are looked at first, then the current state's, in the order
    // they were added; the first that holds is taken.
    auto take = [this](const Compiled& t) {
        if (t.hasExitTime && normalizedTime_ < t.exitTime)
            return false;
        for (const Test& test : t.tests)
            if (!Holds(test))
                return false;
        // Triggers are cleared only after every test has held, so a transition that fails on
        // another condition leaves its trigger set.
        for (const Test& test : t.tests)
            if (test.slot && test.slot->type == AnimatorParameterType::Trigger)
                test.slot->b = false;  // a trigger is spent by the transition it fired
        Enter(controller_->states()[size_t(t.to)].name, 0.0f);
        return true;
    };
    // Skipping transitions into the current state keeps one whose bool stays true from restarting
    // its target every frame.
    for (const Compiled& t : anyState_)
        if (t.to != stateIndex_ && take(t))
            return;
    if (stateIndex_ >= 0)
        for (const Compiled& t : fromState_[size_t(stateIndex_)])
            if (take(t))
                return;
}

void Animator::Update() {
    Step(time().deltaTime);
}

}  // namespace engine
