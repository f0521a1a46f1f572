/*
 * Keeps named callbacks on each component, and two static methods search the sets the engine
 * finds, to run one by name or to list what is on offer. Both skip sets that are not active and
 * enabled, so a listed name is one that Run would accept at that moment.
 */
#include "engine/app/DeveloperActions.h"

#include "engine/core/Engine.h"
#include "engine/log/Log.h"

#include <exception>

namespace engine {

void DeveloperActions::Add(std::string name, std::string label, std::function<void()> run) {
    actions_.push_back(Action{std::move(name), std::move(label), std::move(run)});
}

bool DeveloperActions::Run(Engine& engine, std::string_view name) {
    for (DeveloperActions* set : engine.FindObjectsOfType<DeveloperActions>())
        for (const Action& action : set->actions())
            if (action.name == name && set->isActiveAndEnabled()) {
                // A copy: the action may unload the scene that holds it.
                auto run = action.run;
                try {
                    run();
                } catch (const std::exception& error) {
                    log::Error("developer action {} failed: {}", action.name, error.what());
                }
                // The first match ends the search, so a duplicate name further on is not reached.
                // An action that threw still counts as found.
                return true;
            }
    return false;
}

std::vector<std::string> DeveloperActions::Names(Engine& engine) {
    std::vector<std::string> names;
    for (DeveloperActions* set : engine.FindObjectsOfType<DeveloperActions>())
        if (set->isActiveAndEnabled())
            for (const Action& action : set->actions())
                names.push_back(action.name);
    return names;
}

}  // namespace engine
