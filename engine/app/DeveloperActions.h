#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Engine;

// Operations meant for developers, never for the player's screen: the desktop lists them as
// buttons in the F1 overlay and scripts run them by name ("dev PauseClock"). A scene puts one
// of these on an object of its own, so its actions go with it.
class DeveloperActions : public Behaviour {
  public:
    struct Action {
        std::string name;   // what scripts call it
        std::string label;  // what the overlay's button says
        std::function<void()> run;
    };

    void Add(std::string name, std::string label, std::function<void()> run);
    const std::vector<Action>& actions() const { return actions_; }

    // Runs the named action of the live sets of the loaded scenes; false when there is none.
    static bool Run(Engine& engine, std::string_view name);
    // The names on offer, for a message that says what there is.
    static std::vector<std::string> Names(Engine& engine);

  private:
    std::vector<Action> actions_;
};

}  // namespace engine
