#pragma once

#include <cstdint>
#include <string_view>

namespace citydrive {

// What the player is doing: on foot or driving one kind of vehicle. The values are saved in
// scenes and compared by other components, so they stay fixed.
enum class PlayerStatus : int32_t {
    ThirdPerson = 0,
    CarDriving = 1,  // a car or the tank
    BiCycleDriving = 2,
    BikeDriving = 3,
    Heli = 4,
};

// How the player drives: keyboard and controller (simple) or the on-screen controls (touch);
// the two-wheelers steer at a different rate in each.
enum class ControlMode : int32_t { simple = 1, touch = 2 };

// The member's own name ("CarDriving"), as the logs print it.
constexpr std::string_view ToString(PlayerStatus status) {
    switch (status) {
        case PlayerStatus::ThirdPerson:
            return "ThirdPerson";
        case PlayerStatus::CarDriving:
            return "CarDriving";
        case PlayerStatus::BiCycleDriving:
            return "BiCycleDriving";
        case PlayerStatus::BikeDriving:
            return "BikeDriving";
        case PlayerStatus::Heli:
            return "Heli";
    }
    return "Unknown";
}

}  // namespace citydrive
