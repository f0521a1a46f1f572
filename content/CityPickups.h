#pragma once

#include "content/city/CityLayout.h"

namespace engine {
class Engine;
}

namespace citydrive::content {

// What the cars drive through in the gameplay scenes: coins along the roads near the start
// (collected by a car, back five seconds later), stunt volumes over the plaza's ramps, mission
// call volumes on a few roads, and a catch volume under the world that fails a car fallen off
// it. Each is a trigger with the tag the vehicles look for ("Coin", "Stunt", "Call", "Fail").
struct CityPickups {
    int coins = 0;
    int stunts = 0;
    int calls = 0;
};

CityPickups BuildCityPickups(engine::Engine& engine, const CityLayout& city);

// Free places on the plaza, clear of its ramps and the helipad, for parking more cars.
std::vector<CityPlacement> PlazaParking(const CityLayout& city, int count);

}  // namespace citydrive::content
