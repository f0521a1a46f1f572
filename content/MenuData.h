#pragma once

#include "engine/ui/Color.h"

#include <string>
#include <vector>

namespace kit::data {
class DataNode;
}

namespace citydrive::content {

// ---- menu.json: onboarding's choices, the daily rewards, the video store, the store links --

struct ProfileChoice {
    std::string name;
    engine::Color color{1.0f};  // the flag's or avatar's paint
};

struct StoreOffer {
    int videos = 0;  // watched videos the offer needs
    int coins = 0;   // what it pays then
};

struct MenuContent {
    int minAge = 0, maxAge = 0;
    int nameLimit = 0;  // characters
    std::vector<ProfileChoice> countries, avatars;
    std::vector<int> dailyCoins;  // day 1 first
    int hoursBetweenClaims = 0;
    int hoursStreakKept = 0;
    std::vector<StoreOffer> offers;
    std::string rateUsLink, moreGamesLink;  // http or https
};

inline constexpr const char* kMenuFile = "menu.json";

MenuContent ReadMenuContent(const kit::data::DataNode& root);

}  // namespace citydrive::content
