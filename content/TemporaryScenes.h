#pragma once

#include <string>

namespace engine {
class Engine;
}

namespace citydrive::content {

// TEMPORARY stand-in screens (see TemporaryScenes.cpp).
void BuildGameplayScene(engine::Engine& engine, const std::string& title);

}  // namespace citydrive::content
