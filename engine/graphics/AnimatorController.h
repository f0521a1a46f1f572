#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultFloat = 0.0f;
    int defaultInt = 0;
    bool defaultBool = false;
};

enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

// One test on a parameter: If / IfNot for bools and triggers, the comparisons for numbers.
struct AnimatorCondition {
    AnimatorConditionMode mode = AnimatorConditionMode::If;
    std::string parameter;
    float threshold = 0.0f;
};

// A move from one state (or from any state, when `from` is empty) to another, taken when all
// its conditions hold, and, with an exit time, once the current state has played that far.
struct AnimatorTransition {
    std::string from;
    std::string to;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;  // in cycles of the source state (normalised time)
};

struct AnimatorState {
    std::string name;
    float length = 1.0f;  // seconds of one cycle at speed 1
    float speed = 1.0f;
    bool loop = true;
};

// A state machine of named states with transitions on parameters, built in code and shared by
// every Animator that plays it. No clips are attached: the states carry only their timing.
class AnimatorController {
  public:
    explicit AnimatorController(std::string name = "Controller") : name(std::move(name)) {}

    std::string name;

    AnimatorController& AddParameter(AnimatorParameter parameter);
    AnimatorController& AddFloat(std::string name, float value = 0.0f);
    AnimatorController& AddInt(std::string name, int value = 0);
    AnimatorController& AddBool(std::string name, bool value = false);
    AnimatorController& AddTrigger(std::string name);
    // The first state added is the default one unless SetDefaultState says otherwise.
    AnimatorController& AddState(AnimatorState state);
    AnimatorController& AddState(std::string name, float length = 1.0f, bool loop = true);
    AnimatorController& AddTransition(AnimatorTransition transition);
    AnimatorController& AddTransition(std::string from, std::string to,
                                      std::vector<AnimatorCondition> conditions);
    AnimatorController& AddAnyStateTransition(std::string to,
                                              std::vector<AnimatorCondition> conditions);
    void SetDefaultState(std::string name) { defaultState_ = std::move(name); }

    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }
    const std::vector<AnimatorState>& states() const { return states_; }
    const std::vector<AnimatorTransition>& transitions() const { return transitions_; }
    const std::string& defaultState() const { return defaultState_; }
    const AnimatorState* FindState(std::string_view name) const;
    const AnimatorParameter* FindParameter(std::string_view name) const;

  private:
    std::vector<AnimatorParameter> parameters_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTransition> transitions_;
    std::string defaultState_;
};

}  // namespace engine
