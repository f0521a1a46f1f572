#pragma once

#include <string>

namespace citydrive {

// The tags colliders and triggers carry, compared by several components, and the index of the
// "Default" layer.
class GameConstant {
  public:
    static std::string Tag_Player;        // "Player"
    static std::string Tag_AiTrafficCar;  // "TrafficCar"
    static std::string Tag_Stunt;         // "Stunt"
    static std::string Tag_Fail;          // "Fail"
    static std::string Tag_CallManager;   // "Call"
    static std::string Tag_Coin;          // "Coin"
    static std::string Tag_ScrrenShot;    // "SS"
    static std::string Tag_Jumper;        // "Jumper"
    static int Layer_Default;
};

}  // namespace citydrive
