#pragma once

#include "content/city/CityLayout.h"

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace citydrive::content {

// The vehicles parked near the player's start and the cameras that follow them, all waiting
// for the game manager's get-in switches: a car and a tank in the kerb lane ("Car", "Tank"),
// a motorbike and a bicycle beside them ("Motorbike", "Bicycle"), a helicopter on the helipad
// ("Helicopter"), and the inactive follow cameras "CarCamera", "BikeCamera" and "HeliCamera".
// Each vehicle carries its entry trigger, its exit point, a cone marker and a minimap marker.
struct GameplayVehicles {
    engine::Ref<engine::GameObject> car;
    engine::Ref<engine::GameObject> tank;
    engine::Ref<engine::GameObject> motorbike;
    engine::Ref<engine::GameObject> bicycle;
    engine::Ref<engine::GameObject> helicopter;
    engine::Ref<engine::GameObject> carCamera;
    engine::Ref<engine::GameObject> bikeCamera;
    engine::Ref<engine::GameObject> heliCamera;
    std::vector<engine::Ref<engine::GameObject>> extraCars;  // on the plaza
};

GameplayVehicles BuildVehicles(engine::Engine& engine, const CityLayout& city);

}  // namespace citydrive::content
