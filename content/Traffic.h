#pragma once

#include "content/city/CityLayout.h"

#include <memory>

namespace engine {
class Camera;
class Engine;
class GameObject;
class Transform;
}  // namespace engine
namespace kit {
class TrafficNetwork;
}

namespace citydrive::content {

// The city's traffic: the lane network of the generated roads, a spawner on the game manager's
// traffic anchor keeping cars alive around the player (each destroyable: five knocks or a
// rocket and it burns out into a wreck), and one traffic car near the start that the player
// can take over: it drives the lanes like the others, and stops for a player standing in its
// way.
struct CityTraffic {
    std::shared_ptr<kit::TrafficNetwork> network;
    engine::Ref<engine::GameObject> takeoverCar;
};

// How many traffic cars the city keeps around the player (14 unless the program sets it,
// from --traffic); 0 turns the traffic off. Read when a gameplay scene is built.
inline constexpr int kDefaultTrafficCars = 14;
inline constexpr int kMostTrafficCars = 400;
void SetTrafficCarCount(int cars);
int TrafficCarCount();

CityTraffic BuildTraffic(engine::Engine& engine, const CityLayout& city, engine::Transform& anchor);

}  // namespace citydrive::content
