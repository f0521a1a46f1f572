#include "game/core/GameConstant.h"

#include "engine/core/Layers.h"

namespace citydrive {

std::string GameConstant::Tag_Player = "Player";
std::string GameConstant::Tag_AiTrafficCar = "TrafficCar";
std::string GameConstant::Tag_Stunt = "Stunt";
std::string GameConstant::Tag_Fail = "Fail";
std::string GameConstant::Tag_CallManager = "Call";
std::string GameConstant::Tag_Coin = "Coin";
std::string GameConstant::Tag_ScrrenShot = "SS";
std::string GameConstant::Tag_Jumper = "Jumper";
// Every engine starts from the same built-in layer names, so the project's table answers.
int GameConstant::Layer_Default = engine::Layers().NameToLayer("Default");

}  // namespace citydrive
