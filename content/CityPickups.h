#pragma once

#include "content/city/CityLayout.h"
#include "engine/core/Object.h"
#include "engine/graphics/Bounds.h"

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive::content {

// What the player drives through in the gameplay scenes: coins along the roads near the start
// (collected by the player's car or on foot, back five seconds later), stunt volumes over the
// plaza's ramps, mission call volumes on a few roads, and a catch volume under the world that
// fails a car fallen off it. Each is a trigger with the tag the vehicles look for ("Coin",
// "Stunt", "Call", "Fail").
struct CityPickups {
    int coins = 0;
    float coinRadius = 0.0f;
    std::vector<engine::Ref<engine::GameObject>> coinObjects;
    int stunts = 0;
    int calls = 0;
    engine::Ref<engine::GameObject> failVolume;  // under the world, catching falls
};

CityPickups BuildCityPickups(engine::Engine& engine, const CityLayout& city);

// Takes away, before they wake, the coins that touch a box of `keepClear` (the parked
// vehicles' volumes), so nothing but the player ever starts out on a coin. Returns how many.
int RemoveCoinsTouching(engine::Engine& engine, CityPickups& pickups,
                        const std::vector<engine::Bounds>& keepClear);

// Free places on the plaza, clear of its ramps and the helipad, for parking more cars.
std::vector<CityPlacement> PlazaParking(const CityLayout& city, int count);

}  // namespace citydrive::content
