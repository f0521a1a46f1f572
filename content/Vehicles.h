#pragma once

#include "content/ContentData.h"
#include "content/city/CityLayout.h"

#include <string>

#include <vector>

namespace engine {
class Engine;
class GameObject;
}  // namespace engine

namespace kit {
class CarCamera;
}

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

// The menu's chosen selection item ("SELECTEDPlayer"), item 0 when the saved one is not in
// selection.json; the player's car in the kerb row is built from it.
int ChosenSelectionIndex();
const SelectionItem& ChosenSelectionItem();

// One vehicle of the city as the parked ones are built, standing on `spot`: a car (entry
// trigger, marker, properties, shadow, followed by `camera` when driven), a two-wheeler (a
// bicycle with its pedals) or a helicopter. The garage and the phone build theirs this way.
engine::GameObject* BuildCityCar(engine::Engine& engine, const CarTuning& look,
                                 const CityPlacement& spot, kit::CarCamera& camera);
engine::GameObject* BuildTwoWheeler(engine::Engine& engine, const TwoWheelerTuning& look,
                                    const CityPlacement& spot);
engine::GameObject* BuildHelicopter(engine::Engine& engine, const HelicopterTuning& tuning,
                                    const CityPlacement& pad);
// The dark blob a car's shadow is drawn with, hidden until its car shows it.
engine::GameObject* CarShadowPlane(engine::Engine& engine, std::string name,
                                   const kit::CarBlueprint& bp);

}  // namespace citydrive::content
