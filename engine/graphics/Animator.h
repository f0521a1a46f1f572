#pragma once

#include "engine/core/Component.h"
#include "engine/core/StringHash.h"
#include "engine/graphics/AnimatorController.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Plays an AnimatorController: keeps its parameters, the current state and how far into it
// the animation is, and follows the transitions in game time.
//
// Without a controller it still keeps whatever parameters are written and the state last
// played, so game code and tests read back what they set.
class Animator : public Behaviour {
  public:
    // Parameters go back to the controller's defaults and the default state starts.
    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& runtimeAnimatorController() const {
        return controller_;
    }

    float speed = 1.0f;

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetFloat(std::string_view name, float value);
    float GetFloat(std::string_view name) const;
    void SetInteger(std::string_view name, int value);
    int GetInteger(std::string_view name) const;
    // A trigger stays set until a transition uses it or ResetTrigger clears it.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool HasParameter(std::string_view name) const;

    // Jumps to a state by name ("Run", or "Base Layer.Run"); an unknown state is refused with
    // a warning and the current one keeps playing.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    const std::string& currentStateName() const { return state_; }
    // The current state's index in the controller's states, or -1 (no controller, or a
    // state it does not know).
    int currentStateIndex() const { return stateIndex_; }
    bool IsInState(std::string_view name) const { return state_ == name; }
    // Cycles played of the current state (1.0 = one full cycle).
    float normalizedTime() const { return normalizedTime_; }

    // Advances by `dt` game seconds and takes at most one transition (Update does this).
    void Step(float dt);

  protected:
    void Update() override;

  private:
    struct Value {
        AnimatorParameterType type = AnimatorParameterType::Float;
        float f = 0.0f;
        int i = 0;
        bool b = false;
    };

    // The slot to write for `name` as `type`, or null when the controller gives it another type.
    Value* Writable(std::string_view name, AnimatorParameterType type);
    const Value* Find(std::string_view name) const;
    void Enter(const std::string& state, float normalizedTime);

    // The controller's transitions with their parameters looked up once: each frame's look
    // at them compares numbers, not names. The slots point into values_, whose nodes stay
    // where they are while it grows.
    struct Test {
        Value* slot = nullptr;  // null: a parameter nobody has (never holds)
        AnimatorConditionMode mode = AnimatorConditionMode::If;
        float threshold = 0.0f;
    };
    struct Compiled {
        int to = -1;
        bool hasExitTime = false;
        float exitTime = 1.0f;
        std::vector<Test> tests;
    };
    void Compile();
    bool Holds(const Test& test) const;

    std::shared_ptr<const AnimatorController> controller_;
    std::unordered_map<std::string, Value, StringHash, std::equal_to<>> values_;
    std::unordered_set<std::string, StringHash, std::equal_to<>> warned_;
    std::string state_;
    int stateIndex_ = -1;
    float normalizedTime_ = 0.0f;
    std::vector<Compiled> anyState_;                // from any state, in order
    std::vector<std::vector<Compiled>> fromState_;  // per state index, in order
};

}  // namespace engine
