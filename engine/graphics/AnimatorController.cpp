/*
 * Builds the description of a state machine through chained calls that append to three lists and
 * return the controller itself. Names are not checked here, so a transition may be added before
 * the states it mentions; Animator resolves them when it is given the controller. Its compiled
 * indices match the state list as it was then, so finish building before handing the controller
 * over.
 */
#include "engine/graphics/AnimatorController.h"

namespace engine {

AnimatorController& AnimatorController::AddParameter(AnimatorParameter parameter) {
    parameters_.push_back(std::move(parameter));
    return *this;
}

AnimatorController& AnimatorController::AddFloat(std::string name, float value) {
    return AddParameter({std::move(name), AnimatorParameterType::Float, value, 0, false});
}

AnimatorController& AnimatorController::AddInt(std::string name, int value) {
    return AddParameter({std::move(name), AnimatorParameterType::Int, 0.0f, value, false});
}

AnimatorController& AnimatorController::AddBool(std::string name, bool value) {
    return AddParameter({std::move(name), AnimatorParameterType::Bool, 0.0f, 0, value});
}

AnimatorController& AnimatorController::AddTrigger(std::string name) {
    return AddParameter({std::move(name), AnimatorParameterType::Trigger, 0.0f, 0, false});
}

AnimatorController& AnimatorController::AddState(AnimatorState state) {
    // Must read the name before the move below empties it. A default already chosen through
    // SetDefaultState is kept, even when that came before the first state.
    if (defaultState_.empty())
        defaultState_ = state.name;
    states_.push_back(std::move(state));
    return *this;
}

AnimatorController& AnimatorController::AddState(std::string name, float length, bool loop) {
    return AddState(AnimatorState{std::move(name), length, 1.0f, loop});
}

AnimatorController& AnimatorController::AddTransition(AnimatorTransition transition) {
    transitions_.push_back(std::move(transition));
    return *this;
}

AnimatorController& AnimatorController::AddTransition(std::string from, std::string to,
                                                      std::vector<AnimatorCondition> conditions) {
    return AddTransition({std::move(from), std::move(to), std::move(conditions), false, 1.0f});
}

AnimatorController& AnimatorController::AddAnyStateTransition(
    std::string to, std::vector<AnimatorCondition> conditions) {
    // The empty source name is what marks a transition as leaving from any state. With no exit
    // time it may fire as soon as its conditions hold.
    return AddTransition({"", std::move(to), std::move(conditions), false, 1.0f});
}

const AnimatorState* AnimatorController::FindState(std::string_view name) const {
    // The first of several equal names wins. The pointer refers into states_, so adding another
    // state can invalidate it.
    for (const AnimatorState& s : states_)
        if (s.name == name)
            return &s;
    return nullptr;
}

const AnimatorParameter* AnimatorController::FindParameter(std::string_view name) const {
    for (const AnimatorParameter& p : parameters_)
        if (p.name == name)
            return &p;
    return nullptr;
}

}  // namespace engine
