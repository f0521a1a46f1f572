#pragma once

#include "engine/core/Engine.h"
#include "engine/ui/UiDriver.h"

#include <functional>
#include <string>
#include <utility>

namespace citydrive::testing {

// From the menu on to gameplay as a player goes: the privacy note when it shows, the daily
// reward's window when it shows, Play, Free Mode, then `levelButton` on the level screen
// ("OpenWorld" or "FreeDrive"). `frames` steps the frames a click needs, between the clicks
// (the last one's frames are the caller's). Returns the first click refused, with its reason,
// or an empty text.
// Onboarding as a new player fills it in: the first flag, Next, a name and an age, Save.
// Returns the first step refused, with its reason, or an empty text.
inline std::string PassOnboarding(engine::Engine& engine, const std::function<void()>& frames) {
    for (const char* path : {"Canvas/Country/Country0", "Canvas/Country/Next"}) {
        const engine::ClickResult click = engine::Click(engine, path);
        if (!click.ok())
            return click.message;
        frames();
    }
    for (const auto& [path, text] :
         {std::pair{"Canvas/Profile/Name", "Tester"}, std::pair{"Canvas/Profile/Age", "30"}})
        if (const engine::UiResult typed = engine::TypeText(engine, path, text); !typed.ok())
            return typed.message;
    const engine::ClickResult save = engine::Click(engine, "Canvas/Profile/Save");
    if (!save.ok())
        return save.message;
    frames();
    return {};
}

inline std::string ThroughMenuTo(engine::Engine& engine, const std::string& levelButton,
                                 const std::function<void()>& frames) {
    for (const char* optional :
         {"PrivacyCanvas/Privacy/Card/Accept", "DailyRewardCanvas/DailyReward/Card/Close"})
        if (engine::CanClick(engine, optional).ok()) {
            engine::Click(engine, optional);
            frames();
        }
    // Two frames after Play: the whole-world tests' timings were laid out from that start.
    const engine::ClickResult play = engine::Click(engine, "Canvas/Play");
    if (!play.ok())
        return "Canvas/Play: " + play.message;
    frames();
    frames();
    const std::string path = "LevelCanvas/" + levelButton;
    if (const engine::ClickResult click = engine::Click(engine, path); !click.ok())
        return path + ": " + click.message;
    return {};
}

}  // namespace citydrive::testing
